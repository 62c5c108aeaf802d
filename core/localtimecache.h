#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>

#include <array>
#include <functional>

namespace cvd {

// The local time of instants (seconds since the epoch) without a time zone lookup each: between
// two of the zone's transitions the offset from UTC is one, so each lookup keeps the span it
// falls in, and the instants of the last few spans are worked out from their offset. The rows of
// a chat mostly fall in the span of the last one asked for. One per thread. A change of the
// system's zone drops the spans: a lookup sees it at once, the spans in use within ZoneCheckMs.
class LocalTimeCache
{
public:
    // Monotonic milliseconds.
    using ElapsedMs = std::function<qint64()>;
    // How often the spans in use ask for the system's zone.
    static constexpr qint64 ZoneCheckMs = 1000;

    static LocalTimeCache& forThisThread();

    // On the steady clock unless a test gives its own.
    explicit LocalTimeCache(ElapsedMs elapsedMs = {});

    // The local time of the instant, as an offset from UTC (equal to local time in date, time and
    // formatting).
    QDateTime localTime(qint64 secs);
    QDate localDate(qint64 secs);

private:
    // [from, to) in seconds since the epoch, at offset seconds ahead of UTC.
    struct Span
    {
        qint64 from = 0;
        qint64 to = 0;
        int offset = 0;
    };

    int offsetAt(qint64 secs);
    static Span spanAt(qint64 secs);
    // Drops the spans when the zone is not the one they were found in.
    void followZone(const QByteArray& zoneId);

    std::array<Span, 4> m_spans{};
    std::size_t m_next = 0;
    ElapsedMs m_elapsedMs;
    QByteArray m_zoneId;
    qint64 m_zoneCheckedAt = 0;
};

} // namespace cvd
