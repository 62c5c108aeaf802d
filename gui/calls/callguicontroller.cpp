/*
 * Decides where the current call shows and moves the interface there. Call states, the main
 * window's state and invitations lead to a CallGuiMode, which setCallGuiMode() puts into effect:
 * it retires the old call window, closes the call dialog, switches the screen and announces the
 * mode. An invitation is kept as ids that are looked up again on each use, and it enters Window
 * mode without going through setCallGuiMode(). The chat that the call screen takes over waits in
 * m_chatBeforeCall until restoreChatBeforeCall() collects it. The whiteboard and the diagnostic
 * window are made on demand and do not depend on the mode.
 */
#include "gui/calls/callguicontroller.h"

#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/joinableconferencecall.h"
#include "gui/calls/calldiagnosticwindow.h"
#include "gui/calls/calldialog.h"
#include "gui/calls/callwindow.h"
#include "gui/calls/dialogs/callratingdialog.h"
#include "gui/calls/dialogs/callssettingsdialog.h"
#include "gui/calls/dialogs/phonedevicesdialog.h"
#include "gui/calls/screensharinghighlightwindow.h"
#include "gui/drawing/whiteboardwindow.h"
#include "gui/history/historyview.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/player.h"

#include <QGuiApplication>
#include <QScreen>

namespace cvd::gui {

CallGuiController::CallGuiController(UiFacade& facade)
    : m_facade(facade)
{}

// Defined here and not in the header because the unique_ptr members need the complete window types
// to delete them, and the header only declares those types.
CallGuiController::~CallGuiController() = default;

// Null when the facade has no main window or when it is of another type, so callers test the
// result before using it.
MainWindow* CallGuiController::window() const
{
    return qobject_cast<MainWindow*>(m_facade.mainWindow());
}

void CallGuiController::createHighlightWindow()
{
    if (!m_highlightWindow) {
        m_highlightWindow = std::make_unique<ScreensharingHighlightWindow>();
    }
}

void CallGuiController::closeWhiteboard()
{
    if (m_whiteboard) {
        // The window is closed but stays owned here, so a later showWhiteboard() uses the same one
        // again.
        m_whiteboard->close();
    }
}

void CallGuiController::destroyWindows()
{
    // Resetting leaves null pointers, so a second call does nothing and the hide, close and query
    // methods still work afterwards. The mode and the call dialog are not touched.
    m_callWindow.reset();
    m_highlightWindow.reset();
    m_whiteboard.reset();
    m_callDiagnosticWindow.reset();
}

void CallGuiController::showCallDiagnosticWindow()
{
    if (!m_callDiagnosticWindow) {
        m_callDiagnosticWindow = std::make_unique<CallDiagnosticWindow>();
    }
    m_callDiagnosticWindow->show();
    m_callDiagnosticWindow->raise();
    m_callDiagnosticWindow->activateWindow();
}

void CallGuiController::showWhiteboard(bool centre)
{
    if (!m_whiteboard) {
        m_whiteboard = std::make_unique<WhiteboardWindow>();
    }
    if (centre) {
        const QScreen* target = m_facade.screen();
        const QRect area = target != nullptr ? target->geometry() : QRect();
        if (area.isValid()) {
            // On a screen of 1920 x 1080 this gives 1344 x 756, which is then moved to the
            // screen's centre. Without centre the window keeps the geometry it had.
            QRect placed(0, 0, int(area.width() * 0.7), int(area.height() * 0.7));
            placed.moveCenter(area.center());
            m_whiteboard->setGeometry(placed);
        } else {
            m_whiteboard->setGeometry(0, 0, 400, 300);
        }
    }
    m_whiteboard->raise();
    m_whiteboard->show();
}

void CallGuiController::hideWhiteboard()
{
    if (m_whiteboard) {
        m_whiteboard->hide();
    }
}

bool CallGuiController::isWhiteboardVisible() const
{
    return m_whiteboard && m_whiteboard->isVisible();
}

qint64 CallGuiController::whiteboardWindowId() const
{
    // In Qt, winId() gives a widget a native window if it has none yet, so asking for the id can
    // create one even before the whiteboard is shown.
    return m_whiteboard ? qint64(m_whiteboard->winId()) : 0;
}

void CallGuiController::showCallScreen(const base::JoinableConferenceCall& call)
{
    MainWindow* main = window();
    calls::CallsManager* manager = calls::CallsManager::instance();
    // A running call stays as it is: another conference is joined once it has ended.
    if (main == nullptr || m_facade.isLocked() || call.call == nullptr || manager == nullptr ||
        manager->currentCall().state() != CallStates::INACTIVE) {
        return;
    }
    // This has to come before the call screen opens: closing an invitation goes to Hidden mode,
    // which switches the main window back to the main screen.
    closeConferenceInvitation();
    auto* screen = qobject_cast<CallScreen*>(main->screen(ScreenId::Call));
    if (screen == nullptr) {
        return;
    }
    // The call is only prepared: the user joins it from the join page.
    manager->prepareConferenceJoin(call.call);
    screen->showJoin(call);
    // The screen is opened directly through the facade; m_callGuiMode stays as it is until a call
    // state or updateCallGuiMode() changes it.
    m_facade.showScreen(ScreenId::Call);
    m_facade.activateMainWindow();
}

base::ConferenceCall* CallGuiController::conferenceInvitation() const
{
    if (m_invitationCallId == 0) {
        return nullptr;
    }
    const base::Context* context = base::findContext(qint32(m_invitationOrganization));
    base::ConferenceCall* call = context != nullptr && context->model() != nullptr
                                     ? context->model()->conferenceCall(m_invitationPeer)
                                     : nullptr;
    // The peer may by now have a different conference call than the one announced. Comparing the
    // ids keeps the old invitation from passing on to the new call.
    return call != nullptr && call->callId() == m_invitationCallId ? call : nullptr;
}

void CallGuiController::showConferenceInvitation(base::ConferenceCall* call, bool ring)
{
    // The pending invitation is tested through the lookup, not the stored id, so ids left by a
    // call that has gone do not block a new invitation.
    if (call == nullptr || m_facade.isLocked() || conferenceInvitation() != nullptr ||
        m_callGuiMode != CallGuiMode::Hidden) {
        return;
    }
    const base::OrgPeerId address = call->orgPeerId();
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        manager->activateContext(qint32(address.organizationId), address.peerId, true);
    }
    // All three ids are stored before the signal, so a listener that calls conferenceInvitation()
    // already gets this call.
    m_invitationOrganization = address.organizationId;
    m_invitationPeer = address.peerId;
    m_invitationCallId = call->callId();
    emit conferenceInvitationChanged();
    // The calls manager prepares the record for the join preview.
    if (calls::CallControl* control = calls::CallControl::instance()) {
        control->prepareConferenceJoin(call);
    }
    m_previousCallGuiMode = m_callGuiMode;
    if (ring) {
        mmedia::Player::instance()->playSound(mmedia::Player::RingTone, true);
    }
    // The mode is set directly, not through setCallGuiMode(), so the main window keeps its screen
    // and callGuiModeChanged() is not emitted. Leaving the mode later does go through
    // setCallGuiMode().
    m_callGuiMode = CallGuiMode::Window;
    showCallWindow(CallGuiMode::Window);
}

void CallGuiController::closeConferenceInvitation()
{
    // Tests the stored id, not the lookup, so an invitation whose call has gone is still cleared
    // and its ring tone stopped.
    if (m_invitationCallId == 0) {
        return;
    }
    // The ids are cleared before the signal and the mode change, so anything that reacts to them
    // finds no invitation and a nested call returns at once.
    m_invitationCallId = 0;
    m_invitationPeer = base::PeerId();
    m_invitationOrganization = 0;
    emit conferenceInvitationChanged();
    setCallGuiMode(CallGuiMode::Hidden);
    mmedia::Player::instance()->stopSound(mmedia::Player::RingTone);
    mmedia::Player::instance()->playSound(mmedia::Player::NewMessage, false);
}

void CallGuiController::showCallWindow(CallGuiMode mode)
{
    // The window is built for one mode. setCallGuiMode() gives up the old window before it comes
    // here, so a change of mode gets a new one.
    if (!m_callWindow) {
        m_callWindow = std::make_unique<CallWindow>(mode);
    }
    m_callWindow->activate();
    m_callWindow->show();
    const calls::CallsManager* manager = calls::CallsManager::instance();
    const bool connecting = manager != nullptr && manager->currentCall().isConnecting();
    if ((mode == CallGuiMode::Window || mode == CallGuiMode::SharingStrip) && !connecting) {
        // In the corner of the program's own window where it shows, else of the screen: programs
        // side by side each ring over their own window.
        const QScreen* screen =
            m_facade.screen() != nullptr ? m_facade.screen() : QGuiApplication::primaryScreen();
        QRect area = screen != nullptr ? screen->geometry() : QRect();
        const QWidget* main = m_facade.mainWindow();
        if (mode == CallGuiMode::Window && main != nullptr && main->isVisible() && !main->isMinimized()) {
            area = main->frameGeometry();
        }
        // Example with px(8) equal to 8: in an area at 0, 0 that is 1920 wide, a window 300 wide
        // goes to x = 1920 - 8 - 300 = 1612 and y = 8.
        m_callWindow->move(area.x() + area.width() - px(8) - m_callWindow->width(), area.y() + px(8));
    }
}

void CallGuiController::closeCallDialog()
{
    if (Dialog* dialog = m_callDialog) {
        // The member is cleared first, so a call that comes back here while the dialog is
        // finishing finds nothing left to close. A dialog without a holder is in no dialog layer
        // and is deleted directly.
        m_callDialog = nullptr;
        if (dialog->holder() != nullptr) {
            dialog->finish();
        } else {
            delete dialog;
        }
    }
}

void CallGuiController::updateCallGuiMode()
{
    const calls::CallsManager* manager = calls::CallsManager::instance();
    const bool noCall = manager == nullptr || !manager->currentCall().isValid() ||
                        manager->currentCall().state() == CallStates::INACTIVE;
    // A pending invitation counts as a reason to keep the interface open, although no call is
    // running yet.
    if (noCall && conferenceInvitation() == nullptr) {
        setCallGuiMode(CallGuiMode::Hidden);
        return;
    }
    if (manager == nullptr) {
        return;
    }
    const calls::CallEntity& call = manager->currentCall();
    // A quick call is multi-party but no conference: it takes the call screen only once active.
    const bool conference = call.isMultiparty() && !call.hasFlag(calls::CallEntity::QuickCall);
    // True for a one-to-one call in any state and for a quick call that is not active yet. An
    // active one-to-one call in Screen mode thus moves to Window, while in FullScreen it stays
    // where it is.
    if (!conference && (!call.isMultiparty() || !call.isActive())) {
        // Full screen and the sharing strip are this call's windows too; hiding the main window for
        // them must not turn them back into the floating window.
        const bool ownWindow =
            call.isActive() &&
            (m_callGuiMode == CallGuiMode::FullScreen ||
             (m_callGuiMode == CallGuiMode::SharingStrip && !call.desktopCaptureSource().isNone()));
        if (!ownWindow) {
            setCallGuiMode(CallGuiMode::Window);
        }
    } else if (m_facade.mainWindow() == nullptr || !m_facade.isMainWindowHidden()) {
        setCallGuiMode(CallGuiMode::Screen);
    } else if (m_callGuiMode != CallGuiMode::Window && m_callGuiMode != CallGuiMode::SharingStrip &&
               m_callGuiMode != CallGuiMode::FullScreen) {
        // Reached from Hidden, Screen or Dialog while the main window is hidden. A call that
        // already has a window of its own keeps it, and a running desktop capture selects the
        // strip.
        setCallGuiMode(call.desktopCaptureSource().isNone() ? CallGuiMode::Window
                                                            : CallGuiMode::SharingStrip);
    }
}

void CallGuiController::onCallStateChanged(CallStates state)
{
    mmedia::Player* player = mmedia::Player::instance();
    const calls::CallsManager* manager = calls::CallsManager::instance();
    switch (state) {
    case CallStates::INACTIVE:
        player->stopSound(mmedia::Player::CallReconnecting);
        player->stopSound(mmedia::Player::RingTone);
        setCallGuiMode(CallGuiMode::Hidden);
        break;
    case CallStates::CONNECTING:
        // Closing the invitation stops the ring tone and goes to Hidden mode, so it must come
        // before this call's own ring tone and mode are set.
        closeConferenceInvitation();
        player->pause();
        player->playSound(mmedia::Player::RingTone, true);
        setCallGuiMode(manager != nullptr && manager->currentCall().isMultiparty() ? CallGuiMode::Screen
                                                                                   : CallGuiMode::Window);
        break;
    case CallStates::PREACTIVE:
    case CallStates::ACTIVE: {
        player->stopSound(mmedia::Player::CallReconnecting);
        player->stopSound(mmedia::Player::RingTone);
        const QWidget* main = m_facade.mainWindow();
        const bool hiddenNotMinimized = main != nullptr && main->isHidden() && !main->isMinimized();
        // A minimized main window still counts as present and gets the call screen.
        // setCallGuiMode() may turn Screen into Window when the call belongs to another
        // organization.
        setCallGuiMode(hiddenNotMinimized ? CallGuiMode::Window : CallGuiMode::Screen);
        break;
    }
    case CallStates::RECONNECTING:
        // PREACTIVE, ACTIVE, INACTIVE, ERROR and DISCONNECTING each stop this sound; the interface
        // itself stays as it is while reconnecting.
        player->playSoundDelayed(mmedia::Player::CallReconnecting, 3000);
        break;
    case CallStates::ERROR:
    case CallStates::DISCONNECTING:
        // The mode is left alone here, so the call interface stays up until INACTIVE arrives and
        // hides it.
        player->stopSound(mmedia::Player::CallReconnecting);
        player->stopSound(mmedia::Player::RingTone);
        player->playSound(mmedia::Player::CallDisconnect, false);
        break;
    default:
        break;
    }
}

void CallGuiController::setCallGuiMode(CallGuiMode mode)
{
    // Closing the call interface is never refused.
    if (m_facade.isLocked() && mode != CallGuiMode::Hidden) {
        return;
    }
    if (mode == CallGuiMode::Screen) {
        const calls::CallsManager* manager = calls::CallsManager::instance();
        const base::Context* active = base::activeContext();
        const qint64 activeId = active != nullptr ? active->organizationId() : 0;
        // This runs before the test for an unchanged mode: asking for Screen for another
        // organization's call that is already in Window mode becomes Window and ends there,
        // without rebuilding the window. Without an active context the id compared is 0.
        if (manager != nullptr && manager->currentCall().organizationId() != activeId) {
            mode = CallGuiMode::Window;
        }
    }
    if (mode == m_callGuiMode) {
        return;
    }
    // Both modes are stored before any window is closed or screen switched, so code those steps
    // set off reads the new mode, and a repeated request for it returns above.
    m_previousCallGuiMode = m_callGuiMode;
    m_callGuiMode = mode;
    if (m_callWindow) {
        // The change may come from the window itself (its menu, a button, its closing): it is
        // deleted once that event has returned.
        CallWindow* retired = m_callWindow.release();
        retired->deactivate();
        retired->deleteLater();
    }
    if (mode != CallGuiMode::Dialog) {
        closeCallDialog();
    }
    MainWindow* main = window();
    switch (mode) {
    case CallGuiMode::Hidden:
        if (m_highlightWindow) {
            m_highlightWindow->setHighlighted(false);
        }
        // The placeholder screen is left in place: ending a call must not bring up the main screen
        // over it.
        if (main != nullptr && main->currentScreenId() != ScreenId::Placeholder) {
            m_facade.showScreen(ScreenId::Main);
            restoreChatBeforeCall();
            m_facade.activateMainWindow();
        }
        break;
    case CallGuiMode::Screen:
        if (MainScreen* screen = main != nullptr ? main->mainScreen() : nullptr) {
            // The chat moves to the call screen's panel: its draft is kept and the view lets go.
            if (auto* history = qobject_cast<HistoryView*>(screen->view(ViewId::History))) {
                history->updateJoinCallBar();
                history->saveDraft();
                // The chat comes back when the main screen does.
                if (history->peer() != nullptr && history->context() != nullptr) {
                    // The chat is noted before setPeer(nullptr) empties the view. If the view is
                    // already empty, a chat noted earlier is kept.
                    m_chatBeforeCall = {history->context()->organizationId(), history->peer()->peerId()};
                }
                history->setPeer(nullptr);
            }
        }
        m_facade.showScreen(ScreenId::Call);
        m_facade.activateMainWindow();
        break;
    case CallGuiMode::Dialog:
        if (main != nullptr && m_callDialog == nullptr) {
            auto* dialog = new CallDialog();
            m_callDialog = dialog;
            m_facade.showDialog(dialog, OutsideClick::Ignored, OtherDialogs::Kept);
        }
        break;
    case CallGuiMode::Window:
    case CallGuiMode::FullScreen:
        // The main screen must be current before the chat is restored, because
        // restoreChatBeforeCall() gives up on any other screen.
        m_facade.showScreen(ScreenId::Main);
        restoreChatBeforeCall();
        showCallWindow(mode);
        break;
    case CallGuiMode::SharingStrip:
        // The strip leaves the main window's screen alone, so a chat taken by the call screen
        // stays in m_chatBeforeCall until a later mode restores it.
        showCallWindow(mode);
        break;
    }
    emit callGuiModeChanged(mode);
}

void CallGuiController::restoreChatBeforeCall()
{
    // The exchange empties the stored chat whatever follows, so it is offered back once at most.
    // For example, a chat noted in organization 5 is dropped if the history view is in
    // organization 7 by now.
    const auto [organizationId, peerId] = std::exchange(m_chatBeforeCall, {0, base::PeerId()});
    MainWindow* main = window();
    MainScreen* screen =
        main != nullptr && main->currentScreenId() == ScreenId::Main ? main->mainScreen() : nullptr;
    auto* history = screen != nullptr ? qobject_cast<HistoryView*>(screen->view(ViewId::History)) : nullptr;
    if (history == nullptr || history->peer() != nullptr || history->context() == nullptr ||
        history->context()->organizationId() != organizationId || peerId.isNone()) {
        return;
    }
    // The peer is looked up again by id because it may have left the model during the call; the
    // view then stays empty.
    if (base::CVPeerData* peer = history->model()->peer(peerId)) {
        history->setPeer(peer);
    }
}

void CallGuiController::showCallRating(QObject* context, std::function<void(float rating)> handler)
{
    auto* dialog = new CallRatingDialog();
    // The context object bounds both connections: once it is destroyed, Qt drops them and the
    // handler is not called. Canceling reaches the handler as a rating of 0.
    connect(dialog, &CallRatingDialog::sendPressed, context, [handler](float rating) { handler(rating); });
    connect(dialog, &CallRatingDialog::canceled, context, [handler] { handler(0.0f); });
    m_facade.showDialog(dialog, OutsideClick::Ignored, OtherDialogs::Kept);
}

void CallGuiController::showCallsSettingsDialog(std::function<void()> onSaved)
{
    m_facade.showDialog(new CallsSettingsDialog(std::move(onSaved)), OutsideClick::Ignored,
                        OtherDialogs::Kept);
}

void CallGuiController::showPhoneDevicesDialog(qint32 kind, const QList<calls::PhoneDevice>& devices)
{
    m_facade.showDialog(new PhoneDevicesDialog(kind, devices), OutsideClick::Ignored, OtherDialogs::Kept);
}

} // namespace cvd::gui
