#pragma once

#include "base/objects/peerid.h"

namespace cvd::base {

// The calls engine's current call as the updates see it: its state (0 inactive, 1 connecting,
// 3 active, 5 upgrading ...), its direction, the conversation and id that key it, and its flags.
struct CurrentCall
{
    enum State
    {
        Inactive = 0,
        Connecting = 1,
        Active = 3,
        Upgrading = 5,
    };
    // Set on a one-to-one call that is being moved into a conference.
    static constexpr quint32 UpgradeFlag = 0x8000;

    qint32 state = Inactive;
    bool incoming = false;
    qint64 organizationId = 0;
    PeerId peer;
    qint64 callId = 0;
    quint32 flags = 0;

    bool names(qint64 organization, const PeerId& conversation) const
    {
        return organizationId == organization && peer == conversation;
    }
};

} // namespace cvd::base
