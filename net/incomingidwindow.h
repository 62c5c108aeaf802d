#pragma once

#include <QtGlobal>

#include <set>

namespace cvd::net {

// The message ids a connection has taken from the server. A message whose id was taken before (a
// duplicate or a replay), that is older than every id still kept, whose time (the id's high half,
// in server seconds) lies far behind the newest one taken, or far ahead of the server's time now
// (the newest one aged by the monotonic time since it came) is refused. The server's own ids are
// the measure, so a wrong local clock refuses nothing.
class IncomingIdWindow
{
public:
    static constexpr qsizetype Capacity = 1024;
    static constexpr qint64 MaxAgeSecs = 300;
    static constexpr qint64 MaxAheadSecs = 30;

    enum class Verdict
    {
        Accepted,
        Duplicate,
        TooOld,
        TooNew,
    };

    // Takes the id when it is accepted; nowMs is a monotonic clock.
    Verdict take(qint64 msgId, qint64 nowMs);
    // Forgets every id, as a new remote session starts.
    void reset();

    static const char* text(Verdict verdict);

private:
    std::set<qint64> m_ids;
    qint64 m_newestSecs = 0;
    qint64 m_newestAtMs = 0;
};

} // namespace cvd::net
