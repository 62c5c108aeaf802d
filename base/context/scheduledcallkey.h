#pragma once

#include "base/objects/peerid.h"

namespace cvd::base {

// A scheduled call: the peer it is planned with and the call's id. Ordered by the peer's kind as a
// signed byte, then the peer id, then the call id as an unsigned value.
struct ScheduledCallKey
{
    quint8 peerKind = PeerId::None;
    qint64 peerId = 0;
    quint64 callId = 0;

    friend bool operator==(const ScheduledCallKey& a, const ScheduledCallKey& b)
    {
        return a.peerKind == b.peerKind && a.peerId == b.peerId && a.callId == b.callId;
    }
    friend bool operator<(const ScheduledCallKey& a, const ScheduledCallKey& b)
    {
        const auto ka = static_cast<qint8>(a.peerKind);
        const auto kb = static_cast<qint8>(b.peerKind);
        if (ka != kb) {
            return ka < kb;
        }
        return a.peerId != b.peerId ? a.peerId < b.peerId : a.callId < b.callId;
    }
};

} // namespace cvd::base
