#pragma once

#include <QtGlobal>

#include <set>

namespace cvd::net {

// The message ids a connection has taken from the server. A message whose id was taken before (a
// duplicate or a replay), that is older than every id still kept, or whose time (the id's high
// half, in server seconds) lies far behind the newest one taken is refused. The server's own ids
// are the measure, so a wrong local clock refuses nothing.
class IncomingIdWindow
{
public:
    static constexpr qsizetype Capacity = 1024;
    static constexpr qint64 MaxAgeSecs = 300;

    enum class Verdict
    {
        Accepted,
        Duplicate,
        TooOld,
    };

    // Takes the id when it is accepted.
    Verdict take(qint64 msgId);

    static const char* text(Verdict verdict);

private:
    std::set<qint64> m_ids;
    qint64 m_newestSecs = 0;
};

} // namespace cvd::net
