#pragma once

#include <QString>

#include <functional>

namespace cvd::base {

class CVChannel;
class CVPeerData;

namespace anonymous {
class CVAnonymousChat;
}

// The screens and boxes the wrapper opens: the part of UiFacade the wrapper uses, which this
// library cannot reach; the program sets one implementation (AppApiUi), and without one nothing
// is shown. GUI thread only.
class ApiUi
{
public:
    virtual ~ApiUi() = default;

    virtual void showMessage(const QString& text, const QString& boxId) = 0;
    virtual void showErrorMessage(const QString& text, const QString& boxId) = 0;
    virtual void showPeerInfo(CVPeerData* peer) = 0;
    virtual void showPeerHistory(CVPeerData* peer) = 0;
    virtual void showJoinAnonymousChat(anonymous::CVAnonymousChat* chat) = 0;
    // The members dialog of a new channel, in its add mode.
    virtual void showAddChannelMembers(CVChannel* channel) = 0;
    // The yes/no box of leaving the organization; a yes calls the active context's
    // ApiWrapper::leaveOrganization with the flag and the password.
    virtual void confirmLeaveOrganization(bool leaveAnyway, const QString& password) = 0;
    // The two-step password box; the entered password goes to the function.
    virtual void askTwoAuthPassword(std::function<void(const QString&)> entered) = 0;

    static ApiUi* instance();
    static void setInstance(ApiUi* ui);

protected:
    ApiUi() = default;
    ApiUi(const ApiUi&) = default;
    ApiUi& operator=(const ApiUi&) = default;
};

} // namespace cvd::base
