/*
 * Keeps one call, or one announced conference invitation, in step with what is on the screen.
 * initialize() binds the widget to a peer and wires the Accept and Drop buttons; reset() undoes
 * that, and an upgrade to a conference runs the two in turn. Call states enter through
 * onCallStateChanged(), which refreshes the status text, the badges and the layout. Resizes, panel
 * animation steps and mode changes all end in layoutContent(), which places the children and then
 * rebuilds the participant tiles. paintEvent() draws the peer's avatar, name and status on the
 * stage that neither remote video nor tiles take.
 */
#include "gui/calls/callwidget.h"

#include "base/api/apiwrapper.h"
#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/joinableconferencecall.h"
#include "core/applog.h"
#include "gui/calls/callcontrolpanel.h"
#include "gui/calls/calldropdialog.h"
#include "gui/calls/callmicrophonemonitor.h"
#include "gui/calls/callpanelbutton.h"
#include "gui/calls/callvideosurface.h"
#include "gui/calls/participanttile.h"
#include "gui/calls/videowidget.h"
#include "gui/screens/calleventmanager.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <utility>

namespace cvd::gui {

namespace {

constexpr int Margin = 16;
constexpr int ParticipantTileGap = 8;

// Looked up afresh at each use and null while no call is installed, so callers test the result
// before they follow it.
const calls::CallEntity* call()
{
    return calls::CallsManager::installedCall();
}

// No call counts as not accepted, which gives an announced invitation the same layout as a ringing
// call.
bool isAccepted()
{
    return call() != nullptr && call()->isAccepted();
}

// The mode the whole application is in now. It can differ from m_mode, which is fixed at
// construction: full screen handling and the badges follow this one, while m_mode decides what
// this widget contains.
CallGuiMode callGuiMode()
{
    return UiFacade::instance()->callGuiMode();
}

// A badge starts hidden, and its visibility is left to updateBroadcastBadges(). The viewers badge
// is made with no text because its number is known only once a broadcast runs.
FlatButton* makeBadge(QWidget* parent, const QString& text, const StyleColor& background)
{
    auto* badge = new FlatButton(parent, text, background, px(12), px(3), StyleFont(px(13), 0, 1), true);
    badge->setTextColor(StyleColor(Qt::white));
    badge->setActive(false);
    badge->setSquareSides(FlatButton::SquareLeft | FlatButton::SquareRight);
    badge->hide();
    return badge;
}

} // namespace

// The callback of m_panelVisibleHeight runs layoutContent(), which follows the pointers to the
// surface, panel, badges, microphone monitor and event manager. All of them must therefore exist
// before that value is first set, which setFullScreenMode() does at the end of this constructor.
CallWidget::CallWidget(QWidget* parent, CallGuiMode mode, const QSize& localVideoSize)
    : CallPeerWidget(parent)
    , m_mode(mode)
    , m_localVideoSize(localVideoSize)
    , m_panelVisibleHeight(0, easeOutCircular, [this] { layoutContent(); })
{
    setAccessibleName(tr("Call"));
    // This timer is left repeating: if one tick finds that the panel covers no video and leaves it
    // in place, the next tick a second later checks again.
    m_hidePanelTimer.setInterval(HidePanelMs);
    m_invitationTimer.setSingleShot(true);
    m_videoSurface = new CallVideoSurface(this, localVideoSize, StyleColor(16, 16, 16));
    m_controlPanel = new CallControlPanel(this);
    m_liveBadge = makeBadge(this, tr("LIVE"), StyleColor(242, 63, 63));
    m_viewersBadge = makeBadge(this, QString(), StyleColor(0, 0, 0, 127));
    m_microphone = new CallMicrophoneMonitor(this);
    m_eventManager = new CallEventManager(this);

    connect(m_controlPanel, &CallControlPanel::layoutChanged, this, &CallWidget::layoutContent);
    connect(m_videoSurface, &CallVideoSurface::allVideosDisabled, this, &CallWidget::layoutContent);
    connect(m_videoSurface, &CallVideoSurface::allRemoteVideosDisabled, this, &CallWidget::layoutContent);
    connect(m_videoSurface, &CallVideoSurface::localVideoSizeChanged, this, &CallWidget::updatePeerAvatar);
    connect(m_videoSurface, &CallVideoSurface::localVideoSizeChanged, this,
            &CallWidget::localVideoSizeChanged);
    // The widget's own slot is connected before the signal is passed on, and Qt calls slots in
    // connection order, so the panel has begun to slide back when outside listeners hear of the
    // click.
    connect(m_videoSurface, &CallVideoSurface::videoClicked, this, &CallWidget::onVideoClicked);
    connect(m_videoSurface, &CallVideoSurface::videoClicked, this, &CallWidget::videoClicked);
    connect(m_videoSurface, &CallVideoSurface::videoHovered, this, &CallWidget::videoHovered);
    connect(m_videoSurface, &CallVideoSurface::centralVideoActivated, this,
            &CallWidget::centralVideoActivated);
    connect(m_videoSurface, &CallVideoSurface::centralVideoDeactivated, this,
            &CallWidget::centralVideoDeactivated);
    connect(m_videoSurface, &CallVideoSurface::scrollVideosButtonClicked, this,
            &CallWidget::scrollVideosButtonClicked);
    connect(m_controlPanel, &CallControlPanel::chatToggled, this, &CallWidget::chatToggled);
    connect(m_controlPanel, &CallControlPanel::participantsToggled, this, &CallWidget::participantsToggled);
    connect(m_controlPanel, &CallControlPanel::webViewToggled, this, &CallWidget::webViewToggled);
    connect(m_controlPanel, &CallControlPanel::backClicked, this, &CallWidget::goBack);
    if (calls::CallsManager* manager = calls::CallsManager::instance()) {
        connect(manager, &calls::CallsManager::videoMuteChanged, this,
                &CallWidget::onManagerVideoMuteChanged);
    }
    // A mode change is handled here for a widget of any m_mode. The full screen state is set first
    // because layoutContent() reads the panel height it restores.
    connect(UiFacade::instance(), &UiFacade::callGuiModeChanged, this, [this](CallGuiMode mode) {
        setFullScreenMode(mode == CallGuiMode::FullScreen);
        updateBroadcastBadges();
        layoutContent();
    });
    connect(&m_hidePanelTimer, &QTimer::timeout, this, &CallWidget::hideControlPanelAnim);
    connect(&m_invitationTimer, &QTimer::timeout, this, &CallWidget::onInvitationTimeout);
    // The signal reports changes only, so a widget created while full screen is already on has to
    // pick up the mode itself.
    setFullScreenMode(callGuiMode() == CallGuiMode::FullScreen);
}

// Done in the destructor body because reset() still uses the child widgets, which QObject deletes
// after it.
CallWidget::~CallWidget()
{
    reset();
}

// An invitation takes precedence over an installed call as the source of the address. With
// neither, or with an organization that has no context, the method leaves before it marks the
// widget initialized, so a later call can try again.
void CallWidget::initialize()
{
    if (m_initialized) {
        return;
    }
    base::ConferenceCall* invited = UiFacade::instance()->conferenceInvitation();
    base::OrgPeerId address;
    if (invited != nullptr) {
        address = invited->orgPeerId();
        log(nullptr, LogLevel::Info, 1, "Ui.conferenceNotification()->pidFull() =", address.peerId.id);
    } else if (call() != nullptr) {
        address = {call()->organizationId(), call()->peerId()};
        log(nullptr, LogLevel::Info, 1, "call()->id().pidFull() =", address.peerId.id);
    } else {
        return;
    }
    base::Context* context = base::findContext(qint32(address.organizationId));
    if (context == nullptr) {
        return;
    }
    setContext(context);
    // Set before the state is replayed and the layout is done below. updatePeerAvatar() and
    // showsParticipantTiles() do nothing useful without it, and onCallStateChanged() can call
    // initialize() again, which this flag ends at once.
    m_initialized = true;
    m_peer = context->model()->peer(address.peerId);
    // An accepted call has its panel across the full width, hence square corners; before that it
    // is a separate strip with free space around it.
    m_controlPanel->setCornerRadius(isAccepted() ? 0 : px(8));
    m_controlPanel->initialize(m_peer);
    if (invited != nullptr) {
        m_controlPanel->setAvatarShown(true);
        m_controlPanel->setStatus(
            invited->isBroadcast() ? tr("Started broadcasting") : tr("Started conference"), StyleColor());
        // Accept and Drop mean different things for an invitation and for a call. The connections
        // are kept in a list so that reset() can remove them; otherwise a later initialize() would
        // leave one click with two effects.
        m_panelConnections.append(connect(m_controlPanel, &CallControlPanel::callAcceptClicked, this,
                                          &CallWidget::acceptConferenceInvitation));
        m_panelConnections.append(connect(m_controlPanel, &CallControlPanel::callDropClicked,
                                          UiFacade::instance(), &UiFacade::closeConferenceInvitation));
        // The id is stored along with the timer start so that a late timeout can tell this
        // invitation from one that replaced it.
        m_invitationCallId = invited->callId();
        m_invitationTimer.start(InvitationTimeoutMs);
    } else {
        // A direct call passes null, which also clears a conference left over from before.
        setConferenceCall(call()->isMultiparty() ? context->model()->conferenceCall(address.peerId)
                                                 : nullptr);
        m_controlPanel->setAvatarShown(call()->isBroadcast());
        // The call control is looked up at the moment of the click, not captured, since it may be
        // gone by then.
        m_panelConnections.append(connect(m_controlPanel, &CallControlPanel::callAcceptClicked, this, [] {
            if (calls::CallControl* control = calls::CallControl::instance()) {
                control->acceptCall();
            }
        }));
        m_panelConnections.append(
            connect(m_controlPanel, &CallControlPanel::callDropClicked, this, &CallWidget::onDropCall));
    }
    // The sharing strip has controls only, so its surface is never started here; reset() skips the
    // matching stop() for the same mode.
    if (m_mode == CallGuiMode::SharingStrip) {
        m_videoSurface->hide();
    } else {
        m_videoSurface->start();
    }
    m_panelVisibleHeight.setValue(m_controlPanel->panelHeight());
    // A call already under way when the widget is bound sends no new signal for its present state,
    // so that state is run through the handler by hand to set the status text, conference and
    // microphone.
    if (call() != nullptr) {
        onCallStateChanged(call()->state());
    }
    updateBroadcastBadges();
    layoutContent();
}

void CallWidget::onInvitationTimeout()
{
    // The timer belongs to the invitation it was started for; another one stays.
    const base::ConferenceCall* shown = UiFacade::instance()->conferenceInvitation();
    if (shown == nullptr || shown->callId() != m_invitationCallId) {
        return;
    }
    // Accept held down as the ring ends: its release joins, the ring waits for it.
    if (m_controlPanel->button(CallControlPanel::Accept)->iconButton()->isPressed()) {
        // A press still held at 30,000 ms is looked at again at 31,000 ms, and each further look
        // that finds it held adds another second. The invitation has to stay open meanwhile,
        // because acceptConferenceInvitation() reads it from the facade on release.
        m_invitationTimer.start(AcceptGraceMs);
        return;
    }
    UiFacade::instance()->closeConferenceInvitation();
}

// resetPeer() decides whether there is anything to undo: if it answers false, the rest is skipped.
// That lets the destructor and the UPGRADING state call this without knowing whether initialize()
// got through.
void CallWidget::reset()
{
    if (!resetPeer()) {
        return;
    }
    m_invitationTimer.stop();
    m_invitationCallId = 0;
    for (const QMetaObject::Connection& c : std::as_const(m_panelConnections)) {
        disconnect(c);
    }
    m_panelConnections.clear();
    setContext(nullptr);
    setConferenceCall(nullptr);
    m_controlPanel->reset();
    if (m_mode != CallGuiMode::SharingStrip) {
        m_videoSurface->stop();
    }
    m_microphone->reset();
    // Called after the conference is dropped: the list of participants to show then comes out
    // empty, and the tiles of the old conference are deleted.
    updateParticipantTiles();
    update();
}

void CallWidget::onCallStateChanged(CallStates state)
{
    const calls::CallEntity* c = call();
    switch (state) {
    case CallStates::INACTIVE:
        setConferenceCall(nullptr);
        m_eventManager->setConferenceCall(nullptr);
        break;
    case CallStates::CONNECTING:
        // A direct call that becomes a conference passes through UPGRADING, where reset() unbinds
        // the widget, and then CONNECTING. By then the installed call is the conference, so the
        // widget is bound again to its new peer.
        if (m_lastCallState == int(CallStates::UPGRADING) && c != nullptr && c->isMultiparty()) {
            initialize();
        }
        break;
    case CallStates::ACTIVE:
        if (c != nullptr) {
            // From here on the conference comes from the call itself, replacing the one
            // initialize() looked up in the model by peer id.
            setConferenceCall(c->conferenceCall());
            if (c->isMultiparty()) {
                base::Context* context = base::findContext(c->organizationId());
                if (context != nullptr && conferenceCall() != nullptr) {
                    // A temporary context skips the request for the full conversation, but the
                    // conference's own details are still requested below.
                    if (!context->isTemporary()) {
                        if (auto* chat = dynamic_cast<base::CVConversationPeer*>(conferenceCall()->peer())) {
                            context->apiWrapper()->getFullConversation(chat);
                        }
                    }
                    conferenceCall()->requestFullInfo();
                }
            }
        }
        // The floating window and the sharing strip do not feed their event manager a conference.
        if (m_mode == CallGuiMode::Screen || m_mode == CallGuiMode::FullScreen) {
            m_eventManager->setConferenceCall(conferenceCall());
        }
        m_microphone->onCallActive();
        break;
    case CallStates::UPGRADING:
        reset();
        break;
    case CallStates::DISCONNECTING:
        m_microphone->onCallDisconnecting();
        break;
    default:
        break;
    }
    // Stored after the switch, because the CONNECTING case needs the state before this one. The
    // text, badges and layout follow last, so that they see the conference chosen above.
    m_lastCallState = int(state);
    updateStatusText();
    updateBroadcastBadges();
    layoutContent();
}

// The status text does not depend on muting. What counts is the repaint at the end of
// updateStatusText(): paintEvent() draws or omits the avatar block according to the remote video.
void CallWidget::onManagerVideoMuteChanged(rtclib::VideoRendererType type, bool)
{
    if (type == rtclib::RemoteVideoRenderer) {
        updateStatusText();
    }
}

// The colour goes back to white first, so a red left by a lost connection does not outlive it.
// Without a call the old text stays, and so it does in a state that has no case here.
void CallWidget::updateStatusText()
{
    m_statusColor = StyleColor(Qt::white);
    const calls::CallEntity* c = call();
    if (c == nullptr) {
        return;
    }
    switch (c->state()) {
    case CallStates::INACTIVE: {
        base::CallerUser* creator = c->isMultiparty() && !c->isAccepted() && conferenceCall() != nullptr
                                        ? conferenceCall()->creatorUser()
                                        : nullptr;
        // The marker is %0, which replace() fills in, since the documented markers of arg() begin
        // at %1. A translation has to keep %0 as it is.
        m_statusText = creator != nullptr
                           ? tr("%0 calling...").replace(QLatin1String("%0"), creator->displayName())
                           : tr("Waiting online...");
        break;
    }
    case CallStates::CONNECTING:
    case CallStates::PREACTIVE:
        m_statusText = c->isIncoming() && !c->isAccepted() ? tr("Incoming call") : tr("Connecting...");
        break;
    case CallStates::ACTIVE:
    case CallStates::UPGRADING:
        // An empty text makes paintEvent() draw the name alone and leaves the status out of the
        // accessible description.
        m_statusText.clear();
        break;
    case CallStates::RECONNECTING:
        // The longest status has two lines; paintEvent() reserves the height of two for it.
        m_statusText = tr("Your connection is weak,\nplease wait while we try to fix this");
        m_statusColor = guiStyle().color(ColorSlot::InputError);
        break;
    case CallStates::ERROR:
        m_statusText = tr("Connection Failure");
        m_statusColor = guiStyle().color(ColorSlot::InputError);
        break;
    case CallStates::DISCONNECTING:
        m_statusText = tr("Call Ended");
        break;
    default:
        break;
    }
    update();
}

// The badges need a conference that is a broadcast, a running call and the application in call
// screen or full screen mode. RECONNECTING counts as running, so they do not vanish during a short
// loss of connection.
void CallWidget::updateBroadcastBadges()
{
    const calls::CallEntity* c = call();
    const CallGuiMode mode = callGuiMode();
    const bool running =
        c != nullptr && (c->state() == CallStates::ACTIVE || c->state() == CallStates::RECONNECTING);
    if (conferenceCall() != nullptr && (mode == CallGuiMode::Screen || mode == CallGuiMode::FullScreen) &&
        running) {
        const bool broadcast = conferenceCall()->isBroadcast();
        m_liveBadge->setVisible(broadcast);
        m_viewersBadge->setVisible(broadcast);
        if (broadcast) {
            m_viewersBadge->setText(QString::number(conferenceCall()->participantCount()), true);
        }
        return;
    }
    m_liveBadge->hide();
    m_viewersBadge->hide();
    m_viewersBadge->setText(QString(), true);
}

// There are three arrangements: a narrow centred button strip below the video until the call is
// accepted, the panel alone for the sharing strip, and the video above a full-width panel
// otherwise. Since the tiles and the event area read the surface's geometry, they come after it.
void CallWidget::layoutContent()
{
    const int w = width();
    const int h = height();
    const int margin = px(Margin);
    if (!isAccepted()) {
        const int row = m_controlPanel->panelHeight();
        const int rowWidth = m_controlPanel->buttonsWidth();
        // With a margin of 16 and a row of 60, the surface ends 108 above the bottom edge and the
        // strip starts 92 above it. That leaves 16 between them and 32 below the strip.
        m_videoSurface->setGeometry(rect().adjusted(margin, margin, -margin, -(row + 3 * margin)));
        m_controlPanel->setGeometry((w - rowWidth) / 2, h - 2 * margin - row, rowWidth, row);
    } else if (m_mode == CallGuiMode::SharingStrip) {
        m_controlPanel->setGeometry(0, 0, w, m_controlPanel->panelHeight());
    } else {
        const int row = m_controlPanel->panelHeight();
        // In full screen, f is the part of the row in view. With h = 1080, row = 80 and an
        // animated value of 30, the video gets 1050 and the panel starts at 1050 with its full
        // height, so 50 of it hang below the edge: it slides and is not squeezed. qMin covers a
        // value left from a taller panel.
        const int f =
            callGuiMode() == CallGuiMode::FullScreen ? qMin(row, m_panelVisibleHeight.value()) : row;
        m_videoSurface->setGeometry(0, 0, w, h - f);
        m_controlPanel->setGeometry(0, h - f, w, row);
        // Placed by the full row and not by f, so the hint stays still while the panel slides.
        m_microphone->mutedHint()->setGeometry(px(1), h - px(44) - px(1) - row, w - px(2), px(44));
    }
    // updatePeerAvatar() may call this method back when it switches the panel's avatar. The nested
    // pass finds the avatar already as wanted and goes no deeper.
    if (callGuiMode() != CallGuiMode::FullScreen) {
        updatePeerAvatar();
    }
    m_liveBadge->move(px(12), px(8));
    // QRect::right() is the last column inside the rectangle, hence the + 1. A live badge at 12
    // with a width of 40 ends at column 51, so the viewers badge starts at 57 with a gap of 5.
    m_viewersBadge->move(m_liveBadge->geometry().right() + 1 + px(5), m_liveBadge->y());
    m_eventManager->setArea(m_videoSurface->geometry());
    updateParticipantTiles();
    update();
}

// Tiles and remote video exclude each other. Broadcasts are left out because paintEvent() shows
// their creator there.
bool CallWidget::showsParticipantTiles() const
{
    const calls::CallEntity* c = call();
    return m_initialized && c != nullptr && c->isMultiparty() && c->isActive() && !c->isBroadcast() &&
           conferenceCall() != nullptr && m_mode != CallGuiMode::SharingStrip && isAccepted() &&
           m_videoSurface->areAllRemoteVideosDisabled();
}

// Runs on each layout pass, so it first works out who should have a tile and rebuilds the widgets
// only if that list differs. When no tiles are due the list stays empty, which removes the
// existing ones.
void CallWidget::updateParticipantTiles()
{
    QList<base::ConferenceCall::Participant> shown;
    if (showsParticipantTiles()) {
        for (const base::ConferenceCall::Participant& participant : conferenceCall()->participants()) {
            if (participant != nullptr && !participant->isSelf() && participant->isConnected()) {
                shown.append(participant);
            }
        }
    }
    // The order counts too: the same participants in another order are a difference. Otherwise the
    // tiles are kept and only moved, which spares their re-creation on each step of a resize or of
    // the panel's slide.
    bool same = shown.size() == m_participantTiles.size();
    for (qsizetype i = 0; same && i < shown.size(); ++i) {
        same = m_participantTiles.at(i)->participant() == shown.at(i);
    }
    if (!same) {
        // The member is emptied before the tiles are deleted, so nothing that runs meanwhile can
        // find a dead pointer in it.
        qDeleteAll(std::exchange(m_participantTiles, {}));
        for (const base::ConferenceCall::Participant& participant : std::as_const(shown)) {
            auto* tile = new ParticipantTile(this, participant);
            // Under the surface: the own camera's tile stays over them.
            tile->stackUnder(m_videoSurface);
            tile->show();
            m_participantTiles.append(tile);
        }
    }
    if (m_participantTiles.isEmpty()) {
        return;
    }
    // As near a square grid as the count allows, the cells of one size.
    const qsizetype count = m_participantTiles.size();
    // Five tiles give a root of about 2.24, so 3 columns, and (5 + 2) / 3 = 2 rows. The count is
    // at least 1 here, so neither divisor below can be zero.
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const int rows = int((count + columns - 1) / columns);
    const int gap = px(ParticipantTileGap);
    const QRect area = m_videoSurface->geometry();
    // There is one more gap than there are columns, for the outer edges. A width of 640 with 3
    // columns and gaps of 8 gives (640 - 32) / 3 = 202. A surface too small for its gaps gives 0
    // and not a negative size.
    const int cellWidth = qMax(0, (area.width() - (columns + 1) * gap) / columns);
    const int cellHeight = qMax(0, (area.height() - (rows + 1) * gap) / rows);
    for (qsizetype i = 0; i < count; ++i) {
        const int column = int(i % columns);
        const int row = int(i / columns);
        // Cells fill row by row: with 3 columns, index 4 lands in column 1 of row 1, and with
        // cells 202 wide it starts 8 + 210 = 218 from the surface's left edge.
        m_participantTiles.at(i)->setGeometry(area.left() + gap + column * (cellWidth + gap),
                                              area.top() + gap + row * (cellHeight + gap), cellWidth,
                                              cellHeight);
        m_participantTiles.at(i)->setAccessibleName(m_participantTiles.at(i)->name());
    }
}

// The small avatar in the panel stands in for the large one on the stage: it shows in an accepted
// call unless the remote camera and desktop are both off. The sharing strip has no stage, so there
// it shows whatever the remote side sends.
void CallWidget::updatePeerAvatar()
{
    if (!m_initialized) {
        return;
    }
    const bool remoteOff = call() != nullptr && call()->hasFlag(calls::CallEntity::RemoteVideoOff) &&
                           call()->hasFlag(calls::CallEntity::RemoteDesktopOff) &&
                           m_mode != CallGuiMode::SharingStrip;
    const bool shown = isAccepted() && !remoteOff;
    // Laying out only on a change is what ends the mutual calls between this method and
    // layoutContent().
    if (shown != m_controlPanel->isAvatarShown()) {
        m_controlPanel->setAvatarShown(shown);
        layoutContent();
    }
}

void CallWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.setRenderHint(QPainter::Antialiasing);
    // The floating window leaves its corners outside the rounded shape unpainted; the other modes
    // fill the whole rectangle.
    if (m_mode == CallGuiMode::Window) {
        p.setPen(Qt::NoPen);
        p.setBrush(guiStyle().color(ColorSlot::CallBackground).color());
        p.drawRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
    } else {
        p.fillRect(rect(), guiStyle().color(ColorSlot::CallBackground).color());
    }
    if (m_peer == nullptr) {
        return;
    }
    const bool multiparty = call() != nullptr && call()->isMultiparty();
    // A conference is tested with the same question as in showsParticipantTiles(), so both agree
    // on whether video has the stage. A direct call asks whether a remote video is actually
    // visible.
    const bool covered =
        multiparty ? !m_videoSurface->areAllRemoteVideosDisabled() : m_videoSurface->hasVisibleRemoteVideo();
    if (covered || !m_participantTiles.isEmpty()) {
        return;
    }
    base::CVPeerData* shown = m_peer;
    // A broadcast created by a user shows that user in place of the conversation. If the model
    // does not know the user, only the background is painted.
    if (call() != nullptr && call()->isBroadcast() && conferenceCall() != nullptr &&
        conferenceCall()->creatorId().kind == base::CallParticipantId::User) {
        shown = context() != nullptr ? model()->user(conferenceCall()->creatorId().id) : nullptr;
        if (shown == nullptr) {
            return;
        }
    }
    const int avatar = px(200);
    const StyleFont nameFont(px(17), 0, 1);
    const StyleFont statusFont(px(13), 0, 1);
    const QFontMetrics nameMetrics(nameFont->font);
    const QFontMetrics statusMetrics(statusFont->font);
    const QString name = shown->displayName();
    // Set from the painting code, so it is compared first: repeated repaints with the same text
    // leave the description alone. simplified() turns the line break of the weak connection text
    // into a space.
    if (const QString told =
            m_statusText.isEmpty() ? name : tr("%1, %2").arg(name, m_statusText).simplified();
        told != accessibleDescription()) {
        setAccessibleDescription(told);
    }
    const int blockWidth = qMax(avatar, qMax(nameMetrics.horizontalAdvance(name),
                                             statusMetrics.boundingRect(QRect(), 0, m_statusText).width()));
    // Two status lines are counted even when there is no status, so the avatar and the name keep
    // their place when one appears. With a name height of 20 and a status height of 16, the block
    // is 200 + 48 + 20 + 6 + 32 = 306 high.
    const int blockHeight = avatar + px(48) + nameMetrics.height() + px(6) + 2 * statusMetrics.height();
    const QRect area = m_videoSurface->geometry();
    const QRect block(area.left() + (area.width() - blockWidth) / 2,
                      area.top() + (area.height() - blockHeight) / 2, blockWidth, blockHeight);
    const QRect avatarRect(block.left() + (block.width() - avatar) / 2, block.top(), avatar, avatar);
    const int glow = px(16);
    // The radius of 16 + 100 = 116 is half the side of the square painted below, so the glow fades
    // out exactly at the middle of each side, and the corners beyond it stay transparent. The
    // avatar is painted over its centre afterwards.
    QRadialGradient gradient(avatarRect.center(), glow + avatar / 2);
    gradient.setColorAt(0, guiStyle().color(ColorSlot::White).color());
    gradient.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRect(avatarRect.adjusted(-glow, -glow, glow, glow));
    paintPeerAvatar(p, *shown, avatarRect, StyleFont(px(35), 0, 1), 0, 0);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect nameRect(block.left(), avatarRect.bottom() + 1 + px(48), block.width(), nameMetrics.height());
    p.setFont(nameFont->font);
    p.setPen(Qt::white);
    p.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop, name);
    if (!m_statusText.isEmpty()) {
        p.setFont(statusFont->font);
        p.setPen(m_statusColor.color());
        p.drawText(
            QRect(block.left(), nameRect.bottom() + 1 + px(6), block.width(), 2 * statusMetrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, m_statusText);
    }
}

void CallWidget::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    layoutContent();
}

// The panel hides only after a pause in mouse movement, so moves without a pressed button must
// arrive: tracking delivers those over the widget itself, and the surface forwards those over the
// video. Both entering and leaving full screen start with the row fully in view.
void CallWidget::setFullScreenMode(bool on)
{
    setAttribute(Qt::WA_MouseTracking, on);
    m_videoSurface->setMouseMoveForwarding(on);
    if (on) {
        m_hidePanelTimer.start();
    } else {
        m_hidePanelTimer.stop();
    }
    m_panelVisibleHeight.setValue(m_controlPanel->panelHeight());
}

// With a height of 1080 and a panel of 80, a central frame 1080 high is covered in part, but one
// 900 high fits above the panel, which then has no reason to hide.
bool CallWidget::coversVideo() const
{
    return height() - m_controlPanel->panelHeight() < m_videoSurface->centralVideoFrameSize().height();
}

// The slide starts from the current value, so one begun while the panel is still coming up turns
// round without a jump.
void CallWidget::hideControlPanelAnim()
{
    if (callGuiMode() == CallGuiMode::FullScreen && coversVideo()) {
        m_panelVisibleHeight.animate(m_panelVisibleHeight.value(), 0, PanelSlideMs);
    }
}

void CallWidget::showControlPanelAnim()
{
    m_panelVisibleHeight.animate(m_panelVisibleHeight.value(), m_controlPanel->panelHeight(), PanelSlideMs);
}

// The zone that holds the panel open is twice its height: with 1080 and 80, a pointer below 920
// brings the panel up and stops the timer. Above that, each move restarts the countdown, so hiding
// begins a second after the pointer rests. Moves up there do not bring a hidden panel back; a
// click on the video does.
void CallWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (callGuiMode() != CallGuiMode::FullScreen) {
        return;
    }
    if (event->position().y() <= height() - 2 * m_controlPanel->panelHeight() && coversVideo()) {
        m_hidePanelTimer.start();
    } else {
        showControlPanelAnim();
        m_hidePanelTimer.stop();
    }
}

void CallWidget::onVideoClicked()
{
    if (callGuiMode() == CallGuiMode::FullScreen && coversVideo()) {
        showControlPanelAnim();
        m_hidePanelTimer.start();
    }
}

// From the floating window or the sharing strip this leads to the call screen. From the call
// screen or full screen it goes the other way: the call's conversation is opened in the main
// window and the call shrinks to the floating window.
void CallWidget::goBack()
{
    UiFacade* ui = UiFacade::instance();
    const CallGuiMode mode = ui->callGuiMode();
    if (mode == CallGuiMode::Window || mode == CallGuiMode::SharingStrip) {
        ui->activateMainWindow();
        ui->setCallGuiMode(CallGuiMode::Screen);
        return;
    }
    if (mode == CallGuiMode::FullScreen) {
        ui->activateMainWindow();
    }
    if (call() != nullptr && base::CVAppManager::instance() != nullptr) {
        base::CVAppManager::instance()->activateContext(call()->organizationId(), call()->peerId(), true);
    }
    ui->setCallGuiMode(CallGuiMode::Window);
}

void CallWidget::acceptConferenceInvitation()
{
    // Fetched before the invitation is closed, since the facade is asked for the one it currently
    // announces. The invitation closes even when there is no manager to join through.
    base::ConferenceCall* invited = UiFacade::instance()->conferenceInvitation();
    UiFacade::instance()->closeConferenceInvitation();
    calls::CallsManager* manager = calls::CallsManager::instance();
    if (invited == nullptr || manager == nullptr) {
        return;
    }
    base::JoinableConferenceCall joinable;
    joinable.call = invited;
    // The camera's muted flag is carried over from the current call into the conference being
    // joined.
    manager->joinConferenceCall(joinable, manager->currentCall().hasFlag(calls::CallEntity::CameraMuted));
}

// Leaves at once unless the user created the conference, others are in it, and it is moderated or
// a scheduled meeting. Then a dialog asks for the kind of drop, and nothing is dropped until it
// answers.
void CallWidget::onDropCall()
{
    const calls::CallEntity* c = call();
    calls::CallControl* control = calls::CallControl::instance();
    if (c == nullptr || control == nullptr || !c->isActive()) {
        return;
    }
    const base::ConferenceCall* conference = conferenceCall();
    if (conference != nullptr && conference->isCreatedBySelf() && conference->participantCount() > 1 &&
        (c->isModerated() || conference->isScheduledMeetingCall())) {
        UiFacade* ui = UiFacade::instance();
        // The question shows in the main window: hidden while the screen is shared, it comes back
        // with the call, and this widget of the sharing bar goes.
        if (ui->isMainWindowHidden()) {
            ui->activateMainWindow();
            ui->setCallGuiMode(CallGuiMode::Screen);
        }
        auto* dialog = new CallDropDialog(conference->isScheduledMeetingCall());
        // The dialog is the connection's context, so the connection goes with it. The call control
        // is looked up again because the call may have ended while the question was open.
        connect(dialog, &CallDropDialog::callDropTypeSelected, dialog, [dialog] {
            if (calls::CallControl* control = calls::CallControl::instance()) {
                control->dropCall(dialog->dropType());
            }
        });
        ui->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        // A dialog that was given no holder was not taken over for display, so it is deleted here.
        if (dialog->holder() == nullptr) {
            delete dialog;
        }
        return;
    }
    control->dropCall(CallDropType::Leave);
}

// Both need the radius because the panel lies over the bottom corners of the background.
// initialize() sets the panel's radius anew, so a caller that wants its own there has to set it
// afterwards.
void CallWidget::setCornerRadius(int radius)
{
    m_cornerRadius = radius;
    m_controlPanel->setCornerRadius(radius);
}

void CallWidget::setChatChecked(bool checked)
{
    m_controlPanel->setChatChecked(checked);
}

void CallWidget::setWebViewChecked(bool checked)
{
    m_controlPanel->setWebViewChecked(checked);
}

void CallWidget::setParticipantsChecked(bool checked)
{
    m_controlPanel->setParticipantsChecked(checked);
}

// The point is in the parent's coordinates and is mapped step by step down to the surface. It must
// miss both the video and the buttons; the sharing strip does not ask its hidden surface, and full
// screen can't be dragged at all.
bool CallWidget::isDragArea(const QPoint& point) const
{
    if (callGuiMode() == CallGuiMode::FullScreen) {
        return false;
    }
    const bool emptyVideo =
        m_mode == CallGuiMode::SharingStrip ||
        m_videoSurface->isEmptyAreaAt(m_videoSurface->mapFromParent(mapFromParent(point)));
    return emptyVideo && m_controlPanel->isOutsideButtons(mapFromParent(point));
}

// The height from the last layout, which can lag behind the panelHeight() that the next one will
// use.
int CallWidget::controlPanelHeight() const
{
    return m_controlPanel->height();
}

int CallWidget::minimumPanelWidth() const
{
    return m_controlPanel->minimumPanelWidth();
}

int CallWidget::minimumCallHeight() const
{
    return m_controlPanel->minimumCallHeight();
}

bool CallWidget::hasLocalVideo() const
{
    return m_videoSurface->localTile()->hasVisibleVideo();
}

QSize CallWidget::localVideoFrameSize() const
{
    return m_videoSurface->localVideoFrameSize();
}

void CallWidget::setLocalVideoPreferredSize(const QSize& size, bool exact)
{
    m_videoSurface->localTile()->setPreferredSize(size, exact);
}

bool CallWidget::hasCentralVideo() const
{
    return m_videoSurface->hasVisibleCentralVideo();
}

qint32 CallWidget::centralSubscriptionId() const
{
    return m_videoSurface->centralSubscriptionId();
}

void CallWidget::showParticipantInCentralVideo(const base::CallParticipantId& participant)
{
    m_videoSurface->showParticipantInCentralVideo(participant);
}

void CallWidget::showVideoGrid()
{
    m_videoSurface->releaseCentralVideo();
}

qint32 CallWidget::subscriptionIdOf(const base::CallParticipantId& participant) const
{
    return m_videoSurface->subscriptionIdOf(participant);
}

// Without a peer, paintEvent() stops after the background, so the repaint also wipes the old
// avatar and name.
void CallWidget::onContextCleared()
{
    // The registry's peers go with it.
    m_peer = nullptr;
    update();
}

// The peer pointer came from the context's model, so it must not be followed once the context is
// gone.
void CallWidget::onContextDestroyed()
{
    ContextMember::onContextDestroyed();
    m_peer = nullptr;
    update();
}

void CallWidget::onPeerInfoUpdated(quint64)
{
    updatePeerAvatar();
}

// The surface adjusts before the tiles are updated, because they depend on its geometry and on
// whether any remote video is enabled.
void CallWidget::onParticipantsChanged()
{
    updateBroadcastBadges();
    m_videoSurface->adjustLayout();
    m_controlPanel->relayout(0);
    updateParticipantTiles();
}

// Null means the conference was dropped: nothing is requested then, and the badges hide.
void CallWidget::onConferenceCallChanged()
{
    if (conferenceCall() != nullptr) {
        conferenceCall()->requestFullInfo();
    }
    updateBroadcastBadges();
}

} // namespace cvd::gui
