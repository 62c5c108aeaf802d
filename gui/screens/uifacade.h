#pragma once

#include "base/calls/callguimode.h"
#include "base/calls/phonedevice.h"
#include "base/manager/screenid.h"
#include "core/cvsingleton.h"
#include "gui/screens/abstractmediapreview.h"
#include "gui/screens/dialogshowoptions.h"
#include "gui/screens/pages/pageid.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QScreen;

namespace cvd {
class NetworkService;
}
class QWindow;

namespace cvd::base {
class ConferenceCall;
class CVChatPeer;
class CVPeerData;
class CVUser;
class CVPhotoMedia;
class InvitationInfo;
struct JoinableConferenceCall;
namespace anonymous {
class CVAnonymousUser;
}
namespace meetings {
class ScheduledCall;
class ScheduledMeeting;
} // namespace meetings
} // namespace cvd::base

namespace cvd::mmedia {
class MediaTrackBase;
}

namespace cvd::gui {

class AbstractBusinessOpener;
class AbstractCreationOpener;
class AbstractDialogsOpener;
class AbstractMediaOpener;
class AbstractMeetingsOpener;
class AbstractProfileOpener;
class CallDiagnosticWindow;
class CallGuiController;
class CallWindow;
class Dialog;
class MainWindow;
class ScreensharingHighlightWindow;
class ShellApplication;
class WhiteboardWindow;

// The one door through which start-up, the contexts and the API wrapper reach the screens.
class UiFacade : public QObject, public CVSingleton<UiFacade>
{
    Q_OBJECT

public:
    ~UiFacade() override;

    // The application object the screens unlock and save settings through; not owned.
    void setApplication(ShellApplication* application) { m_application = application; }
    ShellApplication* application() const { return m_application; }
    // Locked by the passcode: only the lock screen can be shown.
    bool isLocked() const;

    // The rooms' openers the facade forwards to; each room installs its own. Without one, its
    // openers do nothing.
    void setProfileOpener(std::unique_ptr<AbstractProfileOpener> opener);
    void setBusinessOpener(std::unique_ptr<AbstractBusinessOpener> opener);
    void setMediaOpener(std::unique_ptr<AbstractMediaOpener> opener);
    void setMeetingsOpener(std::unique_ptr<AbstractMeetingsOpener> opener);
    void setCreationOpener(std::unique_ptr<AbstractCreationOpener> opener);
    void setDialogsOpener(std::unique_ptr<AbstractDialogsOpener> opener);

    // Builds the main window the facade owns on its native frame, with the style's icon and sizes;
    // false when it cannot be built.
    bool createMainWindow();
    // The first call restores the stored placement, lays the frame around the window and shows
    // it; later calls show it.
    void showMainWindow();
    void closeMainWindow();
    void hideMainWindow();
    // Restores a hidden or minimized main window, shows, activates, raises and focuses it.
    void activateMainWindow();
    void repaintMainWindow();
    void refreshTrayMenu();
    void fadeInTrayBadge();
    // The unread counters are summed again in the next event-loop turn.
    void refreshUnreadCounters();
    // No call interface and no screens but the lock screen while locked; the main window stays.
    void reset();
    // Deletes the preview window and the main window (at quit).
    void destroyWindows();
    // Null when there is no main window.
    QWidget* mainWindow() const { return m_mainWindow; }
    // The main window when it is the facade's own; null otherwise.
    MainWindow* window() const;
    // A window made elsewhere (not owned) takes the main window's place.
    void setMainWindow(QWidget* window);
    // The main window's screen, null without a main window.
    QScreen* screen() const;
    QWindow* mainWindowHandle() const;
    WId mainWindowWinId() const;
    // 0 wide (also without a main window), 1 compact.
    int mainWindowLayoutMode() const;
    // True when the main window exists and is hidden or minimized.
    bool isMainWindowHidden() const;
    // The main window exists, is shown and the application has the active window.
    bool isMainWindowActive() const;
    CallGuiMode callGuiMode() const;
    // Nothing while locked; a call of another organization never takes the call screen. The
    // call screen saves the draft of the main screen's chat and empties its view, since it shows
    // the chat beside the call.
    void setCallGuiMode(CallGuiMode mode);
    CallGuiMode previousCallGuiMode() const;
    // The conference call announced to the user before joining it; null when none or when the
    // call has gone from its context.
    base::ConferenceCall* conferenceInvitation() const;
    bool hasConferenceInvitation() const { return conferenceInvitation() != nullptr; }
    // Announces a conference the user is invited to in the floating call window; nothing while
    // locked, while another is announced or while a call interface shows.
    void showConferenceInvitation(base::ConferenceCall* call, bool ring);
    void closeConferenceInvitation();
    // The call interface the current call and the main window's state call for.
    void updateCallGuiMode();
    // The floating call window of the floating modes, and the call dialog; null otherwise.
    CallWindow* callWindow() const;
    // The frame around a shared screen; made with the main window.
    ScreensharingHighlightWindow* highlightWindow() const;
    Dialog* callDialog() const;

    // Nothing while locked, except the lock screen.
    void showScreen(ScreenId id);
    // True when the peer's organization is the active one. Otherwise that organization is
    // activated, which shows the peer (its chat with openChat) after the switch, and false comes
    // back; a null peer is logged under the caller's name.
    bool enterPeerContext(base::CVPeerData* peer, bool openChat, const char* caller);
    // A peer of another organization activates that organization first, which opens the chat
    // (or the screen) after the switch; null peers are logged and ignored.
    void showPeerHistory(base::CVPeerData* peer);
    // The chat opened at the message, which is loaded around, brought into view and marked.
    void showHistoryAt(base::CVPeerData* peer, qint32 messageId);
    void showPeerInfo(base::CVPeerData* peer, bool reset);
    // The main screen with the shared media of the peer's chat (the current chat for null) of one
    // list.
    void showMediaOverview(base::SharedMediaType kind, base::CVPeerData* peer);
    // Opens the shared-media overview of the peer's chat on the given list; does nothing while locked.
    void showSharedMedia(base::SharedMediaType kind, base::CVPeerData* peer);
    // The list the visible media overview shows, else Photos.
    base::SharedMediaType mediaOverviewKind() const;
    // The main screen's audio bar takes the track, when the main screen shows.
    void showAudioPlayer(const QSharedPointer<mmedia::MediaTrackBase>& track);
    // The business profile of a user of the active context, for an account with business features.
    // With Feature::BusinessProfileView a business account opens the main screen's business
    // profile view, else a loaded business profile opens its dialog.
    void showBusinessProfile(base::CVUser* user);
    void showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user);
    void showHistoryView();
    // The main screen on the page; nothing while locked.
    void showMainPage(PageId pageId);
    // The chat (the main screen's history view) of the active context is open.
    bool isHistoryShown() const;
    // Closes a pending invitation, joins the conference call through the calls manager and opens
    // the call screen; nothing while locked.
    void showCallScreen(const base::JoinableConferenceCall& call);
    // The waiting room filled with the meeting or the link's invitation; nothing while
    // locked or without an active context.
    void showWaitingRoomForMeeting(base::meetings::ScheduledMeeting* meeting);
    // A meeting a list shows: its chat, loaded first when the registry does not hold it; its
    // waiting room while it has none.
    void showMeeting(base::meetings::ScheduledMeeting* meeting);
    void showWaitingRoomForLink(const base::InvitationInfo& invitation);
    // For a member who may use meetings: the meetings page on its invitations, or on the tab that
    // lists the meeting (invitations, previous for one with a chat, else upcoming).
    void showMeetingRequests();
    void showScheduledMeeting(base::meetings::ScheduledMeeting* meeting);
    // The call's organization becomes active, with the peer's profile and the calls page.
    void showScheduledCall(base::meetings::ScheduledCall* call);
    // The meeting dialogs: a quick meeting started, a meeting scheduled in the active context, a new
    // meeting's sharing and a quick meeting's details (the last two for a member who may use meetings).
    void showStartQuickMeeting();
    void showCreateScheduledMeeting();
    void showMeetingShare(base::meetings::ScheduledMeeting* meeting);
    void showQuickCallInfo(qint64 chatId, const QString& inviteToken);

    // A notice, or an error notice in the attention colour, without buttons in the main window's
    // overlay; the dialog id may be empty. Nothing without a main window.
    void showMessage(const QString& text, const QString& dialogId);
    void showErrorMessage(const QString& text, const QString& dialogId);
    void showErrorHappened();
    // Hands a Dialog to the main window's overlay layer; without a main window (or for anything
    // but a Dialog) it is not shown and is deleted later.
    void showDialog(QObject* dialog, OutsideClick outsideClick, OtherDialogs otherDialogs);
    // Asks for the stars of the call that ended; the answer goes to the handler while the
    // context lives, 0 when the user declines.
    void showCallRating(QObject* context, std::function<void(float rating)> handler);
    // "Calls Settings"; onSaved, when set, runs after the dialog saved on closing.
    void showCallsSettingsDialog(std::function<void()> onSaved);
    // Offers devices of the kind (calls::PhoneDevice::Kind) plugged in during a call.
    void showPhoneDevicesDialog(qint32 kind, const QList<calls::PhoneDevice>& devices);

    // Yes/No questions; the action runs on yes.
    void confirmLogout();
    void confirmTurnOffPasscode();
    void confirmSendLog();
    void confirmDeleteAccount(bool creatorOfChats, const QString& text);
    void confirmLeaveCommunity(bool creatorOfChats, const QString& text);
    // Asks whether to join the meeting of the title; a yes answer runs join.
    void confirmJoinMeeting(const QString& title, std::function<void()> join);

    // The about box with the version and the update; it comes with the dialogs, which register it.
    using DialogFactory = std::function<Dialog*()>;
    void setAboutDialogFactory(DialogFactory factory) { m_aboutFactory = std::move(factory); }
    void showAbout(OutsideClick outsideClick);
    // While the service is disconnected; a click outside does not close it.
    void showConnectionStateDialog(NetworkService* service);
    // The local passcode; it closes once the application has taken the passcode.
    void showPasscodeDialog();
    // The account's signed-in sessions.
    void showActiveSessions();
    void showBlockedUsers();
    // The contact editor of a user: its name as a contact, or adding it by what is known of it.
    void showContactInfo(base::CVUser* user);
    void showAddContact();
    // The own user's personal info and username editors, in the active context.
    void editProfile();
    void editUsername();
    // The account's two-step password: fetches its settings and asks for it; the callback gets
    // the typed password only when the user accepts. Without a password set, "Error happened".
    void requestAccountPassword(std::function<void(const QString&)> onPassword);
    // "Two-Step Verification": turning it on, or, after the password was checked, its settings.
    void showTwoStepVerification();
    // The e-mail account's password.
    void showChangeAccountPassword();
    // The interface language; a new one applies after the restart the dialog offers.
    void showLanguageDialog();
    // The notifications of the whole account, or of the user in the active organization; nothing
    // without the account or the context.
    void showNotificationsSettingsDialog(bool accountWide);
    // Who sees the user's online status in the active organization; nothing without a context.
    void showUserStatusPrivacyDialog();
    // The creation dialogs of the active context; nothing without one.
    void showCreateChat();
    void showCreateAnonymousChat();
    void showCreateChannel();
    // The name under which the user joins the anonymous group; nothing without an active context.
    void showJoinAnonymousChatDialog(base::CVChatPeer* group);
    // The organizations dialog of a signed-in account; it comes with the dialogs, which register it.
    void setOrganizationsDialogFactory(DialogFactory factory) { m_organizationsFactory = std::move(factory); }
    void showOrganizationsDialog();

    // Opens the preview window, made on first use at the main window screen's top left, on a
    // photo (Photos) or GIF (Gifs) of a message, or of no message when item is null.
    void showMediaPreview(base::SharedMediaType type, base::CVMediaData* media, base::HistoryItem* item,
                          int galleryIndex);
    // A photo outside any chat: an avatar, a profile photo.
    void showPhotoPreview(base::CVPhotoMedia* photo);
    void setMediaPreviewFactory(AbstractMediaPreview::Factory factory);
    bool isMediaPreviewVisible() const { return m_previewWindow != nullptr && m_previewWindow->isVisible(); }

    // The whiteboard window of a call, made on first use; with centre it takes 70 % of the main
    // window's screen in its middle (400 x 300 at the origin without a screen). Raised and shown.
    void showWhiteboard(bool centre);
    void hideWhiteboard();
    bool isWhiteboardVisible() const;
    // The whiteboard's native window id, 0 when there is none.
    qint64 whiteboardWindowId() const;
    WhiteboardWindow* whiteboardWindow() const;
    // The current call's diagnostics window, made on first use and shown in front.
    void showCallDiagnosticWindow();
    CallDiagnosticWindow* callDiagnosticWindow() const;

    // A local passcode is set; false without an application.
    bool hasPasscode() const;
    // Locks the application (the lock screen shows); nothing without a passcode.
    void lock();

signals:
    // The main window's activation or visibility changed.
    void mainWndStateChanged();
    // The application's local passcode or language changed; the application tells the facade.
    void passcodeChanged();
    void languageChanged();
    void callGuiModeChanged(CallGuiMode mode);
    void conferenceInvitationChanged();

private:
    friend class CVSingleton<UiFacade>;
    UiFacade();
    // Over the lock screen when overLock and it shows; otherwise in the dialogs' layer.
    void confirm(const QString& text, std::function<void()> action, bool overLock = false);

    ShellApplication* m_application = nullptr;
    std::unique_ptr<MainWindow> m_ownedWindow;
    QPointer<QWidget> m_mainWindow;
    bool m_frameReady = false;
    AbstractMediaPreview::Factory m_previewFactory;
    std::unique_ptr<AbstractMediaPreview> m_previewWindow;
    DialogFactory m_aboutFactory;
    DialogFactory m_organizationsFactory;
    std::unique_ptr<AbstractProfileOpener> m_profileOpener;
    std::unique_ptr<AbstractBusinessOpener> m_businessOpener;
    std::unique_ptr<AbstractMediaOpener> m_mediaOpener;
    std::unique_ptr<AbstractMeetingsOpener> m_meetingsOpener;
    std::unique_ptr<AbstractCreationOpener> m_creationOpener;
    std::unique_ptr<AbstractDialogsOpener> m_dialogsOpener;
    // The call interface: its modes, windows, dialogs and the conference invitation.
    std::unique_ptr<CallGuiController> m_callGui;
};

} // namespace cvd::gui
