/*
 * Paints the chat's name and status line and manages the buttons around it, for both the main
 * window and the chat panel of a call screen. refresh() fetches the history from the source
 * callback and runs a full onPeerUpdated(); later peer updates carry flags that limit the work.
 * Button visibility is kept in m_visible, which drives both the button layout and the space left
 * for text, so it must change together with the widgets. Two single-shot timers serve the hover
 * details and status texts that age. Outside a call screen, clicks and keys open the profile.
 */
#include "gui/history/historytitlebar.h"

#include "base/api/apiwrapper.h"
#include "base/calls/callsmanager.h"
#include "base/calls/videocapture.h"
#include "base/context/context.h"
#include "base/history/history.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvpeerdata.h"
#include "core/globalconfig.h"
#include "gui/history/historycontentaccessible.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr qint32 CallPermission = 8;
constexpr qint32 ConferencePermission = 10;
constexpr qint32 CreatorRole = 6;

// These are bit masks for the flags of onPeerUpdated(). EveryChange has the low 25 bits set and so
// covers the other three. CallChanges includes the SuspendedChange bit but not PresenceChange, so
// a change of presence alone leaves the call buttons as they are.
constexpr quint32 EveryChange = 0x1FFFFFF;
constexpr quint32 SuspendedChange = 0x100000;
constexpr quint32 CallChanges = 0x101D10;
constexpr quint32 PresenceChange = 0x40;

} // namespace

HistoryTitleBar::HistoryTitleBar(QWidget* parent, base::Context* context, bool inCallScreen,
                                 HistorySource source)
    : AbstractHistoryTitleBar(parent)
    , base::ContextMember(context)
    , m_source(std::move(source))
    , m_inCallScreen(inCallScreen)
    , m_visible(ButtonCount, true)
    , m_hoverTimer(new QTimer(this))
    , m_statusTimer(new QTimer(this))
{
    const StyleColor clear(Qt::transparent);
    auto iconButton = [&](int size, const StyleColor& colour, const StyleColor& hover) {
        return new IconButton(this, StylePixmap(), size, colour, 0, hover);
    };
    m_buttons[Back] = new IconButton(this, guiStyle().iconOrEmpty(IconSlot::Back), px(32),
                                     StyleColor(Qt::white), 0, guiStyle().color(ColorSlot::AccentBackground));
    m_buttons[Suspend] = iconButton(px(40), clear, clear);
    m_buttons[Suspend]->setIcons(guiStyle().iconOrEmpty(IconSlot::AnonymousChatResume),
                                 guiStyle().iconOrEmpty(IconSlot::AnonymousChatSuspend));
    m_buttons[Search] = iconButton(px(40), clear, clear);
    m_buttons[Search]->setIcons(guiStyle().iconOrEmpty(IconSlot::TitleBarSearch),
                                guiStyle().iconOrEmpty(IconSlot::TitleBarSearchActive));
    const std::array<std::pair<int, IconSlot>, 5> calls{{{ScheduledCall, IconSlot::ScheduledCall},
                                                         {VideoCall, IconSlot::VideoCall},
                                                         {AudioCall, IconSlot::AudioCall},
                                                         {ScreenCall, IconSlot::ScreenSharingCall},
                                                         {ConferenceCall, IconSlot::ConferenceCall}}};
    for (const auto& [index, slot] : calls) {
        m_buttons[std::size_t(index)] = iconButton(px(40), clear, clear);
        m_buttons[std::size_t(index)]->setIcons(guiStyle().iconOrEmpty(slot), guiStyle().iconOrEmpty(slot));
    }
    const StylePixmap close = guiStyle().iconOrEmpty(IconSlot::CloseSmall);
    m_buttons[Close] = new IconButton(this, close, close.width(), guiStyle().color(ColorSlot::BlueGrey), 0,
                                      guiStyle().color(ColorSlot::Accent));
    m_buttons[Close]->setTint(true, StyleColor(Qt::white), 0.85f);

    // The order must follow the button indexes, because the loop below pairs names[i] with
    // m_buttons[i]. QT_TR_NOOP only marks the texts for translation; tr() in the loop translates
    // them.
    const std::array<const char*, ButtonCount> names{
        QT_TR_NOOP("Back"),          QT_TR_NOOP("Suspend chat"),    QT_TR_NOOP("Search"),
        QT_TR_NOOP("Schedule call"), QT_TR_NOOP("Video call"),      QT_TR_NOOP("Audio call"),
        QT_TR_NOOP("Share screen"),  QT_TR_NOOP("Conference call"), QT_TR_NOOP("Close")};
    for (int i = 0; i < ButtonCount; ++i) {
        m_buttons[std::size_t(i)]->setAccessibleName(tr(names[std::size_t(i)]));
        // Buttons get their size once, here; layoutButtons() only moves them and relies on these
        // widths.
        m_buttons[std::size_t(i)]->resize(m_buttons[std::size_t(i)]->sizeHint());
    }
    // m_visible starts with all bits set, so hiding a button must clear its bit too. If the two
    // disagreed, setButtonVisible() could take its early return and leave the widget in the wrong
    // state.
    for (const int hidden : {Back, ScheduledCall, VideoCall, ConferenceCall, AudioCall, ScreenCall}) {
        m_buttons[std::size_t(hidden)]->hide();
        m_visible.clearBit(hidden);
    }
    // Search and Close exclude each other at the start: a call screen gets Close, the main window
    // gets Search.
    m_buttons[Search]->setVisible(!inCallScreen);
    m_visible.setBit(Search, !inCallScreen);
    m_buttons[Close]->setVisible(inCallScreen);
    m_visible.setBit(Close, inCallScreen);

    connect(m_buttons[Back], &AbstractButton::clicked, this, &HistoryTitleBar::backClicked);
    connect(m_buttons[Close], &AbstractButton::clicked, this, &HistoryTitleBar::closeClicked);
    connect(m_buttons[Search], &AbstractButton::clicked, this, &HistoryTitleBar::searchClicked);
    connect(m_buttons[ScheduledCall], &AbstractButton::clicked, this, &HistoryTitleBar::scheduledCallClicked);
    connect(m_buttons[AudioCall], &AbstractButton::clicked, this, &HistoryTitleBar::audioCallClicked);
    connect(m_buttons[VideoCall], &AbstractButton::clicked, this, &HistoryTitleBar::videoCallClicked);
    connect(m_buttons[ScreenCall], &AbstractButton::clicked, this, &HistoryTitleBar::screenCallClicked);
    connect(m_buttons[ConferenceCall], &AbstractButton::clicked, this,
            &HistoryTitleBar::conferenceCallClicked);
    connect(m_buttons[ConferenceCall], &AbstractButton::mouseEnter, this,
            &HistoryTitleBar::conferenceCallEntered);
    connect(m_buttons[ConferenceCall], &AbstractButton::mouseLeave, this,
            &HistoryTitleBar::conferenceCallLeaved);
    connect(m_buttons[Suspend], &AbstractButton::clicked, this, &HistoryTitleBar::onSuspendClicked);

    m_hoverTimer->setObjectName(QStringLiteral("hoverTimer"));
    m_hoverTimer->setSingleShot(true);
    // The pointer has to stay on the status for 250 ms before the details are requested; moving
    // off it or leaving the bar stops the timer.
    m_hoverTimer->setInterval(250);
    connect(m_hoverTimer, &QTimer::timeout, this, &HistoryTitleBar::peerDetailsRequested);
    m_statusTimer->setObjectName(QStringLiteral("statusTimer"));
    // Single shot, because updateStatus() starts it again only if the new status asks for another
    // refresh.
    m_statusTimer->setSingleShot(true);
    connect(m_statusTimer, &QTimer::timeout, this, &HistoryTitleBar::updateStatus);

    // In a call screen the bar does not open the profile, so it offers neither the hand cursor nor
    // keyboard focus.
    if (!inCallScreen) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    installHistoryAccessibility();
    // Without tracking, move events come only while a mouse button is held, and hovering over the
    // status would go unnoticed.
    setMouseTracking(true);
}

base::CVPeerData* HistoryTitleBar::peer() const
{
    return m_history != nullptr ? m_history->peer() : nullptr;
}

bool HistoryTitleBar::hasPermission(qint32 permission) const
{
    const base::CVOrganization* organization = context() != nullptr ? context()->organization() : nullptr;
    // A missing context or organization counts as no permission, which keeps the call buttons
    // hidden.
    return organization != nullptr && organization->hasPermission(permission);
}

void HistoryTitleBar::refresh()
{
    // Both timers may still be running for the previous chat, so they are stopped before the
    // history changes.
    m_hoverTimer->stop();
    m_statusTimer->stop();
    m_history = m_source ? m_source() : nullptr;
    if (peer() == nullptr) {
        hide();
        return;
    }
    // All flags are passed so that every button is set for the new chat, even though nothing about
    // the peer itself has changed.
    onPeerUpdated(peer(), EveryChange);
    show();
}

void HistoryTitleBar::setAvatarShown(bool shown)
{
    if (shown != m_avatarShown) {
        m_avatarShown = shown;
        update();
    }
}

void HistoryTitleBar::setBackButtonVisible(bool visible)
{
    setButtonVisible(Back, visible);
}

void HistoryTitleBar::setButtonVisible(int index, bool visible)
{
    // The bit is compared instead of isVisible(), which is false for every child while the bar is
    // hidden, and refresh() sets the buttons before it calls show().
    if (m_visible.testBit(index) == visible) {
        return;
    }
    m_visible.setBit(index, visible);
    m_buttons[std::size_t(index)]->setVisible(visible);
    layoutButtons();
    update();
}

void HistoryTitleBar::setSearchChecked(bool checked)
{
    m_buttons[Search]->setChecked(checked);
}

void HistoryTitleBar::onPeerUpdated(base::CVPeerData* updated, quint32 flags)
{
    base::CVPeerData* shown = peer();
    if (shown == nullptr || updated == nullptr) {
        return;
    }
    if (updated != shown) {
        const base::CVConversationPeer* chat = shown->asConversation();
        // An update for another peer matters only if it is a presence change of a member of the
        // shown chat, as that can alter the status line.
        if (shown->isChat() && updated->isUser() && chat != nullptr &&
            chat->hasMember(updated->peerId().id) && (flags & PresenceChange) != 0) {
            updateStatus();
        }
        return;
    }
    updateStatus();
    const base::anonymous::CVAnonymousChat* anonymous = shown->asAnonymousChat();
    // Only the creator of an anonymous chat gets the suspend button.
    setButtonVisible(Suspend, anonymous != nullptr && anonymous->role() == CreatorRole);
    if ((flags & SuspendedChange) != 0 && anonymous != nullptr) {
        // Checked means that the chat is running, the opposite of isSuspended().
        m_buttons[Suspend]->setChecked(!anonymous->isSuspended());
    }
    // Scheduling needs the feature, a single user as peer, and the call permission. A call in
    // progress does not hide this button, unlike the ones in updateCallButtons().
    setButtonVisible(ScheduledCall, config::hasFeature(config::Feature::ScheduledCalls) && shown->isUser() &&
                                        shown->canCall() && hasPermission(CallPermission));
    if ((flags & CallChanges) != 0) {
        updateCallButtons();
    }
}

void HistoryTitleBar::updateCallButtons()
{
    base::CVPeerData* shown = peer();
    if (shown == nullptr) {
        return;
    }
    const calls::CallsManager* calls = calls::CallsManager::instance();
    // A missing calls manager counts as no call in progress.
    const bool inCall = calls != nullptr && calls->currentCall().state() != CallStates::INACTIVE;
    const bool call = shown->canCall() && hasPermission(CallPermission);
    const bool conference = shown->canStartConference() && hasPermission(ConferencePermission);
    setButtonVisible(AudioCall, call && !inCall);
    // Video needs a capture device but screen sharing does not: with a camera both buttons show,
    // without one only ScreenCall does, and during a call neither.
    if (call && !inCall && base::hasVideoCaptureDevice()) {
        setButtonVisible(VideoCall, true);
        setButtonVisible(ScreenCall, true);
        m_buttons[ScreenCall]->setChecked(false);
    } else {
        setButtonVisible(VideoCall, false);
        setButtonVisible(ScreenCall, call && !inCall);
        if (call && !inCall) {
            m_buttons[ScreenCall]->setChecked(false);
        }
    }
    setButtonVisible(ConferenceCall, conference && !inCall);
    layoutButtons();
}

void HistoryTitleBar::updateStatus()
{
    base::CVPeerData* shown = peer();
    if (shown == nullptr) {
        return;
    }
    m_status = shown->statusText();
    // A nonzero refreshMs means that the text goes out of date by itself, so this method is
    // scheduled to run again after that time.
    if (m_status.refreshMs != 0) {
        m_statusTimer->start(int(m_status.refreshMs));
    }
    // A screen reader reads the painted name and status line from the bar itself.
    setAccessibleName(shown->displayName());
    setAccessibleDescription(m_status.text);
    update();
}

void HistoryTitleBar::onSuspendClicked()
{
    base::CVPeerData* shown = peer();
    base::anonymous::CVAnonymousChat* chat = shown != nullptr ? shown->asAnonymousChat() : nullptr;
    if (chat == nullptr || context() == nullptr) {
        return;
    }
    // The button's checked mark is not touched here; onPeerUpdated() sets it from the chat's own
    // state when an update with SuspendedChange arrives.
    if (chat->isSuspended()) {
        context()->apiWrapper()->resumeAnonymousChat(chat);
    } else {
        context()->apiWrapper()->suspendAnonymousChat(chat);
    }
}

void HistoryTitleBar::layoutButtons()
{
    const int h = height();
    auto place = [h](IconButton* button, int x) { button->move(x, (h - button->height()) / 2); };
    place(m_buttons[Back], px(5));
    // Buttons are placed from the right edge leftwards. With a width of 600, unscaled pixels and
    // buttons 40 wide, x starts at 584, ScreenCall lands at 544 and AudioCall at 499. Hidden
    // buttons take no space.
    int x = width() - px(16);
    if (m_visible.testBit(ScreenCall)) {
        x -= m_buttons[ScreenCall]->width();
        place(m_buttons[ScreenCall], x);
    }
    for (const int index : {AudioCall, VideoCall, ConferenceCall, ScheduledCall, Search}) {
        if (m_visible.testBit(index)) {
            x -= px(5) + m_buttons[std::size_t(index)]->width();
            place(m_buttons[std::size_t(index)], x);
        }
    }
    if (m_visible.testBit(Suspend)) {
        // Suspend is the leftmost of this group, so x need not be moved on after it.
        place(m_buttons[Suspend], x - px(5) - m_buttons[Suspend]->width());
    }
    if (m_visible.testBit(Close)) {
        place(m_buttons[Close], width() - px(8) - m_buttons[Close]->width());
    }
}

int HistoryTitleBar::rightReserve() const
{
    // This sum must follow the same order of margins and gaps as layoutButtons(), or the name
    // would run under the buttons. ScreenCall, AudioCall and Search, each 40 wide, give 16 + 40 +
    // 45 + 45 + 16 = 162 unscaled pixels.
    int reserve = px(16);
    if (m_visible.testBit(ScreenCall)) {
        reserve += m_buttons[ScreenCall]->width();
    }
    for (const int index : {AudioCall, VideoCall, ConferenceCall, ScheduledCall, Search, Suspend}) {
        if (m_visible.testBit(index)) {
            reserve += px(5) + m_buttons[std::size_t(index)]->width();
        }
    }
    return reserve + px(16);
}

QRect HistoryTitleBar::textRect() const
{
    // Back starts at px(5), so a button 32 wide puts the text at 47, which leaves a gap of 10
    // after it.
    const int left = m_visible.testBit(Back) ? m_buttons[Back]->width() + px(10) + px(5) : px(16);
    return rect().adjusted(left, px(4), -rightReserve(), -px(4));
}

QString HistoryTitleBar::shownStatusText() const
{
    // What users are doing at the moment takes the place of the stored status for as long as it
    // lasts.
    return m_history != nullptr && m_history->hasUserActions() ? m_history->activityText() : m_status.text;
}

void HistoryTitleBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.fillRect(rect(), Qt::white);
    base::CVPeerData* shown = peer();
    if (shown == nullptr) {
        return;
    }
    // The call screen shows a single line without status or avatar: a fixed heading for a group
    // chat, the name for anyone else.
    if (m_inCallScreen) {
        const StyleFont font(px(14), 0, 1);
        painter.setFont(font->font);
        painter.setPen(Qt::black);
        painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter,
                         shown->isChat() ? tr("Chats") : shown->displayName());
        return;
    }
    // m_history needs no check of its own here, since peer() is null without it and that case has
    // already returned.
    const bool activity = m_history->hasUserActions();
    const NameLineStatus status{shownStatusText(), StyleFont(px(13), 0, 0),
                                activity ? guiStyle().color(ColorSlot::Accent) : StyleColor(m_status.color)};
    paintNameLine(painter, shown->displayName(), shown, textRect(), StyleFont(px(13), 0, 1),
                  StyleColor(Qt::black), status,
                  m_avatarShown ? NameLineAvatar | NameLineTwoLines : NameLineTwoLines);
    // The frame is the only sign of keyboard focus, which is why both focus handlers ask for a
    // repaint.
    if (hasFocus()) {
        painter.setPen(QPen(guiStyle().color(ColorSlot::Accent).color(), px(1)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(textRect().adjusted(-px(8), 0, -1, -1));
    }
}

void HistoryTitleBar::resizeEvent(QResizeEvent* event)
{
    AbstractHistoryTitleBar::resizeEvent(event);
    layoutButtons();
}

void HistoryTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_inCallScreen || peer() == nullptr) {
        return;
    }
    // The hit test must get the same rectangle, status text and avatar setting as paintEvent()
    // uses, or the hover area would drift from what is painted.
    const NameLinePart part =
        nameLineHitTest(event->position().toPoint(), textRect(), *peer(), shownStatusText(), m_avatarShown);
    if (part == NameLinePart::Status) {
        // A running timer is not restarted, so the 250 ms count from reaching the status and not
        // from the last movement. Once it has fired, further movement there starts it again.
        if (!m_hoverTimer->isActive()) {
            m_hoverTimer->start();
        }
    } else {
        m_hoverTimer->stop();
        // This is sent on each move outside the status, also when no details were requested, so
        // receivers must accept repeats.
        emit peerDetailsHidden();
    }
}

void HistoryTitleBar::leaveEvent(QEvent* event)
{
    AbstractHistoryTitleBar::leaveEvent(event);
    if (m_inCallScreen) {
        return;
    }
    m_hoverTimer->stop();
    emit peerDetailsHidden();
}

void HistoryTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (m_inCallScreen || event->button() != Qt::LeftButton || peer() == nullptr) {
        return;
    }
    // While Back is hidden, the leftmost px(16) act in its place. A press there only arms the
    // gesture and does not open the profile; mouseReleaseEvent() completes it.
    if (!m_visible.testBit(Back) && event->position().x() < px(16)) {
        m_backAreaPressed = true;
        return;
    }
    m_backAreaPressed = false;
    openProfile();
}

void HistoryTitleBar::openProfile()
{
    if (!m_inCallScreen && peer() != nullptr) {
        UiFacade::instance()->showPeerInfo(peer(), false);
    }
}

void HistoryTitleBar::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Key presses with a modifier, and all keys in a call screen, are left to the base class.
    if (!m_inCallScreen && event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        openProfile();
        event->accept();
        return;
    }
    AbstractHistoryTitleBar::keyPressEvent(event);
}

void HistoryTitleBar::focusInEvent(QFocusEvent* event)
{
    AbstractHistoryTitleBar::focusInEvent(event);
    update();
}

void HistoryTitleBar::focusOutEvent(QFocusEvent* event)
{
    AbstractHistoryTitleBar::focusOutEvent(event);
    update();
}

void HistoryTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_inCallScreen || event->button() != Qt::LeftButton) {
        return;
    }
    // Press and release must both fall in the strip: unscaled, a press at x 10 released at x 40
    // does nothing. A default PeerId is set as the current peer to leave the chat.
    if (!m_visible.testBit(Back) && event->position().x() < px(16) && m_backAreaPressed &&
        context() != nullptr) {
        context()->setCurrentPeer(base::PeerId());
    }
    // The mark is cleared after each left release, so an abandoned press cannot count towards a
    // later one.
    m_backAreaPressed = false;
}

} // namespace cvd::gui
