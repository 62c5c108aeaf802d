#include "core/localtimecache.h"

#include <QTimeZone>

#include <limits>

namespace cvd {

namespace {

constexpr qint64 SecsPerDay = 86400;
// The Julian day of 1970-01-01.
constexpr qint64 EpochDay = 2440588;

} // namespace

LocalTimeCache& LocalTimeCache::forThisThread()
{
    thread_local LocalTimeCache cache;
    return cache;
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
    for (const Span& span : m_spans) {
        if (secs >= span.from && secs < span.to) {
            return span.offset;
        }
    }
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
    const qint64 local = secs + offsetAt(secs);
    // Days before the epoch round down.
    const qint64 day = local >= 0 ? local / SecsPerDay : (local - (SecsPerDay - 1)) / SecsPerDay;
    return QDate::fromJulianDay(EpochDay + day);
}

} // namespace cvd
