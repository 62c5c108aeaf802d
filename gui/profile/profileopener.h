#pragma once

#include "gui/screens/abstractprofileopener.h"

namespace cvd::gui {

class UiFacade;

// Opens the profiles and the account's own dialogs: contacts, sessions, blocked users, the two-step password.
class ProfileOpener : public AbstractProfileOpener
{
public:
    explicit ProfileOpener(UiFacade* facade)
        : m_facade(facade)
    {}

    void showPeerInfo(base::CVPeerData* peer, bool reset) override;
    void showContactInfo(base::CVUser* user) override;
    void showAddContact() override;
    void editProfile() override;
    void editUsername() override;
    void showActiveSessions() override;
    void showBlockedUsers() override;
    void requestAccountPassword(std::function<void(const QString&)> onPassword) override;
    void showTwoStepVerification() override;
    void showChangeAccountPassword() override;

private:
    UiFacade* m_facade;
};

} // namespace cvd::gui
