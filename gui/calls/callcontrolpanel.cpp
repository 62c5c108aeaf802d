/*
 * Runs the row of call buttons, the name line and the status text for the installed call or a
 * pending conference invitation. Clicks go to the calls manager, the recorders or the facade, and
 * signals from the manager set the checked marks to what really holds. Visibility has one path:
 * layoutButtons() decides what overflows, updateButtons() derives the shown set from the call, and
 * the row is placed. initialize() has to come first, as resizing lays nothing out before it. A
 * button id indexes the button array, both bit arrays, the visibility table and the menu items
 * alike, and gives the order in the row.
 */
#include "gui/calls/callcontrolpanel.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvchatpeer.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/invitationinfo.h"
#include "base/objects/joinableconferencecall.h"
#include "core/globalconfig.h"
#include "gui/calls/abstractmedicalpanel.h"
#include "gui/calls/callpanelbutton.h"
#include "gui/calls/callpanelrecordbutton.h"
#include "gui/calls/callwidget.h"
#include "gui/calls/callwindow.h"
#include "gui/calls/conferenceparticipantsdialog.h"
#include "gui/calls/dialogs/screensharingdialog.h"
#include "gui/calls/dialogs/upgradecalldialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/imagehelpers.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/buttontooltip.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/mediatexts.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/callsvideocombiner.h"
#include "platform/platforminit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

#include <memory>

namespace cvd::gui {

namespace {

// Sizes before px() scales them. The compact pair serves the small windows while a call rings or
// an invitation waits, the larger pair all else.
constexpr int CompactButton = 58;
constexpr int Button = 76;
constexpr int CompactRow = 58;
constexpr int Row = 74;
// Room kept for the name line: the least width of the panel, and the part of the row the buttons
// should leave free.
constexpr int ReservedWidth = 300;

// Asked anew at each use, as a call can be installed or go between two events. The small helpers
// below turn the lack of a call into false, so their callers need no null test.
const calls::CallEntity* call()
{
    return calls::CallsManager::installedCall();
}

// Runs the operation on the calls manager; false without one.
template <typename Operation> bool withManager(Operation operation)
{
    calls::CallsManager* manager = calls::CallsManager::instance();
    if (manager == nullptr) {
        return false;
    }
    operation(*manager);
    return true;
}

// Takes the records dialog away unanswered. A warning of its own (a folder that does not exist)
// may be running its loop, with the call's end delivered from inside that loop: the warning lives
// on the stack of the dialog's code, and deleting the dialog there would free it under that code.
// The warnings are closed, and the dialog, taken out of the window that may go with the call, is
// deleted once the last of them is gone: their loops have returned by then. The dialog's warnings
// are all of that kind.
void dismissFolderDialog(QFileDialog* dialog)
{
    QList<QDialog*> running;
    for (QDialog* child : dialog->findChildren<QDialog*>()) {
        if (child->isVisible() && child->isModal()) {
            running.append(child);
        }
    }
    dialog->hide();
    // Leaves its parent, so it no longer dies with that window. The flags are passed along because
    // setParent() would otherwise reset them and the dialog would lose its window type.
    dialog->setParent(nullptr, dialog->windowFlags());
    if (running.isEmpty()) {
        dialog->deleteLater();
        return;
    }
    // Shared by the handlers of all the warnings: with two of them it goes from 2 to 1 to 0, and
    // the last one to go deletes the dialog.
    const auto left = std::make_shared<qsizetype>(running.size());
    for (QDialog* child : std::as_const(running)) {
        // Connected before reject(), so that a warning destroyed at once is still counted. The
        // dialog is the context object, which ends the connection should the dialog go first.
        QObject::connect(child, &QObject::destroyed, dialog, [dialog, left] {
            if (--*left == 0) {
                dialog->deleteLater();
            }
        });
        child->reject();
    }
}

bool callFlag(quint32 flag)
{
    return call() != nullptr && call()->hasFlag(flag);
}

bool isAccepted()
{
    return call() != nullptr && call()->isAccepted();
}

bool isMultiparty()
{
    return call() != nullptr && call()->isMultiparty();
}

bool isCallActive()
{
    return call() != nullptr && call()->isActive();
}

base::ConferenceCall* invitation()
{
    return UiFacade::instance()->conferenceInvitation();
}

// The calls library captures one window of the X11 display by its id.
bool canCaptureOneWindow()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The call shares the whiteboard window.
bool isWhiteboardShared()
{
    const calls::CallEntity* c = call();
    const qint64 whiteboard = UiFacade::instance()->whiteboardWindowId();
    // Sharing has to be on as well, since the capture source is not by itself a sign that it is
    // being sent. A window id of 0 matches nothing.
    return c != nullptr && !c->hasFlag(calls::CallEntity::SharingOff) && whiteboard != 0 &&
           c->desktopCaptureSource().kind == 1 && c->desktopCaptureSource().sourceId == whiteboard;
}

} // namespace

CallControlPanel::CallControlPanel(CallWidget* callWidget)
    : CallPeerWidget(callWidget)
    , m_mode(callWidget->mode())
    , m_callWidget(callWidget)
    , m_margin(px(10))
    , m_invitationExtraHeight(px(36))
    , m_defaultStatusColor(Qt::white)
    , m_spacing(px(1))
    , m_visible(ButtonCount, true)
    , m_overflow(ButtonCount, false)
{
    setAccessibleName(tr("Call controls"));
    // Set before createButtons(), which builds each slot from the size and the width.
    m_buttonSize = px(isCompactLayout() ? CompactButton : Button);
    m_buttonWidth = m_buttonSize;
    createButtons();
    // A child of the call widget and not of the panel: the menu opens above the row, and Qt clips
    // a child to its parent's rectangle.
    m_moreMenu = new MenuToolBox(callWidget, QSize(px(150), px(50)));
    m_moreMenu->hide();
    // This filter sees the menu show and hide; eventFilter() then watches the whole application
    // for as long as it is open.
    m_moreMenu->installEventFilter(this);

    connect(button(Back)->iconButton(), &IconButton::clicked, this, &CallControlPanel::backClicked);
    connect(button(Accept)->iconButton(), &IconButton::clicked, this, &CallControlPanel::callAcceptClicked);
    connect(button(EndCall)->iconButton(), &IconButton::clicked, this, &CallControlPanel::callDropClicked);
    connect(button(Microphone)->iconButton(), &IconButton::clicked, this,
            &CallControlPanel::onMuteAudioButtonClicked);
    connect(button(Camera)->iconButton(), &IconButton::clicked, this,
            &CallControlPanel::onMuteVideoButtonClicked);
    connect(button(Screencast)->iconButton(), &IconButton::clicked, this,
            &CallControlPanel::onShareDesktopButtonClicked);
    connect(button(Whiteboard)->iconButton(), &IconButton::clicked, this,
            &CallControlPanel::onWhiteboardButtonClicked);
    connect(button(Record)->iconButton(), &IconButton::toggled, this,
            &CallControlPanel::onRecordButtonToggled);
    for (qint32 index = 0; index < calls::CallsRecorder::Count; ++index) {
        // Queued: a failure meets the recorder on its worker's thread or inside a stop.
        if (calls::CallsRecorder* recorder = calls::CallsRecorder::instance(index)) {
            connect(recorder, &calls::CallsRecorder::recordingFailed, this,
                    &CallControlPanel::onRecordingFailed, Qt::QueuedConnection);
        }
    }
    connect(button(Chat)->iconButton(), &IconButton::toggled, this, &CallControlPanel::chatToggled);
    connect(button(Participants)->iconButton(), &IconButton::toggled, this,
            &CallControlPanel::participantsToggled);
    connect(button(DrConsole)->iconButton(), &IconButton::toggled, this, &CallControlPanel::webViewToggled);
    connect(button(RaiseHand)->iconButton(), &IconButton::toggled, this,
            &CallControlPanel::onRequestToSpeakToggled);
    connect(button(StopSpeak)->iconButton(), &IconButton::clicked, this,
            &CallControlPanel::onFinishToSpeakClicked);
    connect(button(MuteAll)->iconButton(), &IconButton::clicked, this,
            &CallControlPanel::onUnmuteAllParticipantsClicked);
    connect(button(GridView)->iconButton(), &IconButton::clicked, callWidget, &CallWidget::showVideoGrid);
    connect(button(FullScreen)->iconButton(), &IconButton::clicked, this,
            &CallControlPanel::toggleFullScreen);
    connect(button(More)->iconButton(), &IconButton::clicked, this, &CallControlPanel::showOverflowMenu);
    connect(button(Settings)->iconButton(), &IconButton::clicked, this, &CallControlPanel::onSettingsClicked);
    connect(button(AddUsers)->iconButton(), &IconButton::clicked, this,
            &CallControlPanel::showUpgradeCallDialog);
    // The mark follows the mode the facade reports, so it is right also when something other than
    // this button changed the mode.
    connect(UiFacade::instance(), &UiFacade::callGuiModeChanged, this,
            [this](CallGuiMode mode) { button(FullScreen)->setChecked(mode == CallGuiMode::FullScreen); });
    if (calls::CallsManager* manager = calls::CallsManager::instance()) {
        connect(manager, &calls::CallsManager::audioMuteChanged, this, &CallControlPanel::onAudioMuteChanged);
        connect(manager, &calls::CallsManager::videoMuteChanged, this, &CallControlPanel::onVideoMuteChanged);
        connect(manager, &calls::CallsManager::requestToSpeakChanged, this,
                &CallControlPanel::onRequestToSpeakChanged);
        connect(manager, &calls::CallsManager::allowToSpeakChanged, this,
                &CallControlPanel::onAllowToSpeakChanged);
        connect(manager, &calls::CallsManager::recordingChanged, this, &CallControlPanel::onRecordingChanged);
    }
    connect(m_moreMenu, &MenuToolBox::itemSelected, this, &CallControlPanel::onOverflowItemSelected);
    // Whether there is a central video decides about the grid button. Before initialize() there is
    // no layout to refresh.
    const auto relayoutWhenReady = [this] {
        if (m_initialized) {
            layoutButtons(0);
        }
    };
    connect(callWidget, &CallWidget::centralVideoActivated, this, relayoutWhenReady);
    connect(callWidget, &CallWidget::centralVideoDeactivated, this, relayoutWhenReady);
}

CallControlPanel::~CallControlPanel() = default;

// Builds one slot and files it under its id. Accept, and End call in the compact layout, get a
// filled background and the accent colour on hover; the others stay transparent. The compact
// layout also picks another set of base flags, to which the caller's flags are added.
CallPanelButton* CallControlPanel::makeButton(int id, const QString& text, const QString& checkedText,
                                              IconSlot iconSlot, std::optional<IconSlot> checkedIconSlot,
                                              int flags, bool checkable)
{
    const bool compact = isCompactLayout();
    const bool ownBackground = id == Accept || (id == EndCall && compact);
    StyleColor background(0, 0, 0, 0);
    StyleColor hover = guiStyle().color(ColorSlot::DialogText);
    if (id == Accept) {
        background = StyleColor(0, 153, 51);
        hover = guiStyle().color(ColorSlot::Accent);
    } else if (id == EndCall && compact) {
        background = StyleColor(171, 55, 55);
        hover = guiStyle().color(ColorSlot::Accent);
    }
    int base = compact ? 8 : 56;
    if (ownBackground) {
        base |= 2;
    }
    auto* slot = new CallPanelButton(this, m_buttonWidth, text, nullptr, m_buttonSize, background,
                                     base | flags, hover);
    slot->iconButton()->setIcons(guiStyle().iconOrEmpty(iconSlot),
                                 checkedIconSlot ? guiStyle().iconOrEmpty(*checkedIconSlot) : StylePixmap());
    slot->setCheckedText(checkedText);
    slot->updateText();
    // Microphone, Camera, Screencast and Whiteboard are not made checkable though they do get a
    // checked look: their click is a request to the calls manager, and the mark is set once the
    // state is known. Chat, Participants and the other checkable ones report through toggled,
    // which onOverflowItemSelected() relies on.
    if (checkable) {
        slot->iconButton()->setCheckable(true);
    }
    m_buttons[size_t(id)] = slot;
    return slot;
}

void CallControlPanel::createButtons()
{
    const bool compact = isCompactLayout();
    const int checkedLook = 256;
    makeButton(Back, tr("Back"), {}, IconSlot::CallBack, std::nullopt, 0, false);
    makeButton(Accept, tr("Accept"), {}, IconSlot::CallAccept, std::nullopt, 0, false);
    // A notice's "Accept" may show beside it while the call rings: a reader hears which is which.
    button(Accept)->iconButton()->setAccessibleName(tr("Accept call"));
    makeButton(EndCall, tr("End call"), {}, compact ? IconSlot::CallDrop : IconSlot::CallDropDisc,
               std::nullopt, 0, false);
    makeButton(Chat, tr("Chat"), {}, IconSlot::CallChat, std::nullopt, checkedLook, true);
    makeButton(Screencast, tr("Screencast"), {}, IconSlot::CallScreencast, IconSlot::CallScreencastActive,
               checkedLook, false);
    makeButton(Microphone, tr("Mute mic"), tr("Unmute mic"), IconSlot::CallAudioOn, IconSlot::CallAudioOff, 0,
               false);
    makeButton(Camera, tr("Stop video"), tr("Start video"), IconSlot::CallVideoOn, IconSlot::CallVideoOff, 0,
               false);
    makeButton(RaiseHand, tr("Raise hand"), tr("Lower hand"), IconSlot::CallRaiseHand,
               IconSlot::CallRaiseHandActive, checkedLook, true);
    makeButton(StopSpeak, tr("Stop speak"), {}, IconSlot::ParticipantSpeaker, std::nullopt, checkedLook,
               true);
    makeButton(MuteAll, tr("Mute all"), tr("Unmute all"), IconSlot::CallMuteAll, std::nullopt, checkedLook,
               true);
    makeButton(GridView, tr("Grid view"), {}, IconSlot::CallGridView, std::nullopt, 0, false);
    makeButton(FullScreen, tr("Full screen"), {}, IconSlot::CallFullScreen, std::nullopt, checkedLook, true);
    makeButton(Whiteboard, tr("Whiteboard"), {}, IconSlot::CallWhiteboard, std::nullopt, checkedLook, false);
    makeButton(AddUsers, tr("Add users"), {}, IconSlot::CallUpgrade, std::nullopt, 0, false);
    makeButton(Participants, tr("Participants"), {}, IconSlot::CallParticipants, std::nullopt, checkedLook,
               true);
    makeButton(DrConsole, tr("Dr. Console"), {}, IconSlot::CallPatientRecord, std::nullopt, checkedLook,
               true);
    makeButton(Settings, tr("Settings"), {}, IconSlot::CallSettings, std::nullopt, 0, false);
    // Has a class of its own and so bypasses makeButton(). It must be in the array before the
    // loops below, which use every entry without a null test.
    m_buttons[Record] =
        new CallPanelRecordButton(this, m_buttonWidth, m_buttonSize, guiStyle().color(ColorSlot::DialogText));
    makeButton(More, tr("More..."), {}, IconSlot::CallMore, std::nullopt, 0, false);
    // A reader and the Tab key meet the buttons in the order the row shows them, left to right.
    for (CallPanelButton* slot : m_buttons) {
        slot->raise();
    }
    // setTabOrder() links one pair at a time, so the chain is built from neighbour to neighbour.
    for (int id = 1; id < ButtonCount; ++id) {
        QWidget::setTabOrder(button(id - 1)->iconButton(), button(id)->iconButton());
    }
}

// Compact means an incoming one-to-one call not yet accepted, or a conference invitation, and in
// both cases the Dialog or Window mode. The answer is worked out at each call and changes when the
// call is accepted, and the heights and the painting follow it.
bool CallControlPanel::isCompactLayout() const
{
    if (m_mode != CallGuiMode::Dialog && m_mode != CallGuiMode::Window) {
        return false;
    }
    const calls::CallEntity* c = call();
    const bool ringing = c != nullptr && !c->isAccepted() && c->isIncoming() && !c->isMultiparty();
    return ringing || UiFacade::instance()->hasConferenceInvitation();
}

// Binds the panel to its peer and the current call, once: later calls return at once. It joins the
// peer's context, takes over an invitation's conference, copies the call's flags to the buttons
// and ends with the first layout.
void CallControlPanel::initialize(base::CVPeerData* peer)
{
    if (m_initialized) {
        return;
    }
    // Raised before the rest, because onCallStateChanged() at the end lays the buttons out only
    // when it is set.
    m_initialized = true;
    if (peer != m_peer) {
        m_peer = peer;
        // Without a peer no context is joined, which showFirstSpeaker() has to allow for.
        if (peer != nullptr) {
            setContext(peer->context());
            if (m_speakingPeer == nullptr && call() != nullptr && call()->activatedAt() != 0) {
                showDuration();
            }
        }
    }
    if (base::ConferenceCall* invited = invitation()) {
        setConferenceCall(invited);
    }
    if (!isAccepted()) {
        // Before the call is accepted the buttons stand edge to edge as one block, whose outer
        // corners updateButtons() rounds.
        m_spacing = 0;
    }
    button(Microphone)->setChecked(callFlag(calls::CallEntity::MicrophoneMuted));
    button(Camera)->setChecked(callFlag(calls::CallEntity::CameraMuted));
    button(FullScreen)->setChecked(m_mode == CallGuiMode::FullScreen);
    showRecordingState();
    if (isMultiparty()) {
        button(EndCall)->setText(tr("Leave call"));
        button(EndCall)->updateText();
    }
    // An invitation is laid out directly, as the state of an installed call does not describe it.
    // Otherwise the call's present state is replayed as if it had just changed, which sets the
    // status text and the marks and lays the row out. With neither there is nothing to show yet.
    if (invitation() != nullptr) {
        layoutButtons(0);
        update();
    } else if (call() != nullptr) {
        onCallStateChanged(call()->state());
    }
}

// The dialogs go first, since their answers would act on the call the panel is about to let go.
void CallControlPanel::reset()
{
    closeFolderDialog();
    closeSharingDialog();
    resetPeer();
}

void CallControlPanel::relayout(int width)
{
    if (m_initialized) {
        layoutButtons(width);
    }
}

// One row and px(1) more. At a scale of 1 that is 59 for a call ringing in a small window and 75
// once it is accepted.
int CallControlPanel::panelHeight() const
{
    return px(1) + px(isCompactLayout() ? CompactRow : Row);
}

// Counts the shown buttons, each with the spacing after it, the last one included: three buttons
// of 76 with a spacing of 1 give 231. layoutButtons() steps by the same amount, so both have to
// change together.
int CallControlPanel::buttonsWidth() const
{
    int width = 0;
    for (int id = 0; id < ButtonCount; ++id) {
        if (isButtonShown(id)) {
            width += m_buttonWidth + m_spacing;
        }
    }
    return width;
}

int CallControlPanel::minimumPanelWidth() const
{
    return qMax(buttonsWidth(), px(ReservedWidth));
}

// Three rows and px(1), and a strip more for an invitation. At a scale of 1 this is 223 in the
// normal layout, and 36 + 174 + 1 = 211 for an invitation in the compact one.
int CallControlPanel::minimumCallHeight() const
{
    const int invitationHeight =
        UiFacade::instance()->hasConferenceInvitation() ? m_invitationExtraHeight : 0;
    return invitationHeight + 3 * px(isCompactLayout() ? CompactRow : Row) + px(1);
}

// The point is in the coordinates of the panel's parent. The geometry of a slot counts whether or
// not the slot is shown.
bool CallControlPanel::isOutsideButtons(const QPoint& point) const
{
    const QPoint local = mapFromParent(point);
    for (const CallPanelButton* slot : m_buttons) {
        if (slot->geometry().contains(local)) {
            return false;
        }
    }
    return true;
}

// The avatar takes room from the buttons: layoutButtons() reserves more for the name line with it,
// so fewer may fit in the row.
void CallControlPanel::setAvatarShown(bool shown)
{
    if (shown == m_avatarShown) {
        return;
    }
    m_avatarShown = shown;
    if (m_initialized) {
        layoutButtons(0);
    }
    update();
}

void CallControlPanel::setChatChecked(bool checked)
{
    button(Chat)->setChecked(checked);
}

void CallControlPanel::setParticipantsChecked(bool checked)
{
    button(Participants)->setChecked(checked);
}

void CallControlPanel::setWebViewChecked(bool checked)
{
    button(DrConsole)->setChecked(checked);
}

void CallControlPanel::setCornerRadius(int radius)
{
    m_cornerRadius = radius;
    update();
}

void CallControlPanel::setStatus(const QString& text, const StyleColor& color)
{
    m_statusText = text;
    // A null colour stands for the default one.
    m_statusColor = color.isNull() ? m_defaultStatusColor : color;
    update();
}

// Needs an installed call, which it uses without a test. Its callers first make sure of the call
// and of a non-zero activation time, and that no speaker is shown in place of the peer.
void CallControlPanel::showDuration()
{
    m_statusColor = m_defaultStatusColor;
    m_statusText = formatDuration(call()->duration());
    update();
}

// Tells who may send media, for the microphone and the camera alike. An invitation is judged by
// its own conference: a broadcast refuses, a moderated one admits its creator. In a running
// broadcast everyone but a viewer may send; in a moderated call it takes the permission to speak,
// and any other call asks for nothing.
bool CallControlPanel::isCameraConditionMet() const
{
    const calls::CallEntity* c = call();
    if (c == nullptr) {
        return false;
    }
    if (const base::ConferenceCall* invited = invitation()) {
        return !invited->isBroadcast() && (!invited->isModerated() || invited->isCreatedBySelf());
    }
    if (c->isBroadcast()) {
        return c->mediaRole() != calls::CallEntity::Viewer;
    }
    return !c->isModerated() || c->canSpeak();
}

bool CallControlPanel::isMicrophoneButtonAllowed() const
{
    return isCameraConditionMet();
}

// The counterpart of the microphone rule: in a moderated call, someone other than the initiator
// who may not speak is offered the raised hand, and loses it once allowed.
bool CallControlPanel::isRaiseHandAllowed() const
{
    const calls::CallEntity* c = call();
    return c != nullptr && invitation() == nullptr && c->isModerated() && !c->isInitiator() &&
           !c->canSpeak() && m_mode != CallGuiMode::SharingStrip;
}

bool CallControlPanel::canShareScreen() const
{
    const calls::CallEntity* c = call();
    if (c == nullptr || !c->canPublishVideo() || (c->isModerated() && !c->canSpeak())) {
        return false;
    }
    return invitation() == nullptr;
}

// Changes the record alone and tells whether it did; the widget itself is shown or hidden later,
// in updateButtons(). The return value is what decides about the layoutChanged signal.
bool CallControlPanel::setButtonVisible(int id, bool visible)
{
    if (m_visible.testBit(id) == visible) {
        return false;
    }
    m_visible.setBit(id, visible);
    return true;
}

// Works out from the call, the invitation and the mode which buttons show, less those moved to the
// overflow menu. It sets no positions, so a caller that changes the set goes through
// layoutButtons(). The silent form is for the measuring pass, which must not tell listeners of a
// row that is not final.
void CallControlPanel::updateButtons(bool silent)
{
    const calls::CallEntity* c = call();
    const base::ConferenceCall* invited = invitation();
    const bool active = isCallActive();
    const bool accepted = isAccepted();
    const bool multiparty = isMultiparty();
    const bool announced = invited != nullptr;
    const bool broadcast = c != nullptr && c->isBroadcast();
    const bool moderated = c != nullptr && c->isModerated();
    const bool createdBySelf = c != nullptr && c->isInitiator();
    const bool canSpeak = c != nullptr && c->canSpeak();
    const bool strip = m_mode == CallGuiMode::SharingStrip;
    const bool sidePanelMode = m_mode == CallGuiMode::Screen || m_mode == CallGuiMode::FullScreen;

    // Active is apart from visible: a button can be in the row and yet not react, as while the
    // call is not active. An invitation enables the buttons that answer it or prepare the devices.
    button(Accept)->iconButton()->setActive(active || announced);
    button(EndCall)->iconButton()->setActive(active || announced);
    button(Microphone)->iconButton()->setActive(active || (announced && !broadcast));
    button(Camera)->iconButton()->setActive(active || (announced && !broadcast));
    button(FullScreen)->iconButton()->setActive(active);
    button(Whiteboard)->iconButton()->setActive(active);
    button(Screencast)->iconButton()->setActive(active);

    // The grid is worth offering with more than one other video. Three published videos with one's
    // own among them leave 2, so the button shows; two leave 1, and it does not. One's own
    // participant may be unknown and then takes nothing off.
    bool grid = false;
    if (accepted && multiparty && c != nullptr && c->conferenceParams().type.videoAllowed && !broadcast &&
        conferenceCall() != nullptr) {
        const auto self = conferenceCall()->selfParticipant();
        const int others =
            conferenceCall()->publishedVideoCount() - (self && self->isVideoPublished() ? 1 : 0);
        grid = others > 1 && m_callWidget->hasCentralVideo();
    }
    // Read by button id, so the entries must stand in the order of the ids. One left out would
    // shift all that follow and leave the last one false, without an error from the compiler.
    const std::array<bool, ButtonCount> shown{
        false,
        !announced && accepted,
        ((multiparty && !broadcast) || (accepted && active)) && !strip,
        (accepted || multiparty) && !announced && !strip,
        grid,
        canCaptureOneWindow() && accepted && canShareScreen() && !strip,
        moderated && accepted && createdBySelf && !strip,
        accepted && canShareScreen(),
        isRaiseHandAllowed(),
        !announced && moderated && !createdBySelf && canSpeak && !strip,
        c != nullptr && c->state() == CallStates::ACTIVE &&
            config::hasFeature(config::Feature::CallRecording) && !strip,
        isMicrophoneButtonAllowed(),
        c != nullptr && c->canUseCamera() && isCameraConditionMet(),
        accepted && !multiparty && !strip,
        (accepted || multiparty) && !announced && sidePanelMode,
        accepted && multiparty && sidePanelMode && AbstractMedicalPanel::isAvailable() && c != nullptr &&
            !anonymousChatVisitId(dynamic_cast<const base::CVChatPeer*>(c->peer())).isEmpty(),
        accepted && multiparty && sidePanelMode,
        (c != nullptr && !accepted && c->isIncoming() && !multiparty) || announced,
        true,
    };
    bool changed = false;
    for (int id = 1; id < ButtonCount; ++id) {
        // The call stands to the left of the || on purpose: the other way round it would be
        // skipped after the first change, and the remaining bits would stay old.
        changed = setButtonVisible(id, shown.at(size_t(id)) && !m_overflow.testBit(id)) || changed;
    }
    // Left out of the loop because it depends on the overflow and not on the call: it shows as
    // soon as one button has been moved to the menu.
    changed = setButtonVisible(More, m_overflow.count(true) > 0) || changed;
    for (int id = 0; id < ButtonCount; ++id) {
        button(id)->setVisible(m_visible.testBit(id));
    }
    // A request made earlier is marked again on a button that comes back. The call is not null
    // here, as isRaiseHandAllowed() has tested it.
    if (isRaiseHandAllowed() && c->hasPendingSpeakRequest()) {
        button(RaiseHand)->setChecked(true);
    }
    // Checked for as long as it shows, as it stands for a running turn to speak. A click toggles
    // it, and this sets it back.
    button(StopSpeak)->setChecked(m_visible.testBit(StopSpeak));
    // The unbroken block of a call not yet accepted gets round outer corners. With ids 11, 12 and
    // 17 shown, 11 is rounded on the left and 17 on the right; a single button gets both.
    if (!accepted) {
        int first = -1;
        int last = -1;
        for (int id = 0; id < ButtonCount; ++id) {
            if (m_visible.testBit(id)) {
                first = first < 0 ? id : first;
                last = id;
            }
        }
        if (first >= 0) {
            IconButton* b = button(first)->iconButton();
            b->setOptions(b->options() | IconButton::RoundLeftCorners);
            b = button(last)->iconButton();
            b->setOptions(b->options() | IconButton::RoundRightCorners);
        }
    }
    if (changed && !silent) {
        emit layoutChanged();
    }
}

// Chooses the buttons for the given width and puts them in a row. A width of 0 or less stands for
// the panel's present width, which is what handlers pass when the set of buttons may have changed.
void CallControlPanel::layoutButtons(int width)
{
    if (width <= 0) {
        width = this->width();
    }
    int x = 0;
    if (isAccepted() && m_mode != CallGuiMode::SharingStrip) {
        // At a scale of 1 with buttons of 76 this is 300 + 38 = 338, and 64 more, 402, with the
        // avatar, which needs 74 less the margin of 10.
        const int reserved = px(ReservedWidth) + (m_avatarShown ? px(74) - m_margin : 0) + m_buttonWidth / 2;
        // All overflow is taken back first, so that the measuring pass counts every button the
        // call allows. Otherwise a row that grew wider would not get its buttons back.
        m_overflow.fill(false);
        updateButtons(true);
        int free = width - buttonsWidth();
        for (int id = 1; id < ButtonCount; ++id) {
            if (!m_visible.testBit(id)) {
                continue;
            }
            // Adds the room regained if this button went too, and moves it to the menu if even
            // that is too little. At 900 wide with nine buttons of 77, 693 in all, 207 are free
            // against a reserve of 402: the first gives 284 and goes, the second 361 and goes, the
            // third 438 and stays. The lowest ids thus leave first.
            free += m_spacing + m_buttonWidth;
            if (free < reserved) {
                m_overflow.setBit(id);
            }
        }
        updateButtons(false);
        // Centres the row between the reserve and the right edge, then shifts it left by one
        // button. In the example above, seven buttons and More take 616, so x is (900 + 402 - 616)
        // / 2 - 76 = 267.
        x = (width + reserved - buttonsWidth()) / 2 - m_buttonWidth;
    } else {
        updateButtons(false);
        // Against the right edge, where paintEvent() fills the background of the compact layout.
        x = width - buttonsWidth();
    }
    const int row = px(isCompactLayout() ? CompactRow : Row);
    for (int id = 0; id < ButtonCount; ++id) {
        if (!isButtonShown(id)) {
            continue;
        }
        CallPanelButton* slot = button(id);
        slot->resize(slot->sizeHint());
        // Centred in the row's height, not in the panel's.
        slot->move(x, (row - slot->height()) / 2);
        slot->placeTooltip();
        x += m_spacing + m_buttonWidth;
    }
}

void CallControlPanel::placeTooltips()
{
    for (CallPanelButton* slot : m_buttons) {
        slot->placeTooltip();
    }
}

void CallControlPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A rounded panel clips its painting and leaves its own background out, so whatever lies
    // behind it shows; a square one fills itself.
    if (m_cornerRadius != 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
        p.setClipPath(clip);
    } else {
        p.fillRect(rect(), guiStyle().color(ColorSlot::CallBackground).color());
    }
    const bool compact = isCompactLayout();
    if (compact) {
        p.fillRect(QRect(width() - buttonsWidth(), 0, buttonsWidth(), height()),
                   guiStyle().color(ColorSlot::CallPanelButton).color());
    }
    base::CVPeerData* peer = shownPeer();
    // The call's own peer is required even when a speaker is shown in its place, so after
    // onContextCleared() no name is painted.
    if (m_peer == nullptr || peer == nullptr) {
        return;
    }
    // Painted, so a reader is told the same: who, and the state or the duration.
    if (const QString told = m_statusText.isEmpty() ? peer->displayName()
                                                    : tr("%1, %2").arg(peer->displayName(), m_statusText);
        told != accessibleDescription()) {
        // Set only on a change, as the panel is painted far more often than its text changes.
        setAccessibleDescription(told);
    }
    // Ends where the right-aligned buttons begin, less the margin on the other sides.
    const QRect area = rect().adjusted(m_margin, m_margin, -buttonsWidth(), -m_margin);
    const StyleFont nameFont = isAccepted() ? StyleFont(px(14), 0, 0) : StyleFont(px(13), 0, 1);
    const NameLineStatus status{m_statusText, StyleFont(px(13), 0, 0), m_statusColor, nullptr};
    const int flags = m_avatarShown ? NameLineAvatar : 0;
    if (invitation() != nullptr) {
        const StyleFont title(px(14), 0, 1);
        p.setFont(title->font);
        p.setPen(Qt::white);
        // The conference's title is centred over the whole panel and cut to fit. Taking px(20) off
        // the bottom of the rectangle lifts the text by half of that. Who invites is painted as
        // the name line, if known.
        const QString name =
            QFontMetrics(title->font).elidedText(peer->displayName(), Qt::ElideRight, width() - px(20));
        p.drawText(rect().adjusted(0, 0, 0, -px(20)), Qt::AlignCenter, name);
        if (base::CallerUser* creator = invitation()->creatorUser()) {
            paintCallerNameLine(p, *creator, area, nameFont, StyleColor(Qt::white), status, flags);
        }
        return;
    }
    paintNameLine(p, peer->displayName(), peer, area, nameFont, StyleColor(Qt::white), status, flags);
}

void CallControlPanel::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    if (m_initialized) {
        layoutButtons(0);
    }
    placeTooltips();
}

// A slot keeps its place inside the panel when the panel moves and gets no event of its own, so
// the tooltips are brought along from here.
void CallControlPanel::moveEvent(QMoveEvent* event)
{
    CVWidget::moveEvent(event);
    placeTooltips();
}

// Brings the marks, the status text and the row in line with a new state. An active call binds its
// conference, an inactive one lets it go, and after that the text is chosen. initialize() calls
// this too, with the present state.
void CallControlPanel::onCallStateChanged(CallStates state)
{
    // A call that is ending has nothing left to record or share, so open choosers are withdrawn
    // before they can answer.
    if (state == CallStates::DISCONNECTING || state == CallStates::ERROR || state == CallStates::INACTIVE) {
        closeFolderDialog();
        closeSharingDialog();
    }
    StyleColor colour = m_defaultStatusColor;
    const calls::CallEntity* c = call();
    if (state == CallStates::ACTIVE) {
        // Cleared first: binding the conference may show a speaker.
        m_statusText.clear();
        setConferenceCall(c != nullptr ? c->conferenceCall() : nullptr);
        button(Microphone)->setChecked(callFlag(calls::CallEntity::MicrophoneMuted));
        button(Camera)->setChecked(callFlag(calls::CallEntity::CameraMuted));
        // The call's flag says that sharing is off, hence the negation. A shared whiteboard counts
        // as sharing and marks this button as well as its own.
        button(Screencast)->setChecked(!callFlag(calls::CallEntity::SharingOff));
        button(Whiteboard)->setChecked(isWhiteboardShared());
    } else if (state == CallStates::INACTIVE) {
        setConferenceCall(nullptr);
        button(Chat)->setChecked(false);
        button(Record)->setChecked(false);
    }
    // These texts describe a one-to-one call; with a conference bound the status is left as it is.
    // This is tested after the binding above, so an active conference starts with an empty text or
    // its speaker.
    if (conferenceCall() == nullptr) {
        switch (state) {
        case CallStates::INACTIVE:
            m_statusText = tr("Waiting online...");
            break;
        case CallStates::CONNECTING:
        case CallStates::PREACTIVE:
            m_statusText = tr("Connecting...");
            break;
        case CallStates::ACTIVE:
            m_statusText = tr("Online");
            break;
        case CallStates::RECONNECTING:
            m_statusText = tr("Weak connection...");
            colour = guiStyle().color(ColorSlot::InputError);
            break;
        case CallStates::UPGRADING:
            m_statusText = tr("Upgrading to conference...");
            break;
        case CallStates::ERROR:
            m_statusText = tr("Connection Failure");
            colour = guiStyle().color(ColorSlot::InputError);
            break;
        case CallStates::DISCONNECTING:
            m_statusText = tr("Call Ended");
            break;
        default:
            break;
        }
    }
    // A shown speaker keeps its grey "Speaking now".
    if (m_speakingPeer == nullptr) {
        m_statusColor = colour;
    }
    if (m_initialized) {
        layoutButtons(0);
    }
    update();
}

// Both pointers lead to peers of the context that has gone. They are dropped before the next
// painting could use them.
void CallControlPanel::onContextCleared()
{
    m_peer = nullptr;
    m_speakingPeer = nullptr;
    update();
}

void CallControlPanel::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    if (peer != m_peer || peer == nullptr) {
        return;
    }
    // The running duration does not replace the status of a shown speaker.
    if (m_speakingPeer == nullptr && (flags & 0x10) && call() != nullptr && call()->activatedAt() != 0) {
        showDuration();
    }
    if (peer->isAnonymousChat() && (flags & 0x200000)) {
        // The console button depends on the visit of an anonymous chat, so the set of buttons is
        // worked out again.
        layoutButtons(0);
    }
}

// Checked, and so labelled "Unmute all", when no participant is active any more. The handlers for
// participants coming, going or changing all end here.
void CallControlPanel::updateMuteAllChecked()
{
    if (conferenceCall() != nullptr) {
        button(MuteAll)->setChecked(!conferenceCall()->hasActiveParticipant());
    }
}

void CallControlPanel::onParticipantConnected(const Participant&)
{
    updateMuteAllChecked();
    if (invitation() != nullptr) {
        update();
    }
}

void CallControlPanel::onParticipantDisconnected(const Participant&)
{
    updateMuteAllChecked();
}

void CallControlPanel::onAllowedToSpeakChanged(const Participant&)
{
    updateMuteAllChecked();
}

void CallControlPanel::onParticipantChanged(const Participant&)
{
    updateMuteAllChecked();
}

// Also told when the conference's type changes, which decides who counts as speaking.
void CallControlPanel::onParticipantsChanged()
{
    updateMuteAllChecked();
}

void CallControlPanel::onVideoPublishedChanged(const Participant&)
{
    // The number of published videos decides about the grid button.
    layoutButtons(0);
}

void CallControlPanel::onMediaMutedChanged(const Participant&)
{
    layoutButtons(0);
}

// Keeps the others who speak in the order they began, for the narrow strip that shows one of them.
// If A starts and then B, A stays shown until falling silent, and B follows.
void CallControlPanel::onSpeakingChanged(const Participant& participant)
{
    if (m_mode != CallGuiMode::SharingStrip || participant->isSelf()) {
        return;
    }
    if (participant->isSpeaking()) {
        m_speakers.append(participant->id());
    } else {
        // Removes every entry of the id, so a speaker noted twice does not linger.
        m_speakers.removeAll(participant->id());
    }
    showFirstSpeaker();
}

void CallControlPanel::onConferenceCallChanged()
{
    if (m_mode != CallGuiMode::SharingStrip) {
        return;
    }
    // A strip bound while others speak shows them from the start.
    m_speakers.clear();
    if (const base::ConferenceCall* conference = conferenceCall()) {
        for (const Participant& participant : conference->participants()) {
            if (participant->isSpeaking() && !participant->isSelf()) {
                m_speakers.append(participant->id());
            }
        }
    }
    showFirstSpeaker();
}

// Puts the longest-speaking participant in place of the call's peer, or takes the speaker away
// when the list is empty. A speaker whose peer the model does not know changes nothing.
void CallControlPanel::showFirstSpeaker()
{
    if (!m_speakers.isEmpty()) {
        // Without the call's peer the panel has joined no context.
        base::ContextModel* registry = context() != nullptr ? model() : nullptr;
        base::CVPeerData* found =
            registry != nullptr ? registry->peer(base::PeerId(base::PeerId::User, m_speakers.first().id))
                                : nullptr;
        if (found != nullptr) {
            m_speakingPeer = found;
            m_statusColor = guiStyle().color(ColorSlot::SecondaryText);
            m_statusText = tr("Speaking now");
        }
    } else {
        m_speakingPeer = nullptr;
    }
    update();
}

void CallControlPanel::onAudioMuteChanged(bool isMuted)
{
    button(Microphone)->setChecked(isMuted);
}

void CallControlPanel::onRequestToSpeakChanged(bool requested)
{
    button(RaiseHand)->setChecked(requested);
}

void CallControlPanel::onAllowToSpeakChanged(bool)
{
    // The permission to speak decides about the microphone, camera, sharing, raise hand and stop
    // speak buttons at once.
    if (m_initialized) {
        layoutButtons(0);
    }
}

void CallControlPanel::onMuteAudioButtonClicked()
{
    // An invitation counts like an active call here, so that the microphone can be set before
    // joining.
    if (isCallActive() || invitation() != nullptr) {
        withManager([](calls::CallsManager& m) { m.switchMicrophone(); });
    }
}

void CallControlPanel::onMuteVideoButtonClicked()
{
    if (!isCallActive() && invitation() == nullptr) {
        return;
    }
    const calls::CallEntity* c = call();
    // The camera is switched directly when sharing does not stand in its way: for an invitation,
    // with nothing shared, or when the screen has a track of its own. Otherwise sharing has to end
    // first.
    if (invitation() != nullptr || c == nullptr || c->hasFlag(calls::CallEntity::SharingOff) ||
        c->hasOption(calls::CallEntity::SeparateScreenTrack)) {
        withManager([](calls::CallsManager& m) { m.switchCamera(); });
        return;
    }
    // Read before sharing stops, as that may change the flag. If sharing had paused the camera,
    // ending it is all that is done, and the camera is not switched on top.
    const bool pausedForSharing = c->hasFlag(calls::CallEntity::CameraMutedForSharing);
    withManager([](calls::CallsManager& m) { m.disableDesktopSharing(); });
    if (!pausedForSharing) {
        withManager([](calls::CallsManager& m) { m.switchCamera(); });
    }
    button(Screencast)->setChecked(false);
    button(Whiteboard)->setChecked(false);
}

void CallControlPanel::onShareDesktopButtonClicked()
{
    // Here a checked button means that something is being shared, so the click ends it and goes
    // back to the call screen.
    if (button(Screencast)->iconButton()->isChecked()) {
        withManager([](calls::CallsManager& m) { m.disableDesktopSharing(); });
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
        return;
    }
    // The user chooses what the others see, in one chooser at a time, while the call lasts: a
    // choice after it shares nothing and leaves the main window where it is.
    closeSharingDialog();
    auto* dialog = new ScreenSharingDialog();
    connect(dialog, &ScreenSharingDialog::sourceSelected, this, [](rtclib::DesktopCaptureSourceId source) {
        if (isCallActive() &&
            withManager([&source](calls::CallsManager& m) { m.enableDesktopSharing(source); })) {
            UiFacade::instance()->setCallGuiMode(CallGuiMode::SharingStrip);
            UiFacade::instance()->closeMainWindow();
        }
    });
    // Kept so that the next click, the end of the call or reset() can withdraw this chooser.
    m_sharingDialog = dialog;
    UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
}

void CallControlPanel::closeSharingDialog()
{
    if (ScreenSharingDialog* dialog = m_sharingDialog) {
        // Cleared before the dialog finishes, so that a call back into this method finds nothing
        // to close. The disconnect keeps a late choice from starting to share.
        m_sharingDialog = nullptr;
        dialog->disconnect(this);
        dialog->finish();
    }
}

void CallControlPanel::onWhiteboardButtonClicked()
{
    if (button(Whiteboard)->iconButton()->isChecked()) {
        // The mark is not touched here: it follows when the calls manager reports the screen video
        // as muted or not.
        withManager([](calls::CallsManager& m) { m.disableDesktopSharing(); });
    } else {
        withManager([](calls::CallsManager& m) { m.enableWhiteboard(); });
    }
}

void CallControlPanel::onRequestToSpeakToggled(bool toggled)
{
    if (!m_initialized || conferenceCall() == nullptr) {
        return;
    }
    // Lowering the hand is sent as giving up one's own permission to speak, the same request that
    // ends a turn in onFinishToSpeakClicked().
    if (toggled) {
        withManager([](calls::CallsManager& m) { m.requestToSpeak(); });
    } else {
        const base::CallParticipantId self = conferenceCall()->selfParticipantId();
        withManager([&self](calls::CallsManager& m) { m.setAllowedToSpeak(self, false); });
    }
}

void CallControlPanel::onFinishToSpeakClicked()
{
    if (m_initialized && conferenceCall() != nullptr) {
        const base::CallParticipantId self = conferenceCall()->selfParticipantId();
        withManager([&self](calls::CallsManager& m) { m.setAllowedToSpeak(self, false); });
    }
}

void CallControlPanel::onUnmuteAllParticipantsClicked()
{
    if (m_initialized && conferenceCall() != nullptr) {
        // Taken from the conference and not from the button, which has toggled itself by the time
        // of the click. With someone still active everybody is muted; with nobody active all are
        // unmuted.
        const bool muted = conferenceCall()->hasActiveParticipant();
        withManager([muted](calls::CallsManager& m) { m.setAllParticipantsMuted(muted); });
    }
}

// Gets a folder and passes it to startRecording(), where an empty one means that the user gave up.
// An installed chooser replaces the dialog and answers at once; the dialog answers later, through
// its signals.
void CallControlPanel::chooseRecordsFolder()
{
    if (m_folderChooser) {
        startRecording(m_folderChooser());
        return;
    }
    // No loop of its own: the call may end while the user chooses, and take the panel's window
    // (and a dialog of that window) with it.
    auto* dialog = new QFileDialog(QApplication::activeWindow(), tr("Select directory for records"),
                                   platform::defaultRecordsFolder(), QString());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const QStringList selected = dialog->selectedFiles();
        // Falls back on the folder the dialog is showing when nothing in it is selected.
        startRecording(!selected.isEmpty() ? selected.first() : dialog->directory().absolutePath());
    });
    // Giving up takes the same way with an empty folder, which puts the Record button back to the
    // real state.
    connect(dialog, &QDialog::rejected, this, [this] { startRecording({}); });
    // A panel that is gone has no call to record. Dismissed, not closed: a close would answer the
    // half-destroyed panel.
    connect(this, &QObject::destroyed, dialog, [dialog] { dismissFolderDialog(dialog); });
    m_folderDialog = dialog;
    // Returns at once, so the call goes on and may end while the dialog is open.
    dialog->open();
}

void CallControlPanel::closeFolderDialog()
{
    if (QFileDialog* dialog = m_folderDialog) {
        m_folderDialog = nullptr;
        // Without this the dismissal would come back as a rejection and be answered like one.
        dialog->disconnect(this);
        // Takes away the link that dismisses the dialog when the panel is destroyed, since it is
        // dismissed now.
        disconnect(this, nullptr, dialog, nullptr);
        dismissFolderDialog(dialog);
        // The dialog's own answer has been cut off, so the button is set back from here.
        showRecordingState();
    }
}

// Sets the button to what the calls manager says, after a click has already toggled it. Each way
// out of starting or stopping a recording ends here, and no manager counts as no recording.
void CallControlPanel::showRecordingState()
{
    const calls::CallsManager* manager = calls::CallsManager::instance();
    onRecordingChanged(manager != nullptr && manager->isRecording());
}

void CallControlPanel::onRecordingChanged(bool recording)
{
    button(Record)->setChecked(recording);
}

void CallControlPanel::onRecordButtonToggled(bool checked)
{
    if (!checked) {
        if (calls::CallControl* control = calls::CallControl::instance()) {
            control->setRecordingEnabled(false, QString());
        }
        // Stopped apart from the calls recorder, as the combined video may have been started by
        // chooseRecordedVideo().
        calls::CallsVideoCombiner::instance()->setRecordingEnabled(false, QString());
        showRecordingState();
        return;
    }
    chooseRecordsFolder();
}

// Starts the recording of the call and then, if the conference allows video, settles whose video
// is recorded. Both go to the same subfolder: "/data" as the base gives "/data/Call records" where
// the separator is a slash.
void CallControlPanel::startRecording(const QString& base)
{
    if (base.isEmpty()) {
        showRecordingState();
        return;
    }
    const QString path = base + QDir::separator() + QStringLiteral("Call records");
    // A start the calls manager refuses (no call being recorded) leaves the slot unchecked.
    calls::CallControl* control = calls::CallControl::instance();
    if (control == nullptr || !control->setRecordingEnabled(true, path)) {
        showRecordingState();
        return;
    }
    base::ConferenceCall* conference = conferenceCall();
    if (conference != nullptr && conference->isVideoAllowed()) {
        // With three or more there is a choice to make, and a dialog asks. With two, oneself and
        // one other, that other is recorded without asking.
        if (conference->participantCount() >= 3) {
            chooseRecordedVideo(conference, path);
        } else {
            for (const auto& p : conference->participants()) {
                if (!p->isSelf()) {
                    recordParticipant(p->id(), path);
                    break;
                }
            }
        }
    }
    showRecordingState();
}

void CallControlPanel::onRecordingFailed()
{
    // Stops what still runs. Failures arrive queued and may be several: once the button is
    // unchecked, the later ones skip this.
    if (button(Record)->iconButton()->isChecked()) {
        onRecordButtonToggled(false);
    }
    // Every recording of a full disk fails at once: one box tells of them all.
    static QPointer<MessageBox> shown;
    // The pointer is static and so shared by all panels, and it empties itself when the box is
    // deleted, after which a new failure can show a new one.
    if (shown.isNull()) {
        shown = new MessageBox(tr("Recording failed: the call record could not be saved completely."),
                               MessageBox::Ok, true);
        UiFacade::instance()->showDialog(shown.data(), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void CallControlPanel::recordParticipant(const base::CallParticipantId& participant, const QString& path)
{
    if (calls::CallControl* control = calls::CallControl::instance()) {
        control->setRecordingEnabled(participant, true, path);
    }
}

void CallControlPanel::chooseRecordedVideo(base::ConferenceCall* conference, const QString& path)
{
    auto* dialog = new ConferenceParticipantsDialog(conference, tr("Record selected or all videos?"),
                                                    tr("Select"), tr("Record all"), true, false);
    connect(dialog, &ConferenceParticipantsDialog::participantSelected, this,
            [this, path](const base::CallParticipantId& id) { recordParticipant(id, path); });
    // All videos, combined as the call screen shows them.
    connect(dialog, &ConferenceParticipantsDialog::canceled, this,
            [path] { calls::CallsVideoCombiner::instance()->setRecordingEnabled(true, path); });
    UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
}

// Fills the menu with the buttons that did not fit, under their own ids, which come back to
// onOverflowItemSelected(). A second click while it is open closes it.
void CallControlPanel::showOverflowMenu()
{
    if (!isButtonShown(More)) {
        return;
    }
    if (m_moreMenu->isVisible()) {
        m_moreMenu->hideAfter(0);
        return;
    }
    m_moreMenu->clear();
    for (int id = 1; id < ButtonCount; ++id) {
        if (m_overflow.testBit(id)) {
            m_moreMenu->addItem(id, button(id)->currentText(), StylePixmap(), -1, 1);
        }
    }
    // Sized before it is placed, since the position is worked out from its width and height.
    m_moreMenu->adjustSize();
    const CallPanelButton* more = button(More);
    // Above the More button, with the right edge at least px(3) inside the panel: in a panel of
    // 600, a menu of 150 for a button at 560 starts at 447.
    const QPoint at(qMin(more->x(), width() - px(3) - m_moreMenu->width()),
                    more->y() - m_moreMenu->height() - px(3));
    m_moreMenu->move(keptInSight(QRect(mapToParent(at), m_moreMenu->size()),
                                 mapToParent(QPoint(0, more->geometry().bottom() + px(3))).y()));
    m_moreMenu->showFor(0);
    // Escape closes it.
    m_moreMenu->setFocus(Qt::PopupFocusReason);
}

// The menu's place in the call widget, moved where the call widget shows on its screen: below
// the slot (at y below) when there is no room above it, else as high as can be seen.
QPoint CallControlPanel::keptInSight(const QRect& placed, int below) const
{
    const QWidget* host = m_moreMenu->parentWidget();
    QRect seen = host->rect();
    if (const QScreen* shown = host->screen()) {
        const QRect area = shown->availableGeometry();
        // What can be seen is the part of the call widget that lies on the screen's usable area; a
        // window pushed partly off the screen leaves less.
        seen &= QRect(host->mapFromGlobal(area.topLeft()), area.size());
    }
    QPoint at = placed.topLeft();
    if (placed.top() < seen.top()) {
        // QRect::bottom() is the last row inside, hence the 1. With 0 to 599 in sight, a menu 200
        // high placed at -50 and a lower place at 80 ends at 280, so it goes below.
        at.setY(below + placed.height() <= seen.bottom() + 1 ? below : seen.top());
    }
    // The left limit is applied last, so a menu wider than the visible part keeps its left edge in
    // sight.
    at.setX(qMax(seen.left(), qMin(at.x(), seen.right() + 1 - placed.width())));
    return at;
}

bool CallControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    // While the menu shows, Escape and a press beside it close it also once the focus has gone
    // elsewhere.
    if (watched == m_moreMenu && event->type() == QEvent::Show) {
        // The whole application is watched just while the menu is open; at other times its events
        // do not pass through here.
        qApp->installEventFilter(this);
    } else if (watched == m_moreMenu && event->type() == QEvent::Hide) {
        qApp->removeEventFilter(this);
    } else if (event->type() == QEvent::MouseButtonPress && m_moreMenu->isVisible()) {
        // A press outside the menu closes it and goes on; one on More toggles it by its click.
        if (auto* pressed = qobject_cast<QWidget*>(watched);
            pressed != nullptr && !isWithin(pressed, m_moreMenu) && !isWithin(pressed, button(More))) {
            m_moreMenu->hideAfter(0);
        }
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
               m_moreMenu->isVisible() && m_moreMenu->takesEscapeFrom(qobject_cast<QWidget*>(watched))) {
        m_moreMenu->hideAfter(0);
        // The focus returns to the button that opened the menu, and the key is used up so that
        // nothing else reacts to it.
        button(More)->iconButton()->setFocus(Qt::PopupFocusReason);
        return true;
    }
    return CallPeerWidget::eventFilter(watched, event);
}

// The area itself counts as within, as does a widget at any depth below it.
bool CallControlPanel::isWithin(const QWidget* widget, const QWidget* area)
{
    return widget == area || area->isAncestorOf(widget);
}

void CallControlPanel::onSettingsClicked()
{
    const calls::CallEntity* c = call();
    base::ConferenceCall* conference = c != nullptr ? c->conferenceCall() : nullptr;
    // A conference not joined yet sets its devices up on the join page.
    if (conference != nullptr && !isAccepted() && isMultiparty() && !c->isBroadcast()) {
        UiFacade::instance()->showCallScreen(
            base::JoinableConferenceCall{conference, base::InvitationInfo()});
        return;
    }
    UiFacade::instance()->showCallsSettingsDialog({});
}

void CallControlPanel::showUpgradeCallDialog()
{
    // The people offered are those of the call's own organization, whom the upgrade can name.
    const calls::CallEntity* c = call();
    if (base::Context* context = c != nullptr ? base::findContext(c->organizationId()) : nullptr) {
        UiFacade::instance()->showDialog(new UpgradeCallDialog(context), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    }
}

void CallControlPanel::onOverflowItemSelected(int id)
{
    if (id <= 0 || id >= ButtonCount) {
        return;
    }
    // The hidden button is used as if it had been clicked, so the menu and the row share their
    // handlers. A real click would also toggle a checkable button: this one has not changed, so
    // the opposite of its mark is sent, and an unchecked Chat sends true.
    IconButton* b = button(id)->iconButton();
    emit b->clicked();
    if (b->isCheckable()) {
        emit b->toggled(!b->isChecked());
    }
}

// Enters full screen and closes the main window, or leaves it for the mode it was entered from.
// The call screen is restored by its mode alone; a return to the floating window also has to bring
// back or keep closed the main window.
void CallControlPanel::toggleFullScreen()
{
    UiFacade* ui = UiFacade::instance();
    if (ui->callGuiMode() == CallGuiMode::FullScreen) {
        if (ui->previousCallGuiMode() == CallGuiMode::Screen) {
            ui->setCallGuiMode(CallGuiMode::Screen);
            return;
        }
        // The floating window, beside the main window as full screen found it.
        const CallWindow* fullScreen = ui->callWindow();
        // Asked before the mode changes, as the full screen window that remembers it may be gone
        // afterwards.
        const bool mainShown = fullScreen != nullptr && fullScreen->mainWindowShownBefore();
        ui->setCallGuiMode(CallGuiMode::Window);
        if (mainShown) {
            ui->showMainWindow();
        } else {
            ui->closeMainWindow();
        }
        return;
    }
    ui->setCallGuiMode(CallGuiMode::FullScreen);
    ui->closeMainWindow();
}

void CallControlPanel::onVideoMuteChanged(rtclib::VideoRendererType type, bool isMuted)
{
    if (type == rtclib::LocalCameraRenderer) {
        button(Camera)->setChecked(isMuted);
    } else if (type == rtclib::LocalScreenRenderer && isCallActive()) {
        // A muted screen video means that nothing is shared. With the whiteboard as the source
        // both buttons are marked; with any other source, just this one.
        button(Screencast)->setChecked(!isMuted);
        button(Whiteboard)->setChecked(!isMuted && isWhiteboardShared());
        setButtonVisible(FullScreen, isMuted);
        if (m_initialized) {
            layoutButtons(0);
        }
    }
}

} // namespace cvd::gui
