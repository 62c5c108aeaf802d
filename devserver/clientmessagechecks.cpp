/*
 * Judges one client message at a time, first by its id and then by its sequence number, and
 * returns at the first fault found.
 */
#include "devserver/clientmessagechecks.h"

namespace cvd::devserver {

qint32 ClientMessageChecks::check(qint64 msgId, qint32 seqNo, bool contentRelated, qint64 nowSecs)
{
    if (msgId % 4 != 0) {
        return MsgIdLowBits;
    }
    const qint64 seconds = qint64(quint64(msgId) >> 32);
    if (nowSecs - seconds > MaxAgeSecs) {
        return MsgIdTooLow;
    }
    if (seconds - nowSecs > MaxAheadSecs) {
        return MsgIdTooHigh;
    }
    if (!contentRelated) {
        return seqNo % 2 == 0 ? 0 : EvenSeqNoExpected;
    }
    if (seqNo % 2 == 0) {
        return OddSeqNoExpected;
    }
    if (seqNo <= m_lastContentSeqNo) {
        return SeqNoTooLow;
    }
    // Moves up after the last check, so a refused message leaves the mark untouched.
    m_lastContentSeqNo = seqNo;
    return 0;
}

} // namespace cvd::devserver
