// The calls of HistoryView: the title bar's call buttons, the conference calls menu and the bar
// that offers to join the chat's running conference.
#include "base/calls/callsmanager.h"
#include "base/calls/videocapture.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/joinableconferencecall.h"
#include "gui/calls/dialogs/screensharingdialog.h"
#include "gui/history/abstracthistorytitlebar.h"
#include "gui/history/conferencecallsmenu.h"
#include "gui/history/historyview.h"
#include "gui/meetings/conferencecallinitiationdialog.h"
#include "gui/meetings/createscheduledcalldialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

// Marks the join bar of a running broadcast; for other conferences updateJoinCallBar() takes the
// style's Online colour.
const StyleColor BroadcastRed(228, 67, 71);
// Handed to hideAfter() when the pointer leaves the conference button, so the menu outlives the
// leave by this many milliseconds instead of closing at once.
constexpr int ConferenceMenuHideMs = 50;

} // namespace

// Creates the menu and the join bar, both hidden, whether or not there is a title bar, so the
// other call methods can use them without a null check. m_titleBar has to be set before this runs,
// because its call signals are connected here.
void HistoryView::buildCalls()
{
    m_conferenceMenu = new ConferenceCallsMenu(this);
    m_conferenceMenu->setContentMargins(QMargins(0, px(12), 0, 0));
    m_conferenceMenu->adjustToContent();
    m_conferenceMenu->hide();
    connect(m_conferenceMenu, &ConferenceCallsMenu::itemSelected, this,
            &HistoryView::onMenuConferenceCallsItemSelected);
    // Closed by Escape, the menu stays closed while the pointer rests on its button; closed with
    // the pointer elsewhere, the next hover opens it.
    connect(m_conferenceMenu, &ConferenceCallsMenu::escaped, this,
            [this] { m_conferenceMenuEscaped = m_pointerOnConferenceButton; });

    // Text and accent colour are placeholders: the bar starts hidden, and updateJoinCallBar() sets
    // its text and colours whenever it finds a conference for the shown peer.
    m_joinCallBar = new FlatButton(this, QString(), guiStyle().color(ColorSlot::Accent), px(20), px(9),
                                   StyleFont(px(13), 0, 1), true);
    m_joinCallBar->setCentered(false);
    m_joinCallBar->setTextColor(guiStyle().color(ColorSlot::White));
    m_joinCallBar->setSquareSides(FlatButton::SquareLeft | FlatButton::SquareRight);
    m_joinCallBar->hide();
    connect(m_joinCallBar, &FlatButton::clicked, this, &HistoryView::onJoinCall);
    // A call interface that comes or goes, or an announced conference, changes what may be joined.
    connect(UiFacade::instance(), &UiFacade::callGuiModeChanged, this, &HistoryView::updateJoinCallBar);
    connect(UiFacade::instance(), &UiFacade::conferenceInvitationChanged, this,
            &HistoryView::updateJoinCallBar);

    // Without a registered title bar factory there is nothing to connect, and the menu then has no
    // button to open it.
    if (m_titleBar != nullptr) {
        connect(m_titleBar, &AbstractHistoryTitleBar::videoCallClicked, this, &HistoryView::onVideoCall);
        connect(m_titleBar, &AbstractHistoryTitleBar::audioCallClicked, this, &HistoryView::onAudioCall);
        // The user chooses what the call shares.
        connect(m_titleBar, &AbstractHistoryTitleBar::screenCallClicked, this, [this] {
            auto* dialog = new ScreenSharingDialog();
            connect(dialog, &ScreenSharingDialog::sourceSelected, this, &HistoryView::onScreenSharingCall);
            UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        });
        connect(m_titleBar, &AbstractHistoryTitleBar::scheduledCallClicked, this, [this] {
            // The peer is read at the click, not when the connection is made, so the dialog is for
            // the chat shown at that moment; with no chat the click does nothing.
            if (m_peer != nullptr) {
                UiFacade::instance()->showDialog(new CreateScheduledCallDialog(m_peer), OutsideClick::Closes,
                                                 OtherDialogs::Kept);
            }
        });
        connect(m_titleBar, &AbstractHistoryTitleBar::conferenceCallClicked, this,
                &HistoryView::onConferenceCall);
        // Two flags decide whether hovering opens the menu. Entering sets the pointer flag; Escape
        // then copies it into the escaped flag, which blocks further opening by hover. Leaving
        // clears both, so enter, Escape, leave, enter shows the menu again.
        connect(m_titleBar, &AbstractHistoryTitleBar::conferenceCallEntered, this, [this] {
            m_pointerOnConferenceButton = true;
            if (!m_conferenceMenuEscaped) {
                showConferenceCallsMenu();
            }
        });
        connect(m_titleBar, &AbstractHistoryTitleBar::conferenceCallLeaved, this, [this] {
            m_pointerOnConferenceButton = false;
            m_conferenceMenuEscaped = false;
            hideConferenceCallsMenu();
        });
    }
}

void HistoryView::placeCallControls(int titleBottom)
{
    // The menu starts px(12) above the title's bottom edge, matching the top content margin set in
    // buildCalls(). Unscaled, with the bottom at 55, the menu begins at 43 and its content at 55,
    // so the pointer crosses no gap between title bar and menu. Change both values together.
    m_conferenceMenu->move(width() - px(5) - m_conferenceMenu->width(), titleBottom - px(12));
    m_conferenceMenu->raise();
    // The bar lies over the rows, two pixels below the title, and leaves the leftmost pixel column
    // free. Unscaled, with the bottom at 55, it covers y 57 to 94.
    m_joinCallBar->setGeometry(1, titleBottom + 2, width() - 1, px(JoinCallBarHeight));
    m_joinCallBar->raise();
}

// Common path of the three one-to-one call types. It does nothing when no chat is shown, the peer
// can't be called or no call control exists, so the slots need no checks of their own. The default
// sourceId serves the video and audio calls; screen sharing passes the chosen one.
void HistoryView::startCall(CallTypes type, const rtclib::DesktopCaptureSourceId& sourceId)
{
    calls::CallControl* control = calls::CallControl::instance();
    if (m_history != nullptr && m_peer != nullptr && m_peer->canCall() && control != nullptr) {
        control->startCallP2P(m_peer, type, sourceId);
    }
}

void HistoryView::onVideoCall()
{
    startCall(CallTypes::Video);
}

void HistoryView::onAudioCall()
{
    startCall(CallTypes::Audio);
}

void HistoryView::onScreenSharingCall(const rtclib::DesktopCaptureSourceId& sourceId)
{
    startCall(CallTypes::ScreenSharing, sourceId);
}

void HistoryView::showConferenceCallsMenu()
{
    // Hovering and clicking both end here, so neither opens the menu for a peer with whom no
    // conference may be started.
    if (m_history != nullptr && m_peer != nullptr && m_peer->canStartConference()) {
        m_conferenceMenu->showFor(0);
    }
}

void HistoryView::hideConferenceCallsMenu()
{
    m_conferenceMenu->hideAfter(ConferenceMenuHideMs);
}

void HistoryView::onConferenceCall()
{
    // A click is an explicit request: it lifts the block left by Escape, so the menu opens even
    // though the pointer never left the button.
    m_conferenceMenuEscaped = false;
    showConferenceCallsMenu();
}

void HistoryView::onMenuConferenceCallsItemSelected(int id)
{
    calls::CallControl* control = calls::CallControl::instance();
    // The permission is tested again at the choice, because the shown peer or its rights may have
    // changed since the menu opened.
    if (m_history == nullptr || m_peer == nullptr || !m_peer->canStartConference() || control == nullptr) {
        return;
    }
    using Type = base::ConferenceCallType;
    switch (id) {
    case ConferenceCallsMenu::Broadcasting:
        control->startConferenceCall(m_peer,
                                     {Type(Type::Broadcast, true, false), base::hasVideoCaptureDevice()});
        break;
    case ConferenceCallsMenu::AudioConference:
        // The type's first flag is false here and true for the video conference below; that is the
        // difference between the two. No capture device is asked for, so the last value is a plain
        // false.
        control->startConferenceCall(m_peer, {Type(Type::Democracy, false, true), false});
        break;
    case ConferenceCallsMenu::VideoConference:
        // The user chooses where there is a choice: the call's type or the own camera.
        if (m_peer->canStartBroadcast() || base::hasVideoCaptureDevice()) {
            UiFacade::instance()->showDialog(new ConferenceCallInitiationDialog(m_peer), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        } else {
            // Reached when the peer can't start a broadcast and there is no capture device. The
            // last value can therefore be a constant false, where the broadcast case has to query
            // the device.
            control->startConferenceCall(m_peer, {Type(Type::Democracy, true, true), false});
        }
        break;
    default:
        break;
    }
}

void HistoryView::updateJoinCallBar()
{
    // A conference is looked up just when history, peer and context all exist. A non-null result
    // thus proves that m_peer is set, and the code below relies on this when it uses m_peer
    // unchecked.
    base::ConferenceCall* conference = m_history != nullptr && m_peer != nullptr && context() != nullptr
                                           ? context()->model()->conferenceCall(m_peer->peerId())
                                           : nullptr;
    if (conference == nullptr) {
        m_joinCallBar->hide();
        return;
    }
    const calls::CallsManager* manager = calls::CallsManager::instance();
    // Without a calls manager no call can be running, so that counts as idle.
    const bool idle = manager == nullptr || manager->currentCall().state() == CallStates::INACTIVE;
    m_joinCallBar->setVisible((m_peer->canJoinConference() || m_peer->canJoinBroadcast()) && idle &&
                              !UiFacade::instance()->hasConferenceInvitation());
    // Both arguments get the same colour, so the bar keeps one background. Type and text are set
    // anew on each update because the same bar serves broadcasts and conferences.
    m_joinCallBar->setBackgroundColors(
        conference->isBroadcast() ? BroadcastRed : guiStyle().color(ColorSlot::Online),
        conference->isBroadcast() ? BroadcastRed : guiStyle().color(ColorSlot::Online));
    m_joinCallBar->setText(conference->isBroadcast() ? tr("Click to join broadcasting")
                                                     : tr("Click to join conference"));
    m_joinCallBar->setTextColor(guiStyle().color(ColorSlot::White));
    adjustLayout();
}

void HistoryView::onJoinCall()
{
    // Looked up again rather than remembered from updateJoinCallBar(): the conference may have
    // ended, or the right to join it may be gone, between showing the bar and the click.
    base::ConferenceCall* conference = m_history != nullptr && m_peer != nullptr && context() != nullptr
                                           ? context()->model()->conferenceCall(m_peer->peerId())
                                           : nullptr;
    if (conference == nullptr || !(m_peer->canJoinConference() || m_peer->canJoinBroadcast())) {
        return;
    }
    conference->requestFullInfo();
    base::JoinableConferenceCall joinable;
    joinable.call = conference;
    // A broadcast is joined straight away and the bar is hidden here at once, without waiting for
    // a state change. Other conferences go to the call screen with the same joinable object.
    if (conference->isBroadcast()) {
        if (calls::CallControl* control = calls::CallControl::instance()) {
            control->joinConferenceCall(joinable, false);
        }
        m_joinCallBar->hide();
        return;
    }
    UiFacade::instance()->showCallScreen(joinable);
}

void HistoryView::onCallStateChanged(CallStates state)
{
    // This handler deals with the end of a call; other states leave the view and the bar as they
    // are.
    if (state != CallStates::INACTIVE) {
        return;
    }
    const calls::CallsManager* manager = calls::CallsManager::instance();
    // After the call ends, the user is brought to the chat of the peer it was with, if the manager
    // still knows one.
    if (manager != nullptr && manager->currentCall().peer() != nullptr) {
        UiFacade::instance()->showPeerHistory(manager->currentCall().peer());
    }
    // Comes last, since the line above may change the shown peer, and because the bar depends on
    // the call state having returned to INACTIVE.
    updateJoinCallBar();
}

} // namespace cvd::gui
