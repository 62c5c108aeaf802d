/*
 * Carries out what the application and account managers ask of the running program. Calls fan out
 * to the application object, the window facade, the calls classes, the notification manager and
 * the cache and media singletons; the host itself keeps only a pointer to the application. The
 * others are fetched at call time, and where the calls, notification or dump sender object is
 * missing the request is dropped. Answers from dialogs and notifications arrive later, so the
 * callbacks for joining a meeting and for opening a chat hold ids and look the context up again.
 */
#include "app/apphost.h"

#include "app/appservices.h"
#include "app/crash/dumpssender.h"
#include "app/cvapp.h"
#include "base/calls/callscontroller.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/tempcontextimpl.h"
#include "base/context/tempmeetingmanager.h"
#include "base/files/datacache.h"
#include "base/files/filetasksmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/eventnotification.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "base/objects/joinableconferencecall.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/logcategories.h"
#include "gui/creation/joinanonymouscalldialog.h"
#include "gui/meetings/joinmeetingcalldialog.h"
#include "gui/meetings/joinquickcalldialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/messagebox.h"
#include "mmedia/audiorecorder.h"
#include "mmedia/player.h"
#include "platform/notifications/notificationsmanager.h"
#include "platform/platforminit.h"
#include "platform/registry.h"
#include "platform/toastregistry.h"

#include <QAction>
#include <QDir>
#include <QWidget>

namespace cvd {

// The application is not owned and is used without a null check, so it must outlive the host.
AppHost::AppHost(CVApp* app)
    : m_app(app)
{}

void AppHost::updateUninstallInfo()
{
    platform::updateUninstallInfo();
}

qint64 AppHost::userIdleTimeMs() const
{
    return platform::userIdleTimeMs();
}

bool AppHost::isLocked() const
{
    return m_app->isLocked();
}

bool AppHost::startedAfterCrash() const
{
    return m_app->startedAfterCrash();
}

bool AppHost::hasPasscode() const
{
    return m_app->hasPasscode();
}

void AppHost::clearPasscode()
{
    m_app->clearPasscode();
}

void AppHost::saveSecureSettings()
{
    m_app->saveSettings(1);
}

// exit() only tells the event loop to end, so control returns to the caller first; before the loop
// runs the call has no effect.
void AppHost::quit()
{
    // Not quit(): that asks the windows first, and the main window answers a close by going to the
    // tray or asking the user.
    QCoreApplication::exit(0);
}

void AppHost::requestUpdateCheck()
{
    // The namespace is spelled out because the bare name would find this method and call itself
    // without end. The same holds for the platform:: calls that share their name with a method
    // here.
    cvd::requestUpdateCheck();
}

void AppHost::sendPendingDumps()
{
    if (crashdumps::DumpsSender* sender = crashdumps::DumpsSender::instance()) {
        sender->send();
    }
}

void AppHost::showScreen(ScreenId screen)
{
    gui::UiFacade::instance()->showScreen(screen);
}

void AppHost::showPeerHistory(base::Context* context, const base::PeerId& peer)
{
    gui::UiFacade::instance()->showPeerHistory(context->model()->peer(peer));
}

void AppHost::showConferenceInvitation(base::Context* context, const base::PeerId& chat, bool ring)
{
    gui::UiFacade::instance()->showConferenceInvitation(context->model()->conferenceCall(chat), ring);
}

void AppHost::closeConferenceInvitation()
{
    gui::UiFacade::instance()->closeConferenceInvitation();
}

void AppHost::showMainPage()
{
    gui::UiFacade::instance()->showMainPage(gui::PageId::Chats);
}

// A request for another context is dropped, not kept until that context becomes active.
void AppHost::showWaitingRoom(base::Context* context, const base::InvitationInfo& info)
{
    // The waiting room belongs to the active context's screens.
    if (base::isActiveContext(context)) {
        gui::UiFacade::instance()->showWaitingRoomForLink(info);
    }
}

void AppHost::showWaitingRoom(base::Context* context, base::meetings::ScheduledMeeting* meeting)
{
    if (base::isActiveContext(context)) {
        gui::UiFacade::instance()->showWaitingRoomForMeeting(meeting);
    }
}

// Without a conference call for the peer in the context's model nothing is shown.
void AppHost::showCallScreen(base::Context* context, const base::PeerId& peer)
{
    base::ConferenceCall* call = context->model()->conferenceCall(peer);
    if (call == nullptr) {
        return;
    }
    // A guest joins with the invitation its link gave.
    base::InvitationInfo invitation;
    // The cast yields null for a context that is not a TempContextImpl, which leaves the
    // invitation default-constructed. Each step is tested in turn, as a guest may have no meeting
    // manager and a manager no invitation.
    const auto* guest = dynamic_cast<const base::TempContextImpl*>(context);
    if (guest != nullptr && guest->meetingManager() != nullptr &&
        guest->meetingManager()->invitation() != nullptr) {
        invitation = *guest->meetingManager()->invitation();
    }
    gui::UiFacade::instance()->showCallScreen(base::JoinableConferenceCall{call, invitation});
}

void AppHost::showJoinCallDialog(base::Context* context, const base::InvitationInfo& info, bool anonymousChat)
{
    // The two dialogs are different types to the conditional operator, so one branch is cast to
    // the common base and the other converts to it.
    gui::Dialog* dialog = anonymousChat
                              ? static_cast<gui::Dialog*>(new gui::JoinAnonymousCallDialog(info, context))
                              : new gui::JoinQuickCallDialog(info, context);
    gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
}

void AppHost::askGuestName(base::Context* context, std::function<void(const QString&)> entered)
{
    auto* dialog = new gui::JoinMeetingCallDialog(context);
    // The dialog is also the connection's context object, so the callback goes when the dialog is
    // destroyed.
    QObject::connect(dialog, &gui::JoinMeetingCallDialog::finished, dialog, std::move(entered));
    // A click beside it must not reach its "Quit".
    gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Ignored, gui::OtherDialogs::Kept);
}

void AppHost::showScheduledCall(base::Context* context, const base::ScheduledCallKey& call)
{
    gui::UiFacade::instance()->showScheduledCall(context->model()->scheduledCall(call));
}

void AppHost::showScheduledMeeting(base::Context* context, quint64 meetingId)
{
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (manager == nullptr) {
        return;
    }
    // The meeting's organization is made active before its meeting is shown; the peer id is left
    // at its default, as a meeting and not a chat is to open.
    manager->activateContext(context->organizationId(), base::PeerId(), false);
    gui::UiFacade::instance()->showScheduledMeeting(context->model()->scheduledMeeting(meetingId));
}

void AppHost::dropCurrentCall()
{
    // Leaving, not ending: a scheduled meeting goes on for the others.
    if (calls::CallControl* control = calls::CallControl::instance()) {
        control->dropCall(CallDropType::Leave);
    }
}

bool AppHost::isCallActive() const
{
    const calls::CallsManager* manager = calls::CallsManager::instance();
    return manager != nullptr && manager->currentCall().isActive();
}

void AppHost::askJoinMeeting(base::Context* context, const base::InvitationInfo& info)
{
    // The context may be gone by the time the user answers.
    gui::UiFacade::instance()->confirmJoinMeeting(
        info.title(), [organization = context->organizationId(), info] {
            // The organization's id and a copy of the invitation outlive the context; if
            // findContext() no longer finds it, a yes does nothing.
            if (base::Context* owner = base::findContext(organization)) {
                owner->callsController()->joinMeeting(info);
            }
        });
}

void AppHost::closeAll()
{
    gui::UiFacade::instance()->reset();
}

void AppHost::refreshCallGui()
{
    gui::UiFacade::instance()->updateCallGuiMode();
}

void AppHost::setCallGuiMode(CallGuiMode mode)
{
    gui::UiFacade::instance()->setCallGuiMode(mode);
}

void AppHost::confirmDeleteAccount(bool creatorOfChats, const QString& password)
{
    gui::UiFacade::instance()->confirmDeleteAccount(creatorOfChats, password);
}

void AppHost::refreshMainWindow()
{
    gui::UiFacade::instance()->refreshUnreadCounters();
}

void AppHost::showMainWindow()
{
    // The one animation manager exists before the first window shows.
    AnimationManager::instance();
    gui::UiFacade::instance()->showMainWindow();
}

// The text is logged as well as shown, so nothing secret may be put into it.
void AppHost::showMessage(const QString& text, const QString& dialogId)
{
    log(logcat::App, LogLevel::Info, 0, "message:", text);
    gui::UiFacade::instance()->showMessage(text, dialogId);
}

void AppHost::showErrorMessage(const QString& text, const QString& dialogId)
{
    log(logcat::App, LogLevel::Warn, 0, "error message:", text);
    gui::UiFacade::instance()->showErrorMessage(text, dialogId);
}

void AppHost::showConnectionStateDialog(NetworkService* service)
{
    gui::UiFacade::instance()->showConnectionStateDialog(service);
}

void AppHost::askAccountPassword(std::function<void(const QString&)> entered)
{
    gui::UiFacade::instance()->requestAccountPassword(std::move(entered));
}

void AppHost::offerCrashLog(const QString& text)
{
    log(logcat::App, LogLevel::Warn, 0, "crash log offer:", text);
    gui::UiFacade* facade = gui::UiFacade::instance();
    // Tested before the box is made: with no main window there would be nothing to hold it, and
    // the offer stays a log line.
    if (facade->mainWindow() == nullptr) {
        return;
    }
    // Only the user's yes sends the log.
    auto* box = new gui::MessageBox(text, gui::MessageBox::YesNo, true);
    QObject::connect(box, &gui::MessageBox::confirmed, box, [] { sendLog(true); });
    facade->showDialog(box, cvd::gui::OutsideClick::Closes, cvd::gui::OtherDialogs::Kept);
}

void AppHost::offerUpdateCheck(const QString& text)
{
    log(logcat::App, LogLevel::Warn, 0, "update check offer:", text);
    gui::UiFacade* facade = gui::UiFacade::instance();
    // The cast also gives null for a missing window, so one test covers no window and a window of
    // another class.
    auto* window = qobject_cast<gui::MainWindow*>(facade->mainWindow());
    if (window == nullptr) {
        return;
    }
    // Yes goes the way of the tray menu's update check, which reports what it finds.
    auto* box = new gui::MessageBox(text, gui::MessageBox::YesNo, true);
    // The window is the context object, so the connection is cut if it is destroyed before the
    // answer, and the captured pointer is not used after that.
    QObject::connect(box, &gui::MessageBox::confirmed, window,
                     [window] { window->updatesAction()->trigger(); });
    facade->showDialog(box, cvd::gui::OutsideClick::Closes, cvd::gui::OtherDialogs::Kept);
}

// Any focused window of the program counts, a dialog included; activeWindow() is null while
// another program has the focus. The main window must besides exist and not be hidden.
bool AppHost::isMainWindowActive() const
{
    const QWidget* window = gui::UiFacade::instance()->mainWindow();
    return QApplication::activeWindow() != nullptr && window != nullptr &&
           !gui::UiFacade::instance()->isMainWindowHidden();
}

// The text is logged even when no notification manager exists to show it.
void AppHost::showTextNotification(const QString& text)
{
    log(logcat::App, LogLevel::Info, 0, "notification:", text);
    if (platform::NotificationsManager* notifications = platform::NotificationsManager::instance()) {
        notifications->showTextNotification(text, {});
    }
}

// Fills an entry from the message, its history and its chat, and returns the notification
// manager's verdict; without a manager or a history nothing is shown and the result is false.
bool AppHost::notifyMessage(base::Context* context, const base::HistoryMessage* message, bool playSound)
{
    platform::NotificationsManager* notifications = platform::NotificationsManager::instance();
    const base::History* history = message->history();
    if (notifications == nullptr || history == nullptr) {
        return false;
    }
    const base::CVPeerData* peer = history->peer();
    platform::NotificationMessage entry;
    entry.organizationId = context->organizationId();
    entry.peerId = history->peerId();
    entry.id = message->id();
    entry.previewText = message->previewText();
    entry.chatName = peer->displayName();
    entry.groupChat = peer->isChat();
    // A message may have no sender; the name is then left empty.
    entry.senderName = message->sender() != nullptr ? message->sender()->displayName() : QString();
    entry.peer = peer;
    // The chat's own mute time travels in the entry; the account's and the organization's settings
    // come separately, from AppNotificationsHost::notifyStates().
    entry.peerMuteUntil = peer->notifySettings().muteUntil;
    return notifications->notifyMessage(entry, playSound, openChatOnClick);
}

void AppHost::openChatOnClick(platform::NotificationAction action,
                              const platform::NotificationMessage& message)
{
    // The chat is looked up again: its context may be gone since the notification was shown.
    base::CVAppManager* manager = base::CVAppManager::instance();
    // Narrowed because the lookup works with 32 bits; notifyMessage() filled the value from a
    // context's organization id.
    const auto organizationId = qint32(message.organizationId);
    // Other actions than a click, and clicks for an organization that is no longer there, end here
    // before the main window is raised.
    if (action != platform::NotificationAction::Clicked || manager == nullptr ||
        manager->findContext(organizationId) == nullptr) {
        return;
    }
    gui::UiFacade::instance()->activateMainWindow();
    manager->activateContext(organizationId, message.peerId, true);
}

void AppHost::removeNotifications(qint64 organizationId, const base::PeerId& peer, qint32 maxMessageId)
{
    if (platform::NotificationsManager* notifications = platform::NotificationsManager::instance()) {
        notifications->removeNotifications(organizationId, peer, maxMessageId);
    }
}

void AppHost::removeNotificationsByKey(const QString& key)
{
    if (platform::NotificationsManager* notifications = platform::NotificationsManager::instance()) {
        notifications->removeNotificationsByKey(key);
    }
}

void AppHost::removeToastImage(const base::CVPeerData* peer)
{
    platform::removeToastImage(peer);
}

// Maps the manager's event onto a desktop notification: the first button becomes the accept
// answer, the second the reject one. The caller gets the chosen platform::NotificationAction as a
// plain int and has to read it by that enum's values.
void AppHost::showEventNotification(const base::EventNotification& notification,
                                    std::function<void(int)> onAction)
{
    platform::NotificationsManager* notifications = platform::NotificationsManager::instance();
    if (notifications == nullptr) {
        return;
    }
    platform::NotificationEntry entry;
    entry.text = notification.text;
    entry.title = notification.title;
    entry.subtitle = notification.detail;
    entry.acceptText = notification.firstButton;
    entry.rejectText = notification.secondButton;
    entry.peer = notification.peer;
    entry.sticky = notification.kind == base::EventNotification::RequestKind;
    // Kept under its id, so that an answer given elsewhere withdraws it.
    notifications->showNotification(
        entry, false,
        [onAction](platform::NotificationAction action) {
            // The caller may pass no callback, and calling an empty std::function throws.
            if (onAction) {
                onAction(int(action));
            }
        },
        notification.id);
}

void AppHost::clearNotifications()
{
    if (platform::NotificationsManager* notifications = platform::NotificationsManager::instance()) {
        notifications->clear();
    }
}

void AppHost::setNotificationsHeld(bool held)
{
    if (platform::NotificationsManager* notifications = platform::NotificationsManager::instance()) {
        notifications->setHeld(held);
    }
}

void AppHost::stopAnimations()
{
    AnimationManager::instance()->stopAll();
}

void AppHost::cleanupAllCachedData()
{
    base::DataCache::cleanupAll();
    // The photos written for viewing and sending belong to the account that leaves.
    if (const QString temporary = config::appTempPath(); !temporary.isEmpty()) {
        // The test for empty matters: QDir takes an empty path as the working directory, and the
        // recursive removal would then delete that.
        QDir(temporary).removeRecursively();
    }
}

// Deletes the tasks manager object itself, so pointers to it must not be kept across this call.
void AppHost::resetFileTasks()
{
    FileTasksManager::deleteInstance();
}

// Covers both directions: playback is reset, and a recording in progress is cancelled, not
// finished.
void AppHost::resetMedia()
{
    mmedia::Player::instance()->reset();
    mmedia::AudioRecorder::instance()->cancelRecording();
}

} // namespace cvd
