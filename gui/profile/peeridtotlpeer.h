#pragma once

#include "base/objects/peerid.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLPeer;
}

namespace cvd::gui {

// The schema peer of a key; the bookmarks and unknown kinds give the user 0.
tl::Ptr<tl::TLPeer> peerIdToTlPeer(const base::PeerId& peer);

} // namespace cvd::gui
