#pragma once

#include "core/asyncop.h"
#include "gui/profile/profilecontent.h"

namespace cvd::base {
class CVUser;
}

namespace cvd::gui {

class PeerButtonsSection;
class UserInfoSection;

// A user's profile: the entry of a business profile, the info rows, "Send Message" and "Share
// Contact", and the contact, bot and blocking entries of the actions menu.
class UserProfileContent : public ProfileContent
{
    Q_OBJECT

public:
    explicit UserProfileContent(ProfileView* view);

    void loadFullInfo() override;
    base::CVUser* user() const { return m_user; }
    UserInfoSection* infoSection() const { return m_infoSection; }
    PeerButtonsSection* businessSection() const { return m_businessSection; }

public slots:
    void onShareYourInfoConfirmed();
    void onDeleteContactConfirmed();

protected:
    void bindPeer(base::CVPeerData* peer) override;
    void refresh(quint32 flags) override;
    void fillActionsMenu(ContextMenu* menu) override;

private:
    base::CVUser* m_user = nullptr;
    UserInfoSection* m_infoSection;
    PeerButtonsSection* m_businessSection;
    AsyncOp m_businessLoad;
};

} // namespace cvd::gui
