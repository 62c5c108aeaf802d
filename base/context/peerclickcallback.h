#pragma once

#include "base/objects/peerid.h"

namespace cvd::base {

// What the next click on a peer in a list does instead of opening its chat while a recipient is
// being chosen (forwarding messages, sharing a contact). The context owns the one that is stored.
class PeerClickCallback
{
public:
    virtual ~PeerClickCallback() = default;

    virtual void onPeerClicked(const PeerId& peer) = 0;

protected:
    PeerClickCallback() = default;
    PeerClickCallback(const PeerClickCallback&) = default;
    PeerClickCallback& operator=(const PeerClickCallback&) = default;
};

} // namespace cvd::base
