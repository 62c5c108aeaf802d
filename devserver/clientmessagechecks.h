#pragma once

#include <QtGlobal>

namespace cvd::devserver {

// What the server checks of each message a client sends: the message id (a multiple of 4, within
// the server's time window) and the sequence number (even for containers, acknowledgements and
// pings, odd and rising for every other message). A fault is the code of the bad-message notice
// that reports it; 0 is none.
class ClientMessageChecks
{
public:
    static constexpr qint32 MsgIdTooLow = 16;
    static constexpr qint32 MsgIdTooHigh = 17;
    static constexpr qint32 MsgIdLowBits = 18;
    static constexpr qint32 SeqNoTooLow = 32;
    static constexpr qint32 EvenSeqNoExpected = 34;
    static constexpr qint32 OddSeqNoExpected = 35;
    static constexpr qint64 MaxAgeSecs = 300;
    static constexpr qint64 MaxAheadSecs = 30;

    // A new remote session: the client counts its sequence numbers from 0 again.
    void restart() { m_lastContentSeqNo = -1; }

    qint32 check(qint64 msgId, qint32 seqNo, bool contentRelated, qint64 nowSecs);

private:
    qint32 m_lastContentSeqNo = -1;
};

} // namespace cvd::devserver
