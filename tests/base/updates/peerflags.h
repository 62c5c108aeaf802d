#pragma once

#include "base/context/contextmember.h"
#include "base/objects/cvpeerdata.h"

#include <QMap>

// The change flags each peer got, ORed over a test, by peer id.
class PeerFlags final : public cvd::base::ContextMember
{
public:
    using cvd::base::ContextMember::ContextMember;
    void onPeerUpdated(cvd::base::CVPeerData* peer, quint32 flags) override
    {
        this->flags[peer->peerId().id] |= flags;
    }
    QMap<qint64, quint32> flags;
};
