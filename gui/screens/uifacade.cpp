#include "gui/screens/uifacade.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/accountnotificationscontroller.h"
#include "base/manager/accountpasswordsettings.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/manager/usernotificationscontroller.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/inlinecommands.h"
#include "gui/business/businessprofiledialog.h"
#include "gui/business/businessprofileview.h"
#include "gui/calls/callguicontroller.h"
#include "gui/calls/meetingwaitingroomscreen.h"
#include "gui/creation/createanonymouschatdialog.h"
#include "gui/creation/createchanneldialog.h"
#include "gui/creation/createchatdialog.h"
#include "gui/creation/joinanonymouschatdialog.h"
#include "gui/dialogs/activesessionsdialog.h"
#include "gui/dialogs/changeemailpassworddialog.h"
#include "gui/dialogs/connectionstatedialog.h"
#include "gui/dialogs/languagedialog.h"
#include "gui/dialogs/notificationssettingsdialog.h"
#include "gui/dialogs/passcodedialog.h"
#include "gui/dialogs/profile/blockedusersdialog.h"
#include "gui/dialogs/profile/contactinfodialog.h"
#include "gui/dialogs/profile/edituserinfodialog.h"
#include "gui/dialogs/profile/editusernamedialog.h"
#include "gui/dialogs/twostep/enabletwostepverificationdialog.h"
#include "gui/dialogs/twostep/twoauthdialog.h"
#include "gui/dialogs/twostep/twoauthpassworddialog.h"
#include "gui/dialogs/userstatusprivacydialog.h"
#include "gui/history/items/mediatrack.h"
#include "gui/meetings/createscheduledmeetingdialog.h"
#include "gui/meetings/meetingsharedialog.h"
#include "gui/meetings/quickcallinfodialog.h"
#include "gui/meetings/startquickmeetingdialog.h"
#include "gui/screens/abstractscreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/pages/meetingspage.h"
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

constexpr qint32 BusinessAccountType = 1;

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

UiFacade::UiFacade()
    : m_callGui(std::make_unique<CallGuiController>(*this))
{
    connect(m_callGui.get(), &CallGuiController::callGuiModeChanged, this, &UiFacade::callGuiModeChanged);
    connect(m_callGui.get(), &CallGuiController::conferenceInvitationChanged, this,
            &UiFacade::conferenceInvitationChanged);
}

UiFacade::~UiFacade() = default;

MainWindow* UiFacade::window() const
{
    return qobject_cast<MainWindow*>(m_mainWindow.data());
}

bool UiFacade::isLocked() const
{
    return m_application != nullptr && m_application->isLocked();
}

bool UiFacade::createMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    if (window->winId() == 0) {
        log(nullptr, LogLevel::Critical, 0, "failed to create main window instance");
        return false;
    }
    window->attachNativeHandle(appIcon(), guiStyle().scale());
    connect(window.get(), &MainWindow::stateChanged, this, &UiFacade::mainWndStateChanged);
    connect(window.get(), &MainWindow::aboutRequested, this, &UiFacade::showAbout);
    m_mainWindow = window.get();
    m_ownedWindow = std::move(window);
    m_frameReady = false;
    m_callGui->createHighlightWindow();
    return true;
}

void UiFacade::showMainWindow()
{
    MainWindow* main = window();
    if (main == nullptr || m_frameReady) {
        if (m_mainWindow) {
            m_mainWindow->show();
        }
        return;
    }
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
    m_mainWindow = nullptr;
    m_ownedWindow.reset();
}

void UiFacade::setMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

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
    return m_mainWindow && m_mainWindow->windowHandle() != nullptr ? m_mainWindow->winId() : 0;
}

int UiFacade::mainWindowLayoutMode() const
{
    const MainWindow* main = window();
    return main != nullptr ? main->layoutMode() : 0;
}

bool UiFacade::isMainWindowHidden() const
{
    return m_mainWindow && (m_mainWindow->isHidden() || m_mainWindow->isMinimized());
}

bool UiFacade::isMainWindowActive() const
{
    return m_mainWindow && QApplication::activeWindow() != nullptr && !isMainWindowHidden();
}

void UiFacade::showScreen(ScreenId id)
{
    MainWindow* main = window();
    if (main == nullptr || (isLocked() && id != ScreenId::Lock)) {
        return;
    }
    main->switchToScreen(id);
}

void UiFacade::showPeerHistory(base::CVPeerData* peer)
{
    if (peer == nullptr) {
        log(nullptr, LogLevel::Warn, 0, "showPeerHistory() null peer");
        return;
    }
    base::CVAppManager* manager = base::CVAppManager::instance();
    base::Context* context = peer->context();
    if (manager == nullptr || context == nullptr) {
        return;
    }
    if (!base::isActiveContext(context)) {
        manager->activateContext(peer->organizationId(), peer->peerId(), true);
        return;
    }
    showScreen(ScreenId::Main);
    context->setCurrentPeer(peer->peerId(), true);
    if (MainWindow* main = window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showHistory(peer);
    }
}

void UiFacade::showHistoryAt(base::CVPeerData* peer, qint32 messageId)
{
    if (peer == nullptr || peer->context() == nullptr || !base::isActiveContext(peer->context())) {
        showPeerHistory(peer);
        return;
    }
    showScreen(ScreenId::Main);
    if (MainWindow* main = window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showHistoryAt(peer->peerId(), messageId);
        return;
    }
    peer->context()->setCurrentPeer(peer->peerId(), true);
}

void UiFacade::showMediaOverview(int kind, base::CVPeerData* peer)
{
    showScreen(ScreenId::Main);
    if (MainWindow* main = window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showMediaOverview(peer, kind);
    }
}

void UiFacade::showSharedMedia(int kind, base::CVPeerData* peer)
{
    if (peer == nullptr || isLocked()) {
        return;
    }
    showMediaOverview(kind, peer);
}

void UiFacade::showAudioPlayer(const QSharedPointer<mmedia::MediaTrackBase>& track)
{
    MainWindow* main = window();
    const auto played = qSharedPointerDynamicCast<mmedia::MediaTrack>(track);
    if (main != nullptr && played && main->currentScreenId() == ScreenId::Main &&
        main->mainScreen() != nullptr) {
        main->mainScreen()->showAudioPlayer(played);
    }
}

int UiFacade::mediaOverviewKind() const
{
    const MainWindow* main = window();
    return main != nullptr && main->mainScreen() != nullptr ? main->mainScreen()->visibleMediaOverviewKind()
                                                            : 0;
}

void UiFacade::showPeerInfo(base::CVPeerData* peer, bool reset)
{
    if (peer == nullptr) {
        log(nullptr, LogLevel::Warn, 0, "showPeerInfo() null peer");
        return;
    }
    base::CVAppManager* manager = base::CVAppManager::instance();
    base::Context* context = peer->context();
    if (manager == nullptr || context == nullptr) {
        return;
    }
    if (!base::isActiveContext(context)) {
        manager->activateContext(peer->organizationId(), peer->peerId(), false);
        return;
    }
    showScreen(ScreenId::Main);
    if (MainWindow* main = window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showProfile(peer, reset);
    }
}

void UiFacade::showBusinessProfile(base::CVUser* user)
{
    base::AccountManager* accounts = base::AccountManager::instance();
    const base::Account* account = accounts != nullptr ? accounts->account() : nullptr;
    if (user == nullptr || account == nullptr || !account->canUseBusinessProfiles() ||
        !base::isActiveContext(user->context())) {
        return;
    }
    if (config::hasFeature(config::Feature::BusinessProfileView) &&
        user->accountType() == BusinessAccountType) {
        showBusinessProfileView([user](BusinessProfileView* view) { view->showUser(user); });
        return;
    }
    showScreen(ScreenId::Main);
    if (user->businessProfile()) {
        showDialog(new BusinessProfileDialog(user), 1, 0);
    }
}

void UiFacade::showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user)
{
    if (user != nullptr && config::hasFeature(config::Feature::BusinessProfileView) &&
        user->context() != nullptr && user->context() == base::activeContext() &&
        user->accountType() == BusinessAccountType) {
        showBusinessProfileView([user](BusinessProfileView* view) { view->showAnonymousUser(user); });
    }
}

void UiFacade::showBusinessProfileView(const std::function<void(BusinessProfileView*)>& show)
{
    if (isLocked()) {
        return;
    }
    showScreen(ScreenId::Main);
    MainWindow* main = window();
    MainScreen* screen = main != nullptr ? main->mainScreen() : nullptr;
    if (BusinessProfileView* view = screen != nullptr ? screen->businessProfileView() : nullptr) {
        show(view);
        screen->showView(ViewId::BusinessProfile, false, true);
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
    if (auto* screen = qobject_cast<MainScreen*>(main->screen(ScreenId::Main))) {
        screen->setCurrentPage(pageId);
        main->switchToScreen(ScreenId::Main);
    }
}

bool UiFacade::isHistoryShown() const
{
    const MainWindow* main = window();
    return main != nullptr && main->currentScreenId() == ScreenId::Main && main->mainScreen() != nullptr &&
           main->mainScreen()->currentViewId() == ViewId::History;
}

void UiFacade::showWaitingRoomForMeeting(base::meetings::ScheduledMeeting* meeting)
{
    MainWindow* main = window();
    if (main == nullptr || meeting == nullptr || isLocked()) {
        return;
    }
    if (auto* room = qobject_cast<MeetingWaitingRoomScreen*>(main->waitingRoomScreen())) {
        room->showMeeting(meeting);
        main->switchToScreen(ScreenId::WaitingRoom);
    }
}

void UiFacade::showMeeting(base::meetings::ScheduledMeeting* meeting)
{
    if (meeting == nullptr) {
        return;
    }
    if (!meeting->hasChat()) {
        showWaitingRoomForMeeting(meeting);
        return;
    }
    if (base::CVChat* chat = meeting->chat()) {
        showPeerHistory(chat);
        return;
    }
    if (base::Context* context = meeting->context()) {
        context->apiWrapper()->loadChat(qint32(meeting->chatId()), [this](base::CVChat* loaded) {
            if (loaded != nullptr) {
                showPeerHistory(loaded);
            }
        });
    }
}

void UiFacade::showWaitingRoomForLink(const base::InvitationInfo& invitation)
{
    MainWindow* main = window();
    if (main == nullptr || isLocked()) {
        return;
    }
    if (auto* room = qobject_cast<MeetingWaitingRoomScreen*>(main->waitingRoomScreen())) {
        room->showInvitation(invitation);
        main->switchToScreen(ScreenId::WaitingRoom);
    }
}

bool UiFacade::meetingsAvailable() const
{
    const base::AccountManager* accounts = base::AccountManager::instance();
    return window() != nullptr && accounts != nullptr && accounts->account() != nullptr &&
           accounts->account()->canUseMeetings();
}

void UiFacade::openMeetingsPage(int tab)
{
    MainWindow* main = window();
    if (!meetingsAvailable()) {
        return;
    }
    activateMainWindow();
    if (auto* screen = qobject_cast<MainScreen*>(main->screen(ScreenId::Main))) {
        screen->openMeetingsPage(tab);
    }
    showScreen(ScreenId::Main);
}

void UiFacade::showMeetingRequests()
{
    openMeetingsPage(PageMeetings::InvitationsTab);
}

void UiFacade::showScheduledMeeting(base::meetings::ScheduledMeeting* meeting)
{
    if (meeting == nullptr) {
        return;
    }
    openMeetingsPage(meeting->isPendingRequest() ? PageMeetings::InvitationsTab
                     : meeting->hasChat()        ? PageMeetings::PreviousTab
                                                 : PageMeetings::UpcomingTab);
}

void UiFacade::showStartQuickMeeting()
{
    if (window() != nullptr && base::activeContext() != nullptr) {
        showDialog(new StartQuickMeetingDialog(), 1, 0);
    }
}

void UiFacade::showCreateScheduledMeeting()
{
    if (base::Context* context = base::activeContext(); context != nullptr && window() != nullptr) {
        showDialog(new CreateScheduledMeetingDialog(context), 1, 0);
    }
}

void UiFacade::showMeetingShare(base::meetings::ScheduledMeeting* meeting)
{
    if (meeting != nullptr && meetingsAvailable()) {
        showDialog(new MeetingShareDialog(meeting), 1, 0);
    }
}

void UiFacade::showQuickCallInfo(qint64 chatId, const QString& inviteToken)
{
    if (base::Context* context = base::activeContext(); context != nullptr && meetingsAvailable()) {
        showDialog(new QuickCallInfoDialog(context, chatId, inviteToken), 1, 0);
    }
}

void UiFacade::showScheduledCall(base::meetings::ScheduledCall* call)
{
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (call == nullptr || manager == nullptr) {
        return;
    }
    manager->activateContext(call->organizationId(), base::PeerId(), false);
    activateMainWindow();
    showPeerInfo(call->peer(), false);
    if (MainWindow* main = window()) {
        if (auto* screen = qobject_cast<MainScreen*>(main->screen(ScreenId::Main))) {
            screen->openCallsPage();
        }
    }
    showScreen(ScreenId::Main);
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

void UiFacade::showDialog(QObject* dialog, int closeOnOutsideClick, int replaceAll)
{
    MainWindow* main = window();
    auto* content = qobject_cast<Dialog*>(dialog);
    if (main == nullptr || content == nullptr) {
        // Handed over but not shown: nobody else would delete it.
        if (dialog != nullptr) {
            dialog->deleteLater();
        }
        return;
    }
    main->showDialog(content, closeOnOutsideClick != 0, replaceAll != 0);
}

void UiFacade::confirm(const QString& text, std::function<void()> action, bool overLock)
{
    MainWindow* main = window();
    if (main == nullptr) {
        return;
    }
    auto* box = new MessageBox(text, MessageBox::YesNo, false);
    connect(box, &MessageBox::confirmed, this, std::move(action));
    if (overLock && main->currentScreenId() == ScreenId::Lock) {
        main->showOverLock(box);
    } else {
        main->showDialog(box, true, false);
    }
}

void UiFacade::confirmJoinMeeting(const QString& title, std::function<void()> join)
{
    confirm(tr("Do you want to join meeting '%0'?").replace(QLatin1String("%0"), escapeCommands(title)),
            std::move(join));
}

void UiFacade::confirmLogout()
{
    // The lock screen's own "Log out" asks over it.
    confirm(
        tr("Do you really want to logout?"),
        [] {
            if (base::CVAppManager* manager = base::CVAppManager::instance()) {
                manager->logout();
            }
        },
        true);
}

void UiFacade::confirmTurnOffPasscode()
{
    confirm(tr("Do you really want to turn off passcode?"), [this] {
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
        if (base::Context* context = base::activeContext()) {
            context->apiWrapper()->leaveOrganization(creatorOfChats, text);
        }
    });
}

bool UiFacade::hasPasscode() const
{
    return m_application != nullptr && m_application->hasPasscode();
}

void UiFacade::lock()
{
    if (m_application != nullptr) {
        m_application->lock();
    }
}

void UiFacade::showAbout(bool closeOnOutsideClick)
{
    MainWindow* main = window();
    if (main == nullptr || !m_aboutFactory) {
        return;
    }
    if (Dialog* about = m_aboutFactory()) {
        main->showDialog(about, closeOnOutsideClick, false);
    }
}

void UiFacade::showConnectionStateDialog(NetworkService* service)
{
    if (MainWindow* main = window(); main != nullptr && service != nullptr) {
        main->showDialog(new ConnectionStateDialog(service), false, false);
    }
}

void UiFacade::showPasscodeDialog()
{
    if (MainWindow* main = window(); main != nullptr && m_application != nullptr) {
        main->showDialog(new PasscodeDialog(m_application), true, false);
    }
}

void UiFacade::showActiveSessions()
{
    if (MainWindow* main = window()) {
        main->showDialog(new ActiveSessionsDialog(), true, false);
    }
}

void UiFacade::showBlockedUsers()
{
    if (MainWindow* main = window(); main != nullptr && base::activeContext() != nullptr) {
        main->showDialog(new BlockedUsersDialog(), true, false);
    }
}

void UiFacade::showContactInfo(base::CVUser* user)
{
    MainWindow* main = window();
    if (main == nullptr || user == nullptr) {
        return;
    }
    int mode = ContactInfoDialog::AddKnownUser;
    if (user->isContact()) {
        mode = ContactInfoDialog::EditContact;
    } else if (!user->phone().isEmpty() || !user->email().isEmpty()) {
        mode = ContactInfoDialog::AddByPhoneOrEmail;
    }
    main->showDialog(new ContactInfoDialog(mode, quint64(user->peerId().id), user->firstName(),
                                           user->lastName(), user->phone(), user->email()),
                     true, false);
}

void UiFacade::showAddContact()
{
    if (MainWindow* main = window(); main != nullptr && base::activeContext() != nullptr) {
        main->showDialog(new ContactInfoDialog(ContactInfoDialog::AddByPhoneOrEmail, 0, QString(), QString(),
                                               QString(), QString()),
                         true, false);
    }
}

void UiFacade::editProfile()
{
    base::Context* context = base::activeContext();
    base::CVUser* self = context != nullptr ? context->model()->selfUser() : nullptr;
    if (MainWindow* main = window(); main != nullptr && self != nullptr) {
        main->showDialog(new EditUserInfoDialog(self), true, false);
    }
}

void UiFacade::editUsername()
{
    base::Context* context = base::activeContext();
    const base::CVUser* self = context != nullptr ? context->model()->selfUser() : nullptr;
    if (MainWindow* main = window(); main != nullptr && self != nullptr) {
        main->showDialog(new EditUsernameDialog(self->alias()), true, false);
    }
}

void UiFacade::requestAccountPassword(std::function<void(const QString&)> onPassword)
{
    base::AccountManager* accounts = base::AccountManager::instance();
    if (accounts == nullptr || window() == nullptr) {
        return;
    }
    accounts->getPasswordSettings(
        [this, onPassword](const base::AccountPasswordSettings& settings) {
            showDialog(new TwoAuthPasswordDialog(settings, onPassword), 1, 0);
        },
        [this] { showErrorHappened(); });
}

void UiFacade::showTwoStepVerification()
{
    base::AccountManager* accounts = base::AccountManager::instance();
    if (accounts == nullptr || window() == nullptr) {
        return;
    }
    accounts->getPasswordSettings(
        [this](const base::AccountPasswordSettings& settings) {
            if (!settings.emailConfirmed()) {
                showDialog(new TwoAuthDialog(settings, QString()), 1, 0);
                return;
            }
            requestAccountPassword([this, settings](const QString& password) {
                base::AccountManager* manager = base::AccountManager::instance();
                if (manager == nullptr) {
                    return;
                }
                manager->verifyPassword(
                    password,
                    [this, settings, password] { showDialog(new TwoAuthDialog(settings, password), 1, 0); },
                    [this] { showMessage(tr("Incorrect Password"), QString()); });
            });
        },
        [this] { showDialog(new EnableTwoStepVerificationDialog(), 1, 0); });
}

void UiFacade::showChangeAccountPassword()
{
    showDialog(new ChangeEmailPasswordDialog(), 1, 0);
}

void UiFacade::showLanguageDialog()
{
    showDialog(new LanguageDialog(), 1, 0);
}

void UiFacade::showNotificationsSettingsDialog(bool accountWide)
{
    if (window() == nullptr) {
        return;
    }
    if (accountWide) {
        base::AccountManager* accounts = base::AccountManager::instance();
        base::Account* account = accounts != nullptr ? accounts->account() : nullptr;
        if (account == nullptr || !account->isPersistent()) {
            return;
        }
        showDialog(new NotificationsSettingsDialog(account->asPersistent()->notifySettings(),
                                                   std::make_unique<base::AccountNotificationsController>()),
                   1, 0);
        return;
    }
    if (base::Context* context = base::activeContext()) {
        showDialog(
            new NotificationsSettingsDialog(&context->model()->notificationsSettings(),
                                            std::make_unique<base::UserNotificationsController>(context)),
            1, 0);
    }
}

void UiFacade::showUserStatusPrivacyDialog()
{
    if (window() != nullptr && base::activeContext() != nullptr) {
        showDialog(new UserStatusPrivacyDialog(), 1, 0);
    }
}

void UiFacade::showCreateChat()
{
    if (window() != nullptr && base::activeContext() != nullptr) {
        showDialog(new CreateChatDialog(), 1, 0);
    }
}

void UiFacade::showCreateAnonymousChat()
{
    if (window() != nullptr && base::activeContext() != nullptr) {
        showDialog(new CreateAnonymousChatDialog(), 1, 0);
    }
}

void UiFacade::showCreateChannel()
{
    if (window() != nullptr && base::activeContext() != nullptr) {
        showDialog(new CreateChannelDialog(), 1, 0);
    }
}

void UiFacade::showJoinAnonymousChatDialog(base::CVChatPeer* group)
{
    if (window() != nullptr && base::activeContext() != nullptr && group != nullptr) {
        showDialog(new JoinAnonymousChatDialog(group), 1, 0);
    }
}

void UiFacade::showOrganizationsDialog()
{
    MainWindow* main = window();
    const base::AccountManager* accounts = base::AccountManager::instance();
    if (main == nullptr || !m_organizationsFactory || accounts == nullptr || accounts->account() == nullptr ||
        !accounts->account()->isPersistent()) {
        return;
    }
    if (Dialog* dialog = m_organizationsFactory()) {
        main->showDialog(dialog, true, false);
    }
}

void UiFacade::showMediaPreview(int type, base::CVMediaData* media, base::HistoryItem* item, int galleryIndex)
{
    if (!m_previewWindow) {
        if (!m_previewFactory) {
            return;
        }
        m_previewWindow.reset(m_previewFactory());
        if (!m_previewWindow) {
            return;
        }
    }
    if (QScreen* target = screen(); target != nullptr && !m_previewWindow->isVisible()) {
        m_previewWindow->move(target->geometry().topLeft());
    }
    // A photo about to be shown large: past the budget the registries let go of their pictures first.
    base::AbstractPhoto::checkMemory();
    m_previewWindow->open(type, media, item, galleryIndex);
}

void UiFacade::showPhotoPreview(base::CVPhotoMedia* photo)
{
    showMediaPreview(0, photo, nullptr, -1);
}

void UiFacade::setMediaPreviewFactory(AbstractMediaPreview::Factory factory)
{
    m_previewFactory = std::move(factory);
}

} // namespace cvd::gui
