/*
 * Switches the main window's call screen between the join page, the running call and idle, with
 * setMode as the one place that builds or tears down each face. activate, deactivate and the call
 * state events decide the mode, and they do nothing when the active flag does not fit. The side
 * panel opens and closes by animation: the splitter is detached first, relayout places both
 * widgets at each step, and onSidePanelSettled hands them back to the splitter. The wanted columns
 * are remembered here, so that setMode and showChildren can build the panel from them.
 */
#include "gui/screens/callscreen.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/objects/joinableconferencecall.h"
#include "gui/calls/calljoinwidget.h"
#include "gui/calls/callwidget.h"
#include "gui/screens/callsidepanel.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/splitter.h"

namespace cvd::gui {

namespace {

// Accepts null, so the result of installedCall can be passed in unchecked.
bool isMultiparty(const calls::CallEntity* call)
{
    return call != nullptr && call->isMultiparty();
}

} // namespace

CallScreen::CallScreen(QWidget* parent, base::Context* context)
    : AbstractScreen(parent)
    , base::ContextMember(context)
    , m_callWidget(new CallWidget(this, CallGuiMode::Screen, QSize(px(120), px(120))))
    , m_joinWidget(new CallJoinWidget(this))
    , m_sidePanel(new CallSidePanel(this))
    , m_splitter(new Splitter(this, Splitter::SideBySide, nullptr, nullptr, px(10), 0))
{
    setAccessibleName(tr("Call screen"));
    m_callWidget->hide();
    m_joinWidget->hide();
    m_sidePanel->hide();
    m_splitter->setColors(guiStyle().color(ColorSlot::CallSidePanel), StyleColor(94, 118, 142));
    m_splitter->hide();
    // The panel's close buttons must also uncheck the matching button of the call widget, or the
    // two would disagree.
    connect(m_sidePanel, &CallSidePanel::participantsCloseClicked, this, [this] {
        m_sidePanel->setParticipantsVisible(false, true);
        m_callWidget->setParticipantsChecked(false);
    });
    connect(m_sidePanel, &CallSidePanel::historyCloseClicked, this, [this] {
        m_sidePanel->setChatVisible(false, true);
        m_callWidget->setChatChecked(false);
    });
    connect(m_sidePanel, &CallSidePanel::medicalCloseClicked, this, [this] {
        m_splitter->hide();
        m_sidePanel->setSecondColumnMode(CallSidePanel::NoSecondColumn, true);
        m_callWidget->setWebViewChecked(false);
    });
    // These two drive the animation: each step lays the widgets out anew, and the end brings the
    // splitter back or hides the panel.
    connect(m_sidePanel, &CallSidePanel::animated, this, &CallScreen::relayout);
    connect(m_sidePanel, &CallSidePanel::animationFinished, this, &CallScreen::onSidePanelSettled);
    connect(m_callWidget, &CallWidget::chatToggled, this, &CallScreen::onChatToggled);
    connect(m_callWidget, &CallWidget::participantsToggled, this, &CallScreen::onParticipantsToggled);
    connect(m_callWidget, &CallWidget::webViewToggled, this, [this](bool on) {
        setSecondColumnMode(on ? CallSidePanel::MedicalColumn : CallSidePanel::NoSecondColumn);
        // The button follows the mode the panel reports after the change, not the click alone.
        m_callWidget->setWebViewChecked(on &&
                                        m_sidePanel->secondColumnMode() == CallSidePanel::MedicalColumn);
    });
    connect(m_callWidget, &CallWidget::videoClicked, this, &CallScreen::videoClicked);
    connect(m_callWidget, &CallWidget::videoHovered, this, &CallScreen::videoHovered);
    connect(m_callWidget, &CallWidget::scrollVideosButtonClicked, this,
            &CallScreen::scrollVideosButtonClicked);
    connect(m_splitter, &Splitter::moved, this, &CallScreen::relayout);
    // Sets the call widget up again on a window state change, but just for an active call shown
    // inside the main window.
    connect(UiFacade::instance(), &UiFacade::mainWndStateChanged, this, [this] {
        const calls::CallEntity* call = calls::CallsManager::installedCall();
        if (call != nullptr && call->isActive() &&
            UiFacade::instance()->callGuiMode() == CallGuiMode::Screen) {
            m_callWidget->initialize();
        }
    });
}

CallScreen::~CallScreen()
{
    // Runs while the child widgets still exist; QWidget deletes them after this body.
    m_callWidget->reset();
}

void CallScreen::showJoin(const base::JoinableConferenceCall& call)
{
    // The conference set here survives setMode(Join); just the Idle mode clears it.
    setConferenceCall(call.call);
    m_joinWidget->setJoinableConferenceCall(call);
    m_joinWidget->prepareToShow();
    setMode(Join);
}

qint32 CallScreen::centralVideoSubscriptionId() const
{
    return m_callWidget->centralSubscriptionId();
}

void CallScreen::showParticipantInCentralVideo(const base::CallParticipantId& participant)
{
    m_callWidget->showParticipantInCentralVideo(participant);
}

int CallScreen::state() const
{
    return m_sidePanel->isChatColumnOpen() ? ChatColumnOpenState : 0;
}

void CallScreen::setSecondColumnMode(int mode)
{
    // Compares with the panel's real mode, not with the remembered one.
    if (m_sidePanel->secondColumnMode() == mode) {
        return;
    }
    m_secondColumnMode = mode;
    // Tells whether the panel as a whole opens or closes. From no column to the medical one gives
    // false and true, so the splitter is detached and the panel shown for the slide. With the chat
    // column already open both are true and the splitter stays.
    const bool before = m_sidePanel->isChatColumnOpen() || m_sidePanel->hasSecondColumn();
    const bool after = m_sidePanel->isChatColumnOpen() || mode != CallSidePanel::NoSecondColumn;
    if (before != after) {
        detachSplitter();
        if (after) {
            m_sidePanel->show();
        }
    }
    m_sidePanel->setSecondColumnMode(mode, true);
    if (mode == CallSidePanel::MedicalColumn) {
        m_callWidget->setWebViewChecked(true);
    }
}

void CallScreen::prepareToShow()
{
    m_joinWidget->prepareToShow();
    m_joinWidget->setGeometry(rect());
    m_callWidget->setGeometry(rect());
}

void CallScreen::activate()
{
    if (m_active) {
        return;
    }
    // Set before the call is looked at, because onCallStateChanged ignores states while the flag
    // is false. With no call yet, a join page stays up and the CONNECTING state later brings the
    // call face.
    m_active = true;
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    if (call == nullptr || call->state() == CallStates::INACTIVE) {
        return;
    }
    if (isMultiparty(call)) {
        // A conference starts with the first column open on its participants. The flag must be set
        // before setMode, which builds the panel from it.
        m_chatColumnOpen = true;
        m_sidePanel->setParticipantsVisible(true, false);
    }
    setMode(Call);
}

void CallScreen::setMode(int mode)
{
    m_mode = mode;
    if (mode == Join) {
        m_joinWidget->setPreviewActive(true);
        m_joinWidget->setGeometry(rect());
        m_joinWidget->show();
        m_joinWidget->raise();
    } else {
        m_joinWidget->setPreviewActive(false);
        m_joinWidget->hide();
    }
    if (mode == Idle) {
        setConferenceCall(nullptr);
    }
    // Join and Idle both end here, as neither may keep a running call face or an open side panel.
    if (mode != Call) {
        tearDown();
        relayout();
        return;
    }
    m_callWidget->initialize();
    m_callWidget->show();
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    // A call between two parties gets the call widget alone, over the whole screen.
    if (isMultiparty(call) && (m_chatColumnOpen || m_secondColumnMode != CallSidePanel::NoSecondColumn)) {
        setConferenceCall(call->conferenceCall());
        // A width of 0 means none is remembered; at scale 1 the default is 800 / 3 = 266.
        const int w = m_sidePanelWidth != 0 ? m_sidePanelWidth : (px(500) + px(300)) / 3;
        m_sidePanel->show();
        m_sidePanel->setConferenceCall(call->conferenceCall());
        m_sidePanel->setChatColumnOpen(m_chatColumnOpen, true);
        m_sidePanel->setSecondColumnMode(m_secondColumnMode, false);
        // The ratio is the call widget's share: in a screen 1000 wide, a panel of 266 gives 0.734.
        // A zero width, possible before the first layout, must not be divided by.
        m_splitter->setRatio(width() > 0 ? float(width() - w) / float(width()) : 0.0f);
        setSplitterRange(m_chatColumnOpen, m_secondColumnMode != CallSidePanel::NoSecondColumn);
        m_splitter->setArea(rect());
        m_splitter->setWidgets(m_callWidget, m_sidePanel);
        m_splitter->showAndRaise();
        m_callWidget->setChatChecked(m_chatColumnOpen && m_sidePanel->isChatVisible());
        m_callWidget->setParticipantsChecked(m_chatColumnOpen && m_sidePanel->isParticipantsVisible());
        m_callWidget->setWebViewChecked(m_secondColumnMode == CallSidePanel::MedicalColumn);
    }
    relayout();
}

void CallScreen::tearDown()
{
    m_callWidget->reset();
    m_callWidget->hide();
    m_sidePanel->setConferenceCall(nullptr);
    m_sidePanel->clear();
    m_sidePanel->hide();
    detachSplitter();
    // Forgets the columns, so the next call opens the panel just if it asks for it anew.
    m_chatColumnOpen = false;
    m_secondColumnMode = CallSidePanel::NoSecondColumn;
    m_sidePanelWidth = 0;
}

void CallScreen::leave()
{
    if (m_mode == Call) {
        m_callWidget->reset();
        const calls::CallEntity* call = calls::CallsManager::installedCall();
        UiFacade* ui = UiFacade::instance();
        // A call that is still active goes on elsewhere: in its own window, or as the sharing
        // strip while the desktop is captured. If it is already in a window or full screen, it is
        // left there.
        if (call != nullptr && call->isActive() && ui->callGuiMode() != CallGuiMode::Window &&
            ui->callGuiMode() != CallGuiMode::FullScreen) {
            ui->setCallGuiMode(call->desktopCaptureSource().isNone() ? CallGuiMode::Window
                                                                     : CallGuiMode::SharingStrip);
        }
    }
    // Comes last, since the step above depends on the mode still being Call.
    setMode(Idle);
}

void CallScreen::deactivate()
{
    if (!m_active) {
        return;
    }
    // Cleared before leave, so a deactivate that arrives while the interface switches returns at
    // once.
    m_active = false;
    leave();
}

void CallScreen::onCallStateChanged(CallStates state)
{
    // States that pass while the screen is inactive are not lost: activate reads the call's
    // current state itself.
    if (!m_active) {
        return;
    }
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    if (state == CallStates::CONNECTING) {
        if (isMultiparty(call)) {
            m_sidePanel->setParticipantsVisible(true, false);
            m_chatColumnOpen = true;
        }
        setMode(Call);
    } else if (state == CallStates::ACTIVE) {
        // The conference object may have been absent when setMode ran at CONNECTING, so it is
        // handed over once the call is active.
        if (call != nullptr && call->conferenceCall() != nullptr) {
            setConferenceCall(call->conferenceCall());
            m_sidePanel->setConferenceCall(call->conferenceCall());
        }
        relayout();
    } else if (state == CallStates::INACTIVE) {
        // Takes the same way out as deactivate, so a later activate starts afresh.
        m_active = false;
        leave();
    } else {
        relayout();
    }
}

void CallScreen::onParticipantsChanged()
{
    m_sidePanel->relayout();
}

void CallScreen::onConferenceCallDestroyed()
{
    if (m_mode != Join) {
        return;
    }
    // The conference ended before the user joined it.
    setMode(Idle);
    UiFacade::instance()->showScreen(ScreenId::Main);
}

void CallScreen::onChatToggled(bool on)
{
    // Chat and participants share the first column, which stays open while either shows. Chat
    // turned off beside visible participants leaves open true, and just the chat part closes. With
    // the participants hidden too, open becomes false and the whole column slides shut.
    const bool open = on || m_sidePanel->isParticipantsVisible();
    if (open != m_sidePanel->isChatColumnOpen()) {
        m_chatColumnOpen = on;
        detachSplitter();
        // On closing, the panel is not hidden here, as it must stay visible for the slide;
        // onSidePanelSettled hides it.
        if (on) {
            m_sidePanel->show();
        }
    }
    if (on != m_sidePanel->isChatVisible()) {
        m_sidePanel->setChatVisible(on, true);
        m_callWidget->setChatChecked(on);
    }
}

void CallScreen::onParticipantsToggled(bool on)
{
    // The mirror of onChatToggled: the column stays open as long as the chat is visible.
    const bool open = on || m_sidePanel->isChatVisible();
    if (open != m_sidePanel->isChatColumnOpen()) {
        m_chatColumnOpen = on;
        detachSplitter();
        if (on) {
            m_sidePanel->show();
        }
    }
    if (on != m_sidePanel->isParticipantsVisible()) {
        m_sidePanel->setParticipantsVisible(on, true);
        m_callWidget->setParticipantsChecked(on);
    }
}

void CallScreen::onSidePanelSettled()
{
    const bool first = m_sidePanel->isChatColumnOpen();
    const bool second = m_sidePanel->hasSecondColumn();
    if (first || second) {
        // Takes the width the animation ended with, so the splitter takes over without a jump: 900
        // of 1200 gives 0.75.
        m_splitter->setRatio(width() > 0 ? float(m_callWidget->width()) / float(width()) : 0.0f);
        setSplitterRange(first, second);
        m_splitter->setArea(rect());
        m_splitter->setWidgets(m_callWidget, m_sidePanel);
        m_splitter->showAndRaise();
    } else {
        detachSplitter();
        m_sidePanel->hide();
    }
    relayout();
}

void CallScreen::setSplitterRange(bool firstColumn, bool secondColumn)
{
    // The limits of the open columns add up. At scale 1 the first alone allows 280 to 400, the
    // second alone 300 to 500, and both together 580 to 900.
    m_splitter->setSecondSizeRange((secondColumn ? px(300) : 0) + (firstColumn ? px(280) : 0),
                                   (secondColumn ? px(500) : 0) + (firstColumn ? px(400) : 0));
}

void CallScreen::detachSplitter()
{
    // The splitter must let go of the widgets, because relayout places them itself during the
    // slide.
    m_splitter->setWidgets(nullptr, nullptr);
    m_splitter->hide();
}

void CallScreen::relayout()
{
    m_joinWidget->setGeometry(rect());
    if (m_sidePanel->isAnimating()) {
        // The call widget keeps its width while the panel slides beside it.
        m_callWidget->setGeometry(0, 0, qMax(0, width() - m_sidePanel->width()), height());
        // QRect::right is the last column inside, hence the + 1: in a width of 1000 with a panel
        // of 200, the call widget ends at 799 and the panel starts at 800. If the panel is wider
        // than the screen, it starts at 0.
        m_sidePanel->move(m_callWidget->geometry().right() + 1, 0);
    } else if (!m_sidePanel->isChatColumnOpen() && !m_sidePanel->hasSecondColumn()) {
        m_callWidget->setGeometry(rect());
    } else {
        m_splitter->setArea(rect());
        m_splitter->relayout();
    }
}

void CallScreen::resizeEvent(QResizeEvent* event)
{
    AbstractScreen::resizeEvent(event);
    relayout();
}

void CallScreen::showChildren()
{
    // Visibility is derived from the mode, so showing the screen again does not bring up a face
    // that is not in use.
    m_joinWidget->setVisible(m_mode == Join);
    m_callWidget->setVisible(m_mode == Call);
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    // Opens the remembered columns again without animation, which lets relayout use the splitter
    // at once if the panel is not sliding.
    if (call != nullptr && call->state() != CallStates::INACTIVE && isMultiparty(call) &&
        (m_chatColumnOpen || m_secondColumnMode != CallSidePanel::NoSecondColumn)) {
        m_sidePanel->show();
        m_sidePanel->setChatColumnOpen(m_chatColumnOpen, false);
        m_sidePanel->setSecondColumnMode(m_secondColumnMode, false);
        m_splitter->showAndRaise();
        relayout();
    }
}

} // namespace cvd::gui
