#pragma once

#include "base/api/apiui.h"

#include <QCoreApplication>

namespace cvd {

// The wrapper's boxes and screens in the program: notices, error notices and the leave-community
// question as message boxes in the main window's overlay; a peer's profile or chat, joining an
// anonymous group, a channel's members to add and the two-step password through the facade.
// Installed while it lives.
class AppApiUi : public base::ApiUi
{
    Q_DECLARE_TR_FUNCTIONS(AppApiUi)

public:
    AppApiUi();
    ~AppApiUi() override;

    AppApiUi(const AppApiUi&) = delete;
    AppApiUi& operator=(const AppApiUi&) = delete;

    void showMessage(const QString& text, const QString& boxId) override;
    void showErrorMessage(const QString& text, const QString& boxId) override;
    void showPeerInfo(base::CVPeerData* peer) override;
    void showPeerHistory(base::CVPeerData* peer) override;
    void showJoinAnonymousChat(base::anonymous::CVAnonymousChat* chat) override;
    void showAddChannelMembers(base::CVChannel* channel) override;
    void confirmLeaveOrganization(bool leaveAnyway, const QString& password) override;
    void askTwoAuthPassword(std::function<void(const QString&)> entered) override;
};

} // namespace cvd
