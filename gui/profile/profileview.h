#pragma once

#include "gui/profile/scrolledprofileview.h"

namespace cvd::gui {

class ProfileContent;

// View 3 of the main screen: one peer's profile under its title bar, a content of the peer's
// kind in a scroll area, made again whenever the peer changes.
class ProfileView : public ScrolledProfileView
{
    Q_OBJECT

public:
    explicit ProfileView(MainScreen* screen);
    ~ProfileView() override;

    ViewId viewId() const override { return ViewId::Profile; }
    void prepareToShow() override;
    void onScreenHidden() override;
    void setPeer(base::CVPeerData* peer) override;
    // Forgets the peer and the content, and empties the title.
    void clear();

    base::CVPeerData* peer() const { return m_peer; }
    ProfileContent* content() const { return m_content; }

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

protected:
    void layoutContent() override;

private:
    void dropContent();

    base::CVPeerData* m_peer = nullptr;
    ProfileContent* m_content = nullptr;
};

} // namespace cvd::gui
