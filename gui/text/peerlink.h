#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class CVPeerData;

// The sender shown on a message or a forwarded-from header; a click opens the peer's profile.
class PeerLink : public Link
{
public:
    explicit PeerLink(CVPeerData* peer)
        : m_peer(peer)
    {}

    LinkKind kind() const override { return LinkKind::Peer; }
    void onClick() override;
    bool equals(const Link* other) const override;

private:
    CVPeerData* m_peer;
};

} // namespace cvd::base
