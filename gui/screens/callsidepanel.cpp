/*
 * Slides two columns in and out of the panel and resizes the panel and the main window to match.
 * Each column has an animated offset: 0 means open, the column's own width means closed. The
 * setters record the starting widths, name the column in m_moving and then animate or set its
 * offset. Both offsets have relayout() as their callback; it works through relayoutSliding() while
 * one is unfinished and ends in relayoutSettled() once both rest. m_windowGrowth carries the
 * window's gain from one slide to the next, so that a closing slide or clear() can undo it.
 */
#include "gui/screens/callsidepanel.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchatpeer.h"
#include "base/objects/cvuser.h"
#include "gui/calls/abstractmedicalpanel.h"
#include "gui/calls/callchatpanel.h"
#include "gui/calls/callparticipantslist.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/imagehelpers.h"
#include "gui/widgets/easing.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/splitter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>

#include <utility>

namespace cvd::gui {

namespace {

constexpr quint32 MetadataChanged = 0x200000;
constexpr qint32 BusinessAccount = 1;

// The middle of the range the constructor gives the splitter for this column: 340 if px() leaves
// the numbers unscaled.
int chatColumnWidth()
{
    return (px(280) + px(400)) / 2;
}

int secondColumnWidth()
{
    return (px(300) + px(500)) / 2;
}

// A peer that is not a CVChatPeer casts to null, and that null is what anonymousChatVisitId() then
// gets.
QString visitIdOf(const base::CVPeerData* peer)
{
    return anonymousChatVisitId(dynamic_cast<const base::CVChatPeer*>(peer));
}

// Looks at the target and not the value, so the answer is right at any point of a slide.
bool isClosing(const AnimatedValue<float>& offset)
{
    return offset.target() != 0.0f;
}

} // namespace

// Both offsets start at their column's full width, so the panel begins closed and 0 wide.
// m_participants takes m_stack as its parent, so m_stack has to stay declared before it in the
// class.
CallSidePanel::CallSidePanel(CallScreen* screen)
    : CVWidget(screen)
    , base::ContextMember(screen->context())
    , m_screen(screen)
    , m_chatOffset(float(chatColumnWidth()), easeOutCubicSqrt, [this] { relayout(); })
    , m_secondOffset(float(secondColumnWidth()), easeOutCubicSqrt, [this] { relayout(); })
    , m_chatPanel(new CallChatPanel(this, screen->context()))
    , m_stack(new QStackedWidget(this))
    , m_participants(new CallParticipantsList(m_stack))
    , m_splitter(new Splitter(this, Splitter::SideBySide, nullptr, nullptr, px(6), 0))
{
    setAccessibleName(tr("Call side panel"));
    m_chatPanel->resize(chatColumnWidth(), screen->height());
    m_chatPanel->hide();
    m_stack->addWidget(m_participants);
    m_stack->resize(secondColumnWidth(), screen->height());
    m_stack->hide();
    m_splitter->setColors(guiStyle().color(ColorSlot::CallSidePanel).lighter(115),
                          guiStyle().color(ColorSlot::CallSidePanel).lighter(130));
    m_splitter->setFirstSizeRange(px(280), px(400));
    m_splitter->setSecondSizeRange(px(300), px(500));
    m_splitter->hide();
    resize(0, screen->height());
    connect(m_chatPanel, &CallChatPanel::participantsCloseClicked, this,
            &CallSidePanel::participantsCloseClicked);
    connect(m_chatPanel, &CallChatPanel::historyCloseClicked, this, &CallSidePanel::historyCloseClicked);
    connect(m_splitter, &Splitter::moved, this, &CallSidePanel::relayout);
}

bool CallSidePanel::isChatVisible() const
{
    return m_chatPanel->isChatVisible();
}

bool CallSidePanel::isParticipantsVisible() const
{
    return m_chatPanel->isParticipantsVisible();
}

// Makes the console on first need and hands it the visit id and section state stored until then.
// False means that none could be made; the next call tries again.
bool CallSidePanel::ensureMedicalPanel()
{
    if (m_medical == nullptr) {
        m_medical = AbstractMedicalPanel::make(m_stack, m_screen);
        if (m_medical == nullptr) {
            return false;
        }
        m_stack->addWidget(m_medical);
        connect(m_medical, &AbstractMedicalPanel::closeClicked, this, &CallSidePanel::medicalCloseClicked);
        m_medical->setVisitId(m_visitId);
        m_medical->setSectionsVisible(m_sectionsVisible);
    }
    return true;
}

void CallSidePanel::setVisitId(const QString& visitId)
{
    m_visitId = visitId;
    if (m_medical != nullptr) {
        m_medical->setVisitId(visitId);
    }
}

// Must run before the offset gets its new target, since isClosing() has to see the old direction.
// Example: a 340 wide column opening from panel width 0 stands at offset 100, so the panel is 240
// wide. Reversed, e is 100 and the start width 340; the closing slide then computes 340 - 100 =
// 240 and goes on without a jump.
void CallSidePanel::takeStartWidths(const AnimatedValue<float>& offset, int columnWidth)
{
    const QWidget* window = UiFacade::instance()->mainWindow();
    const int windowWidth = window != nullptr ? window->width() : 0;
    if (offset.isFinished()) {
        m_startWidth = width();
        m_targetWindowWidth = windowWidth;
        return;
    }
    // A slide reversed midway goes on from where the widths are.
    const int e = isClosing(offset) ? int(offset.value()) - columnWidth : int(offset.value());
    m_startWidth = e + width();
    m_targetWindowWidth = windowWidth + e;
}

void CallSidePanel::setChatColumnOpen(bool open, bool animated)
{
    // A request for the present state still goes through during a slide, because m_chatColumnOpen
    // stays true until a closing slide has ended.
    if (m_chatColumnOpen == open && m_chatOffset.isFinished()) {
        return;
    }
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    const int columnWidth = m_chatPanel->width();
    if (!open) {
        m_chatPanel->refreshPeer(nullptr);
    } else {
        // Starts wholly left of the panel; relayoutSliding() then moves it in as the offset
        // shrinks.
        m_chatPanel->setGeometry(-columnWidth, 0, columnWidth, height());
        if (call != nullptr) {
            m_chatPanel->refreshPeer(call->peer());
        }
        m_chatPanel->show();
        m_chatPanel->raise();
        m_chatColumnOpen = true;
    }
    takeStartWidths(m_chatOffset, columnWidth);
    m_moving = ChatColumn;
    const float target = open ? 0.0f : float(columnWidth);
    if (animated) {
        // The splitter lets go of both columns so that the slide alone places them;
        // relayoutSettled() hands them back.
        m_splitter->setWidgets(nullptr, nullptr);
        m_splitter->hide();
        m_chatPanel->closePopups();
        m_animating = true;
        m_chatOffset.animate(m_chatOffset.value(), target, SlideMs);
    } else {
        m_chatOffset.setValue(target);
    }
    if (open) {
        show();
    }
}

// The chat shares its column with the participants, so turning it off closes the column only if
// they are not visible either.
void CallSidePanel::setChatVisible(bool on, bool animated)
{
    setChatColumnOpen(on || m_chatPanel->isParticipantsVisible(), animated);
    m_chatPanel->setChatVisible(on);
}

void CallSidePanel::setParticipantsVisible(bool on, bool animated)
{
    setChatColumnOpen(on || m_chatPanel->isChatVisible(), animated);
    m_chatPanel->setParticipantsVisible(on);
}

void CallSidePanel::setSecondColumnMode(int mode, bool animated)
{
    if (mode == m_secondColumnMode && m_secondOffset.isFinished()) {
        return;
    }
    // Checked before any state changes, so a console that can't be made leaves the present column
    // as it was.
    if (mode == MedicalColumn && !ensureMedicalPanel()) {
        return;
    }
    if (mode == ParticipantsColumn) {
        m_stack->setCurrentWidget(m_participants);
    } else if (mode == MedicalColumn) {
        m_stack->setCurrentWidget(m_medical);
    }
    const bool wasOpen = m_secondColumnMode != NoSecondColumn;
    const bool open = mode != NoSecondColumn;
    m_secondColumnMode = mode;
    // Going from participants to the console or back only swaps the page in the stack: no slide,
    // no change of width and no signal.
    if (wasOpen == open) {
        return;
    }
    const int columnWidth = m_stack->width();
    if (open) {
        const int left = m_chatColumnOpen ? m_chatPanel->geometry().right() + 1 : 0;
        m_stack->show();
        m_stack->raise();
        m_stack->setGeometry(left - columnWidth, 0, columnWidth, height());
    }
    takeStartWidths(m_secondOffset, columnWidth);
    m_moving = SecondColumn;
    // Keeps the chat on top, so that the second column comes out from behind it.
    if (m_chatColumnOpen) {
        m_chatPanel->raise();
    }
    const float target = open ? 0.0f : float(columnWidth);
    if (animated) {
        m_splitter->setWidgets(nullptr, nullptr);
        m_splitter->hide();
        m_animating = true;
        m_secondOffset.animate(m_secondOffset.value(), target, SlideMs);
    } else {
        m_secondOffset.setValue(target);
        emit animationFinished();
    }
    if (open) {
        show();
    }
}

// A null call clears the visit id and turns the sections off. They show only with a call and a
// self user whose account type is BusinessAccount.
void CallSidePanel::setConferenceCall(base::ConferenceCall* call)
{
    m_participants->setConferenceCall(call);
    m_chatPanel->setConferenceCall(call);
    setVisitId(call != nullptr ? visitIdOf(call->peer()) : QString());
    const base::CVUser* self = context() != nullptr ? model()->selfUser() : nullptr;
    m_sectionsVisible = call != nullptr && self != nullptr && self->accountType() == BusinessAccount;
    if (m_medical != nullptr) {
        m_medical->setSectionsVisible(m_sectionsVisible);
    }
    relayout();
}

void CallSidePanel::clear()
{
    giveBackWindowWidth();
    // With no moving column, a relayout that finds both offsets at rest skips the final sliding
    // step and leaves the widths alone.
    m_moving = NoColumn;
    // A resting offset other than 0 is what makes relayoutSettled() mark the column closed.
    m_chatOffset.setValue(float(m_chatPanel->width()));
    m_secondOffset.setValue(float(m_stack->width()));
    m_startWidth = 0;
    resize(0, height());
    m_chatPanel->clear();
    m_chatPanel->hide();
    setVisitId(QString());
    m_stack->hide();
    m_splitter->setWidgets(nullptr, nullptr);
    m_splitter->hide();
}

void CallSidePanel::relayout()
{
    // Resizing the panel below comes back here through its resize event.
    if (m_inRelayout) {
        return;
    }
    m_inRelayout = true;
    bool slid = false;
    bool settled = false;
    if (!m_chatOffset.isFinished() || !m_secondOffset.isFinished()) {
        relayoutSliding();
        slid = true;
    } else {
        // The last step of a slide, or a jump, still moves the widths to where they end.
        if (m_moving != NoColumn) {
            relayoutSliding();
            m_moving = NoColumn;
            slid = true;
        }
        relayoutSettled();
        settled = m_animating;
    }
    m_inRelayout = false;
    // Outside the guard: the call screen lays the panel out again on these, still as a slide
    // for its last step.
    if (slid) {
        emit animated();
    }
    // m_animating is dropped only after animated() has gone out, so its receivers still see
    // isAnimating() as true on the last step.
    if (settled) {
        m_animating = false;
        emit animationFinished();
    }
}

// Derives the open states from the resting offsets, then gives the panel's area to the splitter,
// to the single open column or, with none open, hides the panel.
void CallSidePanel::relayoutSettled()
{
    m_chatColumnOpen = m_chatOffset.value() == 0.0f;
    m_chatPanel->setVisible(m_chatColumnOpen);
    if (!m_chatColumnOpen) {
        m_chatPanel->refreshPeer(nullptr);
    }
    if (m_secondOffset.value() != 0.0f) {
        m_secondColumnMode = NoSecondColumn;
        m_stack->hide();
    }
    const bool secondOpen = m_secondColumnMode != NoSecondColumn;
    if (m_chatColumnOpen && secondOpen) {
        m_splitter->setArea(rect());
        // The ratio is taken from the slide's final widths only when the splitter appears, such as
        // 340 / 740 = 0.46; a visible splitter keeps its own through later resizes.
        if (!m_splitter->isVisible()) {
            m_splitter->setRatio(width() > 0 ? float(m_chatPanel->width()) / float(width()) : 0.0f);
        }
        m_splitter->setWidgets(m_chatPanel, m_stack);
        m_splitter->showAndRaise();
        m_splitter->relayout();
    } else if (m_chatColumnOpen) {
        m_chatPanel->setGeometry(rect());
    } else if (secondOpen) {
        m_stack->setGeometry(rect());
    } else {
        hide();
    }
    m_participants->relayout();
}

// Computes widths from the recorded start and not from the last step, so rounding does not add up.
// Example: a 340 wide chat opens beside a 400 wide second column. At offset 100 visibleDelta is
// 240, the panel is 640 wide, the chat sits at -100 and the second column fills 240 to 640.
void CallSidePanel::relayoutSliding()
{
    int visibleDelta = 0;
    if (m_moving == ChatColumn) {
        const int columnWidth = m_chatPanel->width();
        const int offset = int(m_chatOffset.value());
        visibleDelta = isClosing(m_chatOffset) ? -offset : columnWidth - offset;
        resize(m_startWidth + visibleDelta, height());
        m_chatPanel->setGeometry(-offset, 0, columnWidth, height());
        if (m_secondColumnMode != NoSecondColumn) {
            const int left = columnWidth - offset;
            m_stack->setGeometry(left, 0, qMax(0, width() - left), height());
        }
    } else {
        const int columnWidth = m_stack->width();
        const int offset = int(m_secondOffset.value());
        visibleDelta = isClosing(m_secondOffset) ? -offset : columnWidth - offset;
        resize(m_startWidth + visibleDelta, height());
        const int left = m_chatColumnOpen ? m_chatPanel->geometry().right() + 1 : 0;
        m_stack->setGeometry(left - offset, 0, columnWidth, height());
        if (m_chatColumnOpen) {
            // The chat gets what the visible part of the second column leaves over.
            m_chatPanel->setGeometry(0, 0, qMax(0, width() - (columnWidth - offset)), height());
        }
    }
    resizeMainWindow(m_targetWindowWidth + visibleDelta);
}

void CallSidePanel::resizeMainWindow(int width)
{
    QWidget* window = UiFacade::instance()->mainWindow();
    if (window == nullptr || window->isMaximized()) {
        return;
    }
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    // The widest the window can be before its right side leaves the screen. Example: a window 1000
    // wide that wants 1340 but has room for 1200 gains 200; closing asks for 1200 - 340 = 860 but
    // stops at 1200 - 200 = 1000.
    const int limit = shown != nullptr ? shown->geometry().right() + 1 - window->x() : width;
    const int before = window->width();
    // A closing slide takes back what the slides added, never more: the screen's edge may have
    // stopped the window short of the column's width.
    window->resize(qMax(qMin(width, limit), before - m_windowGrowth), window->height());
    // Counts the width really gained, which can differ from the width asked for.
    m_windowGrowth += window->width() - before;
}

void CallSidePanel::giveBackWindowWidth()
{
    QWidget* window = UiFacade::instance()->mainWindow();
    // Reset even if the window is missing or maximized, so the same growth is never taken back
    // later.
    const int growth = std::exchange(m_windowGrowth, 0);
    if (window != nullptr && !window->isMaximized() && growth > 0) {
        window->resize(qMax(window->minimumWidth(), window->width() - growth), window->height());
    }
}

// Only a metadata change of the installed call's own anonymous peer can replace the visit id.
void CallSidePanel::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    if (call == nullptr || peer == nullptr || peer != call->peer() || !peer->isAnonymousChat() ||
        (flags & MetadataChanged) == 0) {
        return;
    }
    setVisitId(visitIdOf(peer));
}

void CallSidePanel::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    relayout();
}

void CallSidePanel::showEvent(QShowEvent* event)
{
    CVWidget::showEvent(event);
    // Takes over the call screen's current height, which may have changed since the panel was last
    // sized.
    resize(width(), m_screen->height());
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    if (m_chatColumnOpen && call != nullptr) {
        m_chatPanel->refreshPeer(call->peer());
    }
}

} // namespace cvd::gui
