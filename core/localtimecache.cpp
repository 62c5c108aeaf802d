/*
 * Gives the local offset, time and date of an instant without asking for the time zone's rules on
 * each call. offsetAt looks through the cached spans, each a stretch of time with one offset, and
 * on a miss has spanAt compute a new one; localTime and localDate build on it. The system's zone
 * may change while the program runs, so offsetAt rechecks it and followZone drops the old zone's
 * spans.
 */
#include "core/localtimecache.h"

#include <QTimeZone>

#include <chrono>
#include <limits>

namespace cvd {

namespace {

constexpr qint64 SecsPerDay = 86400;
// The Julian day of 1970-01-01.
constexpr qint64 EpochDay = 2440588;

} // namespace

// One cache per thread, so no lock is needed; don't hand the reference to another thread.
LocalTimeCache& LocalTimeCache::forThisThread()
{
    thread_local LocalTimeCache cache;
    return cache;
}

LocalTimeCache::LocalTimeCache(ElapsedMs elapsedMs)
    : m_elapsedMs(std::move(elapsedMs))
{
    // The default is a steady clock, so setting the system time doesn't disturb the zone check.
    if (!m_elapsedMs) {
        m_elapsedMs = [] {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
        };
    }
    m_zoneCheckedAt = m_elapsedMs();
}

void LocalTimeCache::followZone(const QByteArray& zoneId)
{
    if (zoneId != m_zoneId) {
        m_zoneId = zoneId;
        m_spans = {};
        m_next = 0;
    }
}

LocalTimeCache::Span LocalTimeCache::spanAt(qint64 secs)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secs);
    Span span{secs, secs + 1, local.offsetFromUtc()};
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Only a zone that agrees with the local time here gives the span; else the second alone.
    if (!zone.isValid() || !zone.hasTransitions() || zone.offsetFromUtc(local) != span.offset) {
        return span;
    }
    // previousTransition looks strictly before its argument; asking at secs + 1 makes a transition
    // exactly at secs the start of this span.
    const QTimeZone::OffsetData previous =
        zone.previousTransition(QDateTime::fromSecsSinceEpoch(secs + 1, Qt::UTC));
    const QTimeZone::OffsetData next = zone.nextTransition(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC));
    span.from =
        previous.atUtc.isValid() ? previous.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    span.to = next.atUtc.isValid() ? next.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    return span;
}

int LocalTimeCache::offsetAt(qint64 secs)
{
    // Asking for the zone reads the environment and the file system: not at every instant.
    if (const qint64 now = m_elapsedMs(); now - m_zoneCheckedAt >= ZoneCheckMs) {
        m_zoneCheckedAt = now;
        followZone(QTimeZone::systemTimeZoneId());
    }
    for (const Span& span : m_spans) {
        if (secs >= span.from && secs < span.to) {
            return span.offset;
        }
    }
    // A miss checks the zone at once, whatever the interval, so that the new span doesn't join
    // spans of an earlier zone.
    followZone(QTimeZone::systemTimeZoneId());
    const Span span = spanAt(secs);
    m_spans[m_next] = span;
    m_next = (m_next + 1) % m_spans.size();
    return span.offset;
}

QDateTime LocalTimeCache::localTime(qint64 secs)
{
    const int offset = offsetAt(secs);
    return QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, offset);
}

QDate LocalTimeCache::localDate(qint64 secs)
{
    // Local second -1 gives (-1 - 86399) / 86400 = -1, the day before the epoch; a plain division
    // would give 0.
    const qint64 local = secs + offsetAt(secs);
    // Days before the epoch round down.
    const qint64 day = local >= 0 ? local / SecsPerDay : (local - (SecsPerDay - 1)) / SecsPerDay;
    return QDate::fromJulianDay(EpochDay + day);
}

} // namespace cvd
