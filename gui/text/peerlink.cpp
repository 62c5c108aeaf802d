/*
 * Shows the peer's info through the installed LinkActions; links are equal when they hold the same
 * peer pointer.
 */
#include "gui/text/peerlink.h"

#include "gui/text/linkactions.h"

namespace cvd::base {

void PeerLink::onClick()
{
    if (LinkActions* actions = LinkActions::current()) {
        actions->showPeerInfo(m_peer);
    }
}

bool PeerLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const PeerLink*>(other);
    return link != nullptr && link->m_peer == m_peer;
}

} // namespace cvd::base
