/*
 * Gives the program one object through which to show, hide and query its user interface. Calls go
 * on to the main window, to the call controller or to one of several installed openers; without
 * its opener a call does nothing or returns a default. createMainWindow builds the window,
 * showMainWindow then places and frames it, and destroyWindows ends it. showScreen and
 * showMainPage respect the lock reported by the application object. Confirmations hold their
 * action until the user says yes.
 */
#include "gui/screens/uifacade.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvphotomedia.h"
#include "core/applog.h"
#include "core/inlinecommands.h"
#include "gui/calls/callguicontroller.h"
#include "gui/screens/abstractbusinessopener.h"
#include "gui/screens/abstractcreationopener.h"
#include "gui/screens/abstractdialogsopener.h"
#include "gui/screens/abstractmediaopener.h"
#include "gui/screens/abstractmeetingsopener.h"
#include "gui/screens/abstractprofileopener.h"
#include "gui/screens/abstractscreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/shellapplication.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/messagebox.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>

namespace cvd::gui {

namespace {

// The style may have no such picture or an empty one; both end as a null QIcon, so callers need no
// check of their own.
QIcon appIcon()
{
    const StylePixmap* icon = guiStyle().icon(IconSlot::AppLogo);
    return icon != nullptr && !icon->isNull() ? QIcon(icon->pixmap()) : QIcon();
}

QImage shadowCorner()
{
    const StylePixmap* corner = guiStyle().icon(IconSlot::ShadowCorner4);
    return corner != nullptr ? corner->pixmap().toImage() : QImage();
}

} // namespace

// The call controller is made here, so the many forwards to m_callGui below need no null check.
// Its signals are passed on as the facade's own, and listeners need not know the controller.
UiFacade::UiFacade()
    : m_callGui(std::make_unique<CallGuiController>(*this))
{
    connect(m_callGui.get(), &CallGuiController::callGuiModeChanged, this, &UiFacade::callGuiModeChanged);
    connect(m_callGui.get(), &CallGuiController::conferenceInvitationChanged, this,
            &UiFacade::conferenceInvitationChanged);
}

// Defined here because a unique_ptr can delete the openers only where their full types are known.
UiFacade::~UiFacade() = default;

// Null without a window, but also when setMainWindow was given a plain QWidget. Methods that need
// a MainWindow then do nothing or fall back on what QWidget offers.
MainWindow* UiFacade::window() const
{
    return qobject_cast<MainWindow*>(m_mainWindow.data());
}

// Without an application object nothing counts as locked.
bool UiFacade::isLocked() const
{
    return m_application != nullptr && m_application->isLocked();
}

// This and the five setters below take ownership and delete the opener set before. Null is
// allowed, since the calls that use an opener test it first.
void UiFacade::setProfileOpener(std::unique_ptr<AbstractProfileOpener> opener)
{
    m_profileOpener = std::move(opener);
}

void UiFacade::setBusinessOpener(std::unique_ptr<AbstractBusinessOpener> opener)
{
    m_businessOpener = std::move(opener);
}

void UiFacade::setMediaOpener(std::unique_ptr<AbstractMediaOpener> opener)
{
    m_mediaOpener = std::move(opener);
}

void UiFacade::setMeetingsOpener(std::unique_ptr<AbstractMeetingsOpener> opener)
{
    m_meetingsOpener = std::move(opener);
}

void UiFacade::setCreationOpener(std::unique_ptr<AbstractCreationOpener> opener)
{
    m_creationOpener = std::move(opener);
}

void UiFacade::setDialogsOpener(std::unique_ptr<AbstractDialogsOpener> opener)
{
    m_dialogsOpener = std::move(opener);
}

bool UiFacade::createMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    // winId() makes Qt create the native window now if there is none yet, so it exists before
    // attachNativeHandle runs. On 0 the local unique_ptr deletes the window and the facade's
    // members stay as they were.
    if (window->winId() == 0) {
        log(nullptr, LogLevel::Critical, 0, "failed to create main window instance");
        return false;
    }
    window->attachNativeHandle(appIcon(), guiStyle().scale());
    connect(window.get(), &MainWindow::stateChanged, this, &UiFacade::mainWndStateChanged);
    connect(window.get(), &MainWindow::aboutRequested, this, &UiFacade::showAbout);
    // The other methods read m_mainWindow, while m_ownedWindow keeps the object alive. The raw
    // pointer has to be taken first, because the move leaves the local one empty.
    m_mainWindow = window.get();
    m_ownedWindow = std::move(window);
    // A new window has neither placement nor frame, so the next showMainWindow must go the long
    // way once.
    m_frameReady = false;
    m_callGui->createHighlightWindow();
    return true;
}

void UiFacade::showMainWindow()
{
    MainWindow* main = window();
    // Only the first call after createMainWindow goes on to placement and frame. Later calls, and
    // a widget that is not a MainWindow, are simply shown.
    if (main == nullptr || m_frameReady) {
        if (m_mainWindow) {
            m_mainWindow->show();
        }
        return;
    }
    // Set before the work starts, so a nested call would take the short way and not build the
    // frame twice.
    m_frameReady = true;
    main->restorePlacement();
    main->initFrame(shadowCorner());
}

void UiFacade::closeMainWindow()
{
    // Only calls close the window from here, to move out of it: without a tray, closing would ask
    // whether to quit the program.
    MainWindow* main = window();
    if (main != nullptr && main->trayIcon() == nullptr) {
        main->hide();
    } else if (m_mainWindow) {
        m_mainWindow->close();
    }
}

void UiFacade::hideMainWindow()
{
    if (m_mainWindow) {
        m_mainWindow->hide();
    }
}

void UiFacade::activateMainWindow()
{
    if (MainWindow* main = window()) {
        main->showFromTray();
    } else if (m_mainWindow) {
        // A plain widget has no showFromTray. It is restored first, because activating or raising
        // does not bring back a minimized window.
        m_mainWindow->showNormal();
        m_mainWindow->activateWindow();
        m_mainWindow->raise();
    }
}

void UiFacade::repaintMainWindow()
{
    if (m_mainWindow) {
        m_mainWindow->update();
    }
}

void UiFacade::refreshTrayMenu()
{
    if (MainWindow* main = window()) {
        main->updateTrayTexts();
    }
}

void UiFacade::fadeInTrayBadge()
{
    if (MainWindow* main = window()) {
        main->fadeInTrayBadge();
    }
}

void UiFacade::refreshUnreadCounters()
{
    if (MainWindow* main = window()) {
        main->requestUnreadRefresh();
    }
}

// Clears what is on show but keeps the main window. m_previewWindow also stays set, so the next
// preview uses the same object; destroyWindows is the call that frees both.
void UiFacade::reset()
{
    setCallGuiMode(CallGuiMode::Hidden);
    closeConferenceInvitation();
    if (m_previewWindow) {
        m_previewWindow->closePreview();
    }
    m_callGui->closeWhiteboard();
    if (MainWindow* main = window()) {
        main->closeAllScreens();
        // Closing every screen takes the lock screen too; while locked nothing else may show.
        if (isLocked()) {
            main->switchToScreen(ScreenId::Lock);
        }
    }
}

void UiFacade::destroyWindows()
{
    m_callGui->destroyWindows();
    m_previewWindow.reset();
    // Cleared before the delete below, so code that asks the facade for the window while it is
    // being destroyed finds none.
    m_mainWindow = nullptr;
    m_ownedWindow.reset();
}

// Takes no ownership and leaves m_ownedWindow alone. A widget of another class can be shown,
// hidden and asked for its screen, but window() returns null for it.
void UiFacade::setMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

// From here down to callDiagnosticWindow the calls are plain forwards. The controller holds the
// call state, so there is no second copy here to keep in step.
CallGuiMode UiFacade::callGuiMode() const
{
    return m_callGui->callGuiMode();
}

void UiFacade::setCallGuiMode(CallGuiMode mode)
{
    m_callGui->setCallGuiMode(mode);
}

CallGuiMode UiFacade::previousCallGuiMode() const
{
    return m_callGui->previousCallGuiMode();
}

base::ConferenceCall* UiFacade::conferenceInvitation() const
{
    return m_callGui->conferenceInvitation();
}

void UiFacade::showConferenceInvitation(base::ConferenceCall* call, bool ring)
{
    m_callGui->showConferenceInvitation(call, ring);
}

void UiFacade::closeConferenceInvitation()
{
    m_callGui->closeConferenceInvitation();
}

void UiFacade::updateCallGuiMode()
{
    m_callGui->updateCallGuiMode();
}

CallWindow* UiFacade::callWindow() const
{
    return m_callGui->callWindow();
}

ScreensharingHighlightWindow* UiFacade::highlightWindow() const
{
    return m_callGui->highlightWindow();
}

Dialog* UiFacade::callDialog() const
{
    return m_callGui->callDialog();
}

void UiFacade::showCallScreen(const base::JoinableConferenceCall& call)
{
    m_callGui->showCallScreen(call);
}

void UiFacade::showCallRating(QObject* context, std::function<void(float rating)> handler)
{
    m_callGui->showCallRating(context, std::move(handler));
}

void UiFacade::showCallsSettingsDialog(std::function<void()> onSaved)
{
    m_callGui->showCallsSettingsDialog(std::move(onSaved));
}

void UiFacade::showPhoneDevicesDialog(qint32 kind, const QList<calls::PhoneDevice>& devices)
{
    m_callGui->showPhoneDevicesDialog(kind, devices);
}

void UiFacade::showWhiteboard(bool centre)
{
    m_callGui->showWhiteboard(centre);
}

void UiFacade::hideWhiteboard()
{
    m_callGui->hideWhiteboard();
}

bool UiFacade::isWhiteboardVisible() const
{
    return m_callGui->isWhiteboardVisible();
}

qint64 UiFacade::whiteboardWindowId() const
{
    return m_callGui->whiteboardWindowId();
}

WhiteboardWindow* UiFacade::whiteboardWindow() const
{
    return m_callGui->whiteboardWindow();
}

void UiFacade::showCallDiagnosticWindow()
{
    m_callGui->showCallDiagnosticWindow();
}

CallDiagnosticWindow* UiFacade::callDiagnosticWindow() const
{
    return m_callGui->callDiagnosticWindow();
}

QScreen* UiFacade::screen() const
{
    return m_mainWindow ? m_mainWindow->screen() : nullptr;
}

QWindow* UiFacade::mainWindowHandle() const
{
    return m_mainWindow ? m_mainWindow->windowHandle() : nullptr;
}

WId UiFacade::mainWindowWinId() const
{
    // winId() would create a native window if there were none. Testing the handle first keeps this
    // a pure query, with 0 for a window not yet created.
    return m_mainWindow && m_mainWindow->windowHandle() != nullptr ? m_mainWindow->winId() : 0;
}

int UiFacade::mainWindowLayoutMode() const
{
    const MainWindow* main = window();
    // Without a MainWindow this gives 0, the value for which TitleBar::setLayoutMode offers
    // compact mode.
    return main != nullptr ? main->layoutMode() : 0;
}

bool UiFacade::isMainWindowHidden() const
{
    // False without a window too, so false alone does not prove that one is visible.
    return m_mainWindow && (m_mainWindow->isHidden() || m_mainWindow->isMinimized());
}

bool UiFacade::isMainWindowActive() const
{
    // activeWindow() is whichever of the program's windows has the focus. A separate call window
    // in front therefore counts as well, as long as the main window is neither hidden nor
    // minimized.
    return m_mainWindow && QApplication::activeWindow() != nullptr && !isMainWindowHidden();
}

void UiFacade::showScreen(ScreenId id)
{
    MainWindow* main = window();
    // A refusal is silent. A caller that must know beforehand checks isLocked() itself, as
    // showMainPage does.
    if (main == nullptr || (isLocked() && id != ScreenId::Lock)) {
        return;
    }
    main->switchToScreen(id);
}

// True only when the peer's context is already active, so the caller can go on at once. For a peer
// of another context it asks the manager to switch, handing over organization, peer and openChat,
// and returns false: the caller must stop there. With organization 3 active and a peer of 7, the
// call is activateContext(7, peerId, openChat).
bool UiFacade::enterPeerContext(base::CVPeerData* peer, bool openChat, const char* caller)
{
    // Logged under the caller's name, since the null came from there; a missing manager or context
    // returns false without a log line.
    if (peer == nullptr) {
        log(nullptr, LogLevel::Warn, 0, caller, "null peer");
        return false;
    }
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (manager == nullptr || peer->context() == nullptr) {
        return false;
    }
    if (!base::isActiveContext(peer->context())) {
        manager->activateContext(peer->organizationId(), peer->peerId(), openChat);
        return false;
    }
    return true;
}

void UiFacade::showPeerHistory(base::CVPeerData* peer)
{
    // Passes true for openChat because nothing below runs when the context has to be switched;
    // opening the chat is then up to the manager.
    if (!enterPeerContext(peer, true, "showPeerHistory()")) {
        return;
    }
    showScreen(ScreenId::Main);
    peer->context()->setCurrentPeer(peer->peerId(), true);
    // Either pointer can be null. The context has its current peer by then, even if there is no
    // screen to show the history.
    if (MainWindow* main = window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showHistory(peer);
    }
}

void UiFacade::showHistoryAt(base::CVPeerData* peer, qint32 messageId)
{
    // A single message can be shown only in the active context. Otherwise showPeerHistory takes
    // over, switching context and opening the chat without messageId; a null peer goes there too
    // and gets logged.
    if (peer == nullptr || peer->context() == nullptr || !base::isActiveContext(peer->context())) {
        showPeerHistory(peer);
        return;
    }
    showScreen(ScreenId::Main);
    if (MainWindow* main = window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showHistoryAt(peer->peerId(), messageId);
        return;
    }
    // Reached only when no main screen could show the message; the chat still becomes the
    // context's current one.
    peer->context()->setCurrentPeer(peer->peerId(), true);
}

void UiFacade::showMediaOverview(base::SharedMediaType kind, base::CVPeerData* peer)
{
    if (m_mediaOpener) {
        m_mediaOpener->showMediaOverview(kind, peer);
    }
}

void UiFacade::showSharedMedia(base::SharedMediaType kind, base::CVPeerData* peer)
{
    if (m_mediaOpener) {
        m_mediaOpener->showSharedMedia(kind, peer);
    }
}

void UiFacade::showAudioPlayer(const QSharedPointer<mmedia::MediaTrackBase>& track)
{
    if (m_mediaOpener) {
        m_mediaOpener->showAudioPlayer(track);
    }
}

base::SharedMediaType UiFacade::mediaOverviewKind() const
{
    // Photos is also the answer without an opener, so it does not prove that an overview is open.
    return m_mediaOpener ? m_mediaOpener->mediaOverviewKind() : base::SharedMediaType::Photos;
}

void UiFacade::showPeerInfo(base::CVPeerData* peer, bool reset)
{
    if (m_profileOpener) {
        m_profileOpener->showPeerInfo(peer, reset);
    }
}

void UiFacade::showBusinessProfile(base::CVUser* user)
{
    if (m_businessOpener) {
        m_businessOpener->showBusinessProfile(user);
    }
}

void UiFacade::showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user)
{
    if (m_businessOpener) {
        m_businessOpener->showAnonymousBusinessProfile(user);
    }
}

void UiFacade::showHistoryView()
{
    showScreen(ScreenId::Main);
    if (MainWindow* main = window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showView(ViewId::History, false, true);
    }
}

void UiFacade::showMainPage(PageId pageId)
{
    MainWindow* main = window();
    if (main == nullptr || isLocked()) {
        return;
    }
    // The page is chosen before the switch, so the main screen comes up with it already set. If
    // there is no MainScreen, the screen on show stays.
    if (auto* screen = qobject_cast<MainScreen*>(main->screen(ScreenId::Main))) {
        screen->setCurrentPage(pageId);
        main->switchToScreen(ScreenId::Main);
    }
}

bool UiFacade::isHistoryShown() const
{
    const MainWindow* main = window();
    // Both levels count: History may be the main screen's current view while another screen, such
    // as the lock screen, is in front, and then it is not shown.
    return main != nullptr && main->currentScreenId() == ScreenId::Main && main->mainScreen() != nullptr &&
           main->mainScreen()->currentViewId() == ViewId::History;
}

// The meeting calls from here to showScheduledCall share one opener and are dropped while it is
// not set.
void UiFacade::showWaitingRoomForMeeting(base::meetings::ScheduledMeeting* meeting)
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showWaitingRoomForMeeting(meeting);
    }
}

void UiFacade::showMeeting(base::meetings::ScheduledMeeting* meeting)
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showMeeting(meeting);
    }
}

void UiFacade::showWaitingRoomForLink(const base::InvitationInfo& invitation)
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showWaitingRoomForLink(invitation);
    }
}

void UiFacade::showMeetingRequests()
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showMeetingRequests();
    }
}

void UiFacade::showScheduledMeeting(base::meetings::ScheduledMeeting* meeting)
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showScheduledMeeting(meeting);
    }
}

void UiFacade::showStartQuickMeeting()
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showStartQuickMeeting();
    }
}

void UiFacade::showCreateScheduledMeeting()
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showCreateScheduledMeeting();
    }
}

void UiFacade::showMeetingShare(base::meetings::ScheduledMeeting* meeting)
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showMeetingShare(meeting);
    }
}

void UiFacade::showQuickCallInfo(qint64 chatId, const QString& inviteToken)
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showQuickCallInfo(chatId, inviteToken);
    }
}

void UiFacade::showScheduledCall(base::meetings::ScheduledCall* call)
{
    if (m_meetingsOpener) {
        m_meetingsOpener->showScheduledCall(call);
    }
}

void UiFacade::showMessage(const QString& text, const QString& dialogId)
{
    if (MainWindow* main = window()) {
        main->showMessageBox(text, dialogId);
    }
}

void UiFacade::showErrorMessage(const QString& text, const QString& dialogId)
{
    if (MainWindow* main = window()) {
        main->showErrorBox(text, dialogId);
    }
}

void UiFacade::showErrorHappened()
{
    showErrorMessage(tr("Error happened"), QString());
}

void UiFacade::showDialog(QObject* dialog, OutsideClick outsideClick, OtherDialogs otherDialogs)
{
    MainWindow* main = window();
    // The parameter is a plain QObject, so anything that is not a Dialog casts to null here and
    // ends like a dialog without a window.
    auto* content = qobject_cast<Dialog*>(dialog);
    if (main == nullptr || content == nullptr) {
        // Handed over but not shown: nobody else would delete it.
        if (dialog != nullptr) {
            // Deletion waits for the event loop, so a caller that touches the object just after
            // this call does not reach freed memory.
            dialog->deleteLater();
        }
        return;
    }
    main->showDialog(content, outsideClick, otherDialogs);
}

// Shows a yes/no box and runs the action only on its confirmed signal. Without a main window the
// question is not asked and the action does not run, so callers must not count on an answer.
void UiFacade::confirm(const QString& text, std::function<void()> action, bool overLock)
{
    MainWindow* main = window();
    if (main == nullptr) {
        return;
    }
    auto* box = new MessageBox(text, MessageBox::YesNo, false);
    // With the facade as context object, Qt drops the action if the facade is gone before the user
    // answers.
    connect(box, &MessageBox::confirmed, this, std::move(action));
    // overLock has an effect only while the lock screen is current; at other times the box is an
    // ordinary dialog that a click outside closes.
    if (overLock && main->currentScreenId() == ScreenId::Lock) {
        main->showOverLock(box);
    } else {
        main->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void UiFacade::confirmJoinMeeting(const QString& title, std::function<void()> join)
{
    // Only the title is escaped, so its characters are not read as inline commands while the
    // sentence around it stays as translated. A title of Budget gives: Do you want to join meeting
    // 'Budget'?
    confirm(tr("Do you want to join meeting '%0'?").replace(QLatin1String("%0"), escapeCommands(title)),
            std::move(join));
}

void UiFacade::confirmLogout()
{
    // The lock screen's own "Log out" asks over it.
    confirm(
        tr("Do you really want to logout?"),
        [] {
            // Looked up when the user answers, not when the question is put, since the manager may
            // have gone in between.
            if (base::CVAppManager* manager = base::CVAppManager::instance()) {
                manager->logout();
            }
        },
        true);
}

void UiFacade::confirmTurnOffPasscode()
{
    confirm(tr("Do you really want to turn off passcode?"), [this] {
        // Read when the user confirms, so an application object removed or replaced meanwhile is
        // respected.
        if (m_application != nullptr) {
            m_application->removePasscode();
        }
    });
}

void UiFacade::confirmSendLog()
{
    confirm(tr("Do you really want to send application log to %0 team?")
                .replace(QLatin1String("%0"), QCoreApplication::applicationName()),
            [this] {
                if (m_application != nullptr) {
                    m_application->sendLog();
                }
            });
}

void UiFacade::confirmDeleteAccount(bool creatorOfChats, const QString& text)
{
    const QString question =
        creatorOfChats
            ? tr("You're creator of some chats. Do you want to delete account anyway?")
            : tr("Warning! All account information (including messages, photos, groups and channels) will be "
                 "permanently deleted from our system and cannot be undone or recovered. Please make sure "
                 "you "
                 "want to do this before confirming this action. Are you sure you want to continue?");
    // creatorOfChats both picks the question above and goes unchanged to deleteAccount. The text
    // is captured by value because the caller's string may be gone by the time the user answers.
    confirm(question, [creatorOfChats, text] {
        if (base::AccountManager* accounts = base::AccountManager::instance()) {
            accounts->deleteAccount(creatorOfChats, text);
        }
    });
}

void UiFacade::confirmLeaveCommunity(bool creatorOfChats, const QString& text)
{
    const QString question =
        creatorOfChats
            ? tr("You're creator of some chats in this community. Do you want to leave the "
                 "community anyway?")
            : tr("Warning! Leaving community will delete your chats and profile in this community. "
                 "This action can't be undone. Are you sure you want to continue?");
    confirm(question, [creatorOfChats, text] {
        // Read at the moment of the answer, so the community left is the one active then; with
        // none active nothing is sent.
        if (base::Context* context = base::activeContext()) {
            context->apiWrapper()->leaveOrganization(creatorOfChats, text);
        }
    });
}

bool UiFacade::hasPasscode() const
{
    // False without an application object, in line with isLocked().
    return m_application != nullptr && m_application->hasPasscode();
}

void UiFacade::lock()
{
    if (m_application != nullptr) {
        m_application->lock();
    }
}

void UiFacade::showAbout(OutsideClick outsideClick)
{
    MainWindow* main = window();
    // A click on the title bar's logo also ends here, through MainWindow::aboutRequested. Without
    // a factory, or when it returns null, no box appears.
    if (main == nullptr || !m_aboutFactory) {
        return;
    }
    if (Dialog* about = m_aboutFactory()) {
        main->showDialog(about, outsideClick, OtherDialogs::Kept);
    }
}

void UiFacade::showConnectionStateDialog(NetworkService* service)
{
    if (m_dialogsOpener) {
        m_dialogsOpener->showConnectionStateDialog(service);
    }
}

void UiFacade::showPasscodeDialog()
{
    if (m_dialogsOpener) {
        m_dialogsOpener->showPasscodeDialog();
    }
}

void UiFacade::showActiveSessions()
{
    if (m_profileOpener) {
        m_profileOpener->showActiveSessions();
    }
}

void UiFacade::showBlockedUsers()
{
    if (m_profileOpener) {
        m_profileOpener->showBlockedUsers();
    }
}

void UiFacade::showContactInfo(base::CVUser* user)
{
    if (m_profileOpener) {
        m_profileOpener->showContactInfo(user);
    }
}

void UiFacade::showAddContact()
{
    if (m_profileOpener) {
        m_profileOpener->showAddContact();
    }
}

void UiFacade::editProfile()
{
    if (m_profileOpener) {
        m_profileOpener->editProfile();
    }
}

void UiFacade::editUsername()
{
    if (m_profileOpener) {
        m_profileOpener->editUsername();
    }
}

// The handler is moved into the opener. Without one it is dropped and never called, so no caller
// should wait for it.
void UiFacade::requestAccountPassword(std::function<void(const QString&)> onPassword)
{
    if (m_profileOpener) {
        m_profileOpener->requestAccountPassword(std::move(onPassword));
    }
}

void UiFacade::showTwoStepVerification()
{
    if (m_profileOpener) {
        m_profileOpener->showTwoStepVerification();
    }
}

void UiFacade::showChangeAccountPassword()
{
    if (m_profileOpener) {
        m_profileOpener->showChangeAccountPassword();
    }
}

void UiFacade::showLanguageDialog()
{
    if (m_dialogsOpener) {
        m_dialogsOpener->showLanguageDialog();
    }
}

void UiFacade::showNotificationsSettingsDialog(bool accountWide)
{
    if (m_dialogsOpener) {
        m_dialogsOpener->showNotificationsSettingsDialog(accountWide);
    }
}

void UiFacade::showUserStatusPrivacyDialog()
{
    if (m_dialogsOpener) {
        m_dialogsOpener->showUserStatusPrivacyDialog();
    }
}

void UiFacade::showCreateChat()
{
    if (m_creationOpener) {
        m_creationOpener->showCreateChat();
    }
}

void UiFacade::showCreateAnonymousChat()
{
    if (m_creationOpener) {
        m_creationOpener->showCreateAnonymousChat();
    }
}

void UiFacade::showCreateChannel()
{
    if (m_creationOpener) {
        m_creationOpener->showCreateChannel();
    }
}

void UiFacade::showJoinAnonymousChatDialog(base::CVChatPeer* group)
{
    if (m_creationOpener) {
        m_creationOpener->showJoinAnonymousChatDialog(group);
    }
}

void UiFacade::showOrganizationsDialog()
{
    MainWindow* main = window();
    const base::AccountManager* accounts = base::AccountManager::instance();
    // The tests run from left to right, so account() is followed only once it is known not to be
    // null. An account that is not persistent gets no dialog.
    if (main == nullptr || !m_organizationsFactory || accounts == nullptr || accounts->account() == nullptr ||
        !accounts->account()->isPersistent()) {
        return;
    }
    if (Dialog* dialog = m_organizationsFactory()) {
        main->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void UiFacade::showMediaPreview(base::SharedMediaType type, base::CVMediaData* media, base::HistoryItem* item,
                                int galleryIndex)
{
    // The preview window is made on first use and kept for later calls until destroyWindows frees
    // it. If the factory returns null nothing is stored, and the next call tries again.
    if (!m_previewWindow) {
        if (!m_previewFactory) {
            return;
        }
        m_previewWindow.reset(m_previewFactory());
        if (!m_previewWindow) {
            return;
        }
    }
    // Only a preview that is not showing is moved, so an open one stays in place while its content
    // changes. If the main window is on a second monitor that starts at (1920, 0), the preview
    // goes to (1920, 0).
    if (QScreen* target = screen(); target != nullptr && !m_previewWindow->isVisible()) {
        m_previewWindow->move(target->geometry().topLeft());
    }
    // A photo about to be shown large: past the budget the registries let go of their pictures first.
    base::AbstractPhoto::checkMemory();
    m_previewWindow->open(type, media, item, galleryIndex);
}

void UiFacade::showPhotoPreview(base::CVPhotoMedia* photo)
{
    // Shows the photo on its own: it comes with no history item, and -1 is no valid position in a
    // list.
    showMediaPreview(base::SharedMediaType::Photos, photo, nullptr, -1);
}

void UiFacade::setMediaPreviewFactory(AbstractMediaPreview::Factory factory)
{
    // Does not touch a preview window that already exists; the new factory is used once
    // destroyWindows has freed that one.
    m_previewFactory = std::move(factory);
}

} // namespace cvd::gui
