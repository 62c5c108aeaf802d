/*
 * Judges each incoming message id by the time in its high half and by the set of ids kept, and
 * records it only if accepted, so a refused id leaves the window unchanged.
 */
#include "net/incomingidwindow.h"

namespace cvd::net {

IncomingIdWindow::Verdict IncomingIdWindow::take(qint64 msgId, qint64 nowMs)
{
    const qint64 seconds = qint64(quint64(msgId) >> 32);
    if (!m_ids.empty()) {
        if (m_newestSecs - seconds > MaxAgeSecs) {
            return Verdict::TooOld;
        }
        // With a newest id of 1000 s taken at 5000 ms and nowMs at 15000, an id of 1041 s gives
        // 41000 - 10000 = 31000 and is refused; 1040 s gives 30000 and passes.
        if ((seconds - m_newestSecs) * 1000 - (nowMs - m_newestAtMs) > MaxAheadSecs * 1000) {
            return Verdict::TooNew;
        }
        if (qsizetype(m_ids.size()) >= Capacity && msgId < *m_ids.begin()) {
            return Verdict::TooOld;
        }
    }
    if (!m_ids.insert(msgId).second) {
        return Verdict::Duplicate;
    }
    if (qsizetype(m_ids.size()) > Capacity) {
        m_ids.erase(m_ids.begin());
    }
    // An accepted id that is older must not move the reference time back.
    if (m_ids.size() == 1 || seconds > m_newestSecs) {
        m_newestSecs = seconds;
        m_newestAtMs = nowMs;
    }
    return Verdict::Accepted;
}

void IncomingIdWindow::reset()
{
    m_ids.clear();
    m_newestSecs = 0;
    m_newestAtMs = 0;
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
    case Verdict::TooNew:
        return "too far ahead";
    }
    return "";
}

} // namespace cvd::net
