#pragma once

#include <QString>

#include <functional>

namespace cvd::base {
class CVPeerData;
class CVUser;
} // namespace cvd::base

namespace cvd::gui {

// The profiles and the account's own dialogs as UiFacade opens them; the profile room installs
// its opener with UiFacade::setProfileOpener.
class AbstractProfileOpener
{
public:
    virtual ~AbstractProfileOpener() = default;

    virtual void showPeerInfo(base::CVPeerData* peer, bool reset) = 0;
    virtual void showContactInfo(base::CVUser* user) = 0;
    virtual void showAddContact() = 0;
    virtual void editProfile() = 0;
    virtual void editUsername() = 0;
    virtual void showActiveSessions() = 0;
    virtual void showBlockedUsers() = 0;
    virtual void requestAccountPassword(std::function<void(const QString&)> onPassword) = 0;
    virtual void showTwoStepVerification() = 0;
    virtual void showChangeAccountPassword() = 0;
};

} // namespace cvd::gui
