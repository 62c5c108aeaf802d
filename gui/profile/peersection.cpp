/*
 * Stores the peer before calling applyPeer, so that a subclass reading peer() there sees the new
 * one; setting the same peer again still evaluates the section.
 */
#include "gui/profile/peersection.h"

namespace cvd::gui {

PeerSection::PeerSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent)
    : BaseSection(title, titleIndent, contentIndent, parent)
{}

void PeerSection::setPeer(base::CVPeerData* peer)
{
    m_peer = peer;
    applyPeer(peer);
}

} // namespace cvd::gui
