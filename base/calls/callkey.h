#pragma once

#include "base/calls/orgcallid.h"
#include "base/objects/peerid.h"

#include <QString>

namespace cvd::calls {

// The identity of a call: the organization it runs in, its chat peer and the server's call id
// (0 until the server created the call).
struct CallKey
{
    qint32 organizationId = 0;
    base::PeerId peer;
    qint64 callId = 0;

    constexpr CallKey() = default;
    constexpr CallKey(qint32 organizationId, const base::PeerId& peer, qint64 callId)
        : organizationId(organizationId)
        , peer(peer)
        , callId(callId)
    {}
    explicit CallKey(const OrgCallId& id)
        : organizationId(qint32(id.peer.organizationId))
        , peer(id.peer.peerId)
        , callId(id.callId)
    {}

    OrgCallId toOrgCallId() const { return {{organizationId, peer}, callId}; }
    base::OrgPeerId orgPeerId() const { return {organizationId, peer}; }

    // Names a peer but the server has not created the call yet.
    bool isPending() const { return callId == 0 && organizationId != 0 && !peer.isNone(); }
    bool isNull() const { return callId == 0 && (organizationId == 0 || peer.isNone()); }
    // "<call id><rid:<peer id>,orgid:<organization id>>"
    QString toString() const
    {
        return QStringLiteral("%1<rid:%2,orgid:%3>").arg(quint64(callId)).arg(peer.id).arg(organizationId);
    }

    friend bool operator==(const CallKey& a, const CallKey& b)
    {
        return a.organizationId == b.organizationId && a.peer == b.peer && a.callId == b.callId;
    }
    friend bool operator!=(const CallKey& a, const CallKey& b) { return !(a == b); }
};

} // namespace cvd::calls
