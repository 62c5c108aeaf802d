#include "net/incomingidwindow.h"

namespace cvd::net {

IncomingIdWindow::Verdict IncomingIdWindow::take(qint64 msgId)
{
    const qint64 seconds = qint64(quint64(msgId) >> 32);
    if (m_newestSecs - seconds > MaxAgeSecs) {
        return Verdict::TooOld;
    }
    if (qsizetype(m_ids.size()) >= Capacity && msgId < *m_ids.begin()) {
        return Verdict::TooOld;
    }
    if (!m_ids.insert(msgId).second) {
        return Verdict::Duplicate;
    }
    if (qsizetype(m_ids.size()) > Capacity) {
        m_ids.erase(m_ids.begin());
    }
    m_newestSecs = qMax(m_newestSecs, seconds);
    return Verdict::Accepted;
}

const char* IncomingIdWindow::text(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accepted:
        return "accepted";
    case Verdict::Duplicate:
        return "already received";
    case Verdict::TooOld:
        return "too old";
    }
    return "";
}

} // namespace cvd::net
