#pragma once

#include "base/manager/appmanagerhost.h"
#include "platform/notifications/notificationentry.h"

namespace cvd {

class CVApp;

// The program as the application and account managers reach it. The application object, the
// updater and the crash-dump sender answer for themselves; notices and the crash log offer are
// message boxes in the main window (and log lines); screens go to the main window's screen stack.
// The current call is the calls manager's. The desktop notifications go to the program's
// notification manager.
class AppHost : public base::AppManagerHost
{
public:
    explicit AppHost(CVApp* app);

    bool isLocked() const override;
    bool startedAfterCrash() const override;
    bool hasPasscode() const override;
    void clearPasscode() override;
    void saveSecureSettings() override;
    void quit() override;
    void updateUninstallInfo() override;
    void requestUpdateCheck() override;
    void sendPendingDumps() override;
    qint64 userIdleTimeMs() const override;

    void showMainWindow() override;
    void showScreen(ScreenId screen) override;
    void showMessage(const QString& text, const QString& dialogId) override;
    void showErrorMessage(const QString& text, const QString& dialogId) override;
    void offerCrashLog(const QString& text) override;
    void offerUpdateCheck(const QString& text) override;
    void showConnectionStateDialog(NetworkService* service) override;
    void closeAll() override;
    void refreshCallGui() override;
    void refreshMainWindow() override;
    bool isMainWindowActive() const override;
    void showPeerHistory(base::Context* context, const base::PeerId& peer) override;
    void showMainPage() override;
    void showWaitingRoom(base::Context* context, const base::InvitationInfo& info) override;
    void showWaitingRoom(base::Context* context, base::meetings::ScheduledMeeting* meeting) override;
    void showJoinCallDialog(base::Context* context, const base::InvitationInfo& info,
                            bool anonymousChat) override;
    void showCallScreen(base::Context* context, const base::PeerId& peer) override;
    void askGuestName(base::Context* context, std::function<void(const QString&)> entered) override;
    void setCallGuiMode(CallGuiMode mode) override;
    void showScheduledCall(base::Context* context, const base::ScheduledCallKey& call) override;
    void showScheduledMeeting(base::Context* context, quint64 meetingId) override;
    void askAccountPassword(std::function<void(const QString&)> entered) override;
    void confirmDeleteAccount(bool creatorOfChats, const QString& password) override;

    void dropCurrentCall() override;
    bool isCallActive() const override;
    void askJoinMeeting(base::Context* context, const base::InvitationInfo& info) override;
    void showConferenceInvitation(base::Context* context, const base::PeerId& chat, bool ring) override;
    void closeConferenceInvitation() override;
    void showTextNotification(const QString& text) override;
    bool notifyMessage(base::Context* context, const base::HistoryMessage* message, bool playSound) override;
    void removeNotifications(qint64 organizationId, const base::PeerId& peer, qint32 maxMessageId) override;
    void removeNotificationsByKey(const QString& key) override;
    void removeToastImage(const base::CVPeerData* peer) override;
    void showEventNotification(const base::EventNotification& notification,
                               std::function<void(int)> onAction) override;
    void clearNotifications() override;
    void setNotificationsHeld(bool held) override;
    void stopAnimations() override;
    void resetFileTasks() override;
    void resetMedia() override;
    void cleanupAllCachedData() override;

private:
    // A click on a message's notification opens its chat in its organization.
    static void openChatOnClick(platform::NotificationAction action,
                                const platform::NotificationMessage& message);

    CVApp* m_app;
};

} // namespace cvd
