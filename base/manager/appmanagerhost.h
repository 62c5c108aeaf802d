#pragma once

#include "base/calls/callguimode.h"
#include "base/manager/screenid.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace cvd {
class NetworkService;
}

namespace cvd::base {

class Context;
class CVPeerData;
class HistoryMessage;
class InvitationInfo;
struct EventNotification;
struct PeerId;
struct ScheduledCallKey;
namespace meetings {
class ScheduledMeeting;
}

// What the application manager and the account manager ask of the program around them: the
// application object (lock, passcode, settings, quit), the screens and boxes of the main window,
// and the neighbours that tear down with an account (the calls manager, the desktop notifications,
// the file tasks, the player and recorder, the data cache, the crash-dump sender, the updater).
// The application implements it and reaches those neighbours for the managers; every operation
// runs on the GUI thread.
class AppManagerHost
{
public:
    virtual ~AppManagerHost() = default;

    // Application object.
    virtual bool isLocked() const = 0;
    virtual bool startedAfterCrash() const = 0;
    virtual bool hasPasscode() const = 0;
    virtual void clearPasscode() = 0;
    virtual void saveSecureSettings() = 0;
    virtual void quit() = 0;
    virtual void updateUninstallInfo() = 0;
    virtual void requestUpdateCheck() = 0;
    virtual void sendPendingDumps() = 0;
    // Milliseconds since the user's last input.
    virtual qint64 userIdleTimeMs() const = 0;

    virtual void showMainWindow() = 0;
    virtual void showScreen(ScreenId screen) = 0;
    virtual void showMessage(const QString& text, const QString& dialogId) = 0;
    virtual void showErrorMessage(const QString& text, const QString& dialogId) = 0;
    // The crash box: a yes answer uploads the log.
    virtual void offerCrashLog(const QString& text) = 0;
    // A yes-or-no box: yes runs the update check.
    virtual void offerUpdateCheck(const QString& text) = 0;
    // While the service is disconnected: the countdown to its reconnect.
    virtual void showConnectionStateDialog(NetworkService* service) = 0;
    virtual void closeAll() = 0;
    virtual void refreshCallGui() = 0;
    // One coalesced refresh of the main window on a later turn of the event loop.
    virtual void refreshMainWindow() = 0;
    virtual bool isMainWindowActive() const = 0;
    virtual void showPeerHistory(Context* context, const PeerId& peer) = 0;
    // The main screen's chats page.
    virtual void showMainPage() = 0;
    virtual void showWaitingRoom(Context* context, const InvitationInfo& info) = 0;
    // The waiting room of a meeting the account accepted.
    virtual void showWaitingRoom(Context* context, meetings::ScheduledMeeting* meeting) = 0;
    // The offer to join the call of a chat the user is not a member of.
    virtual void showJoinCallDialog(Context* context, const InvitationInfo& info, bool anonymousChat) = 0;
    // The call screen of the chat's conference call.
    virtual void showCallScreen(Context* context, const PeerId& chat) = 0;
    // The guest's name dialog of a meeting; the entered name goes to the function.
    virtual void askGuestName(Context* context, std::function<void(const QString&)> entered) = 0;
    virtual void setCallGuiMode(CallGuiMode mode) = 0;
    // The context becomes the active one and shows the scheduled call's peer or the meeting.
    virtual void showScheduledCall(Context* context, const ScheduledCallKey& call) = 0;
    virtual void showScheduledMeeting(Context* context, quint64 meetingId) = 0;
    virtual void askAccountPassword(std::function<void(const QString&)> entered) = 0;
    // The delete-account confirmation; a yes answer deletes with the flag and password given.
    virtual void confirmDeleteAccount(bool creator, const QString& password) = 0;

    // Neighbours.
    virtual void dropCurrentCall() = 0;
    virtual bool isCallActive() const = 0;
    // Asks the user whether to join the meeting; on yes the context's calls controller joins it.
    virtual void askJoinMeeting(Context* context, const InvitationInfo& info) = 0;
    // The announcement of an incoming conference call, with its ring tone or silent; closing it
    // stops the ring.
    virtual void showConferenceInvitation(Context* context, const PeerId& chat, bool ring) = 0;
    virtual void closeConferenceInvitation() = 0;
    virtual void showTextNotification(const QString& text) = 0;
    // A new message of the context; true when a notification was queued for it.
    virtual bool notifyMessage(Context* context, const HistoryMessage* message, bool playSound) = 0;
    // Organization 0: all; peer kind 255: the organization's; otherwise the chat's up to the id.
    virtual void removeNotifications(qint64 organizationId, const PeerId& peer, qint32 maxMessageId) = 0;
    // The request notification of a scheduled call or meeting, by the key it was shown under.
    virtual void removeNotificationsByKey(const QString& key) = 0;
    // Deletes the image file the toasts keep of the peer, so that the next toast shows its new photo.
    virtual void removeToastImage(const CVPeerData* peer) = 0;
    virtual void showEventNotification(const EventNotification& notification,
                                       std::function<void(int)> onAction) = 0;
    virtual void clearNotifications() = 0;
    virtual void setNotificationsHeld(bool held) = 0;
    virtual void stopAnimations() = 0;
    // Stops the file worker and drops its tasks.
    virtual void resetFileTasks() = 0;
    // Resets the player and drops a voice recording in progress.
    virtual void resetMedia() = 0;
    virtual void cleanupAllCachedData() = 0;

protected:
    AppManagerHost() = default;
    AppManagerHost(const AppManagerHost&) = default;
    AppManagerHost& operator=(const AppManagerHost&) = default;
};

} // namespace cvd::base
