#pragma once

#include "gui/profile/basesection.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

// A section that shows something of one peer and is evaluated again for it on every setPeer.
class PeerSection : public BaseSection
{
    Q_OBJECT

public:
    PeerSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);

    void setPeer(base::CVPeerData* peer);
    base::CVPeerData* peer() const { return m_peer; }

protected:
    virtual void applyPeer(base::CVPeerData* peer) = 0;

private:
    base::CVPeerData* m_peer = nullptr;
};

} // namespace cvd::gui
