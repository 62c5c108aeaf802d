#pragma once

#include "gui/profile/profilecontent.h"

namespace cvd::base {
class CVExternalUser;
}

namespace cvd::gui {

// An external user's profile: the header with "Send Message" and the two shared sections.
class ExternalUserProfileContent : public ProfileContent
{
    Q_OBJECT

public:
    explicit ExternalUserProfileContent(ProfileView* view);

    void loadFullInfo() override {}
    base::CVExternalUser* externalUser() const { return m_externalUser; }

protected:
    void bindPeer(base::CVPeerData* peer) override;
    void refresh(quint32 flags) override;

private:
    base::CVExternalUser* m_externalUser = nullptr;
};

} // namespace cvd::gui
