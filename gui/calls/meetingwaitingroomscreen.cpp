/*
 * Shows the meeting the user waits for and takes them into its call once that starts. showMeeting
 * or showInvitation fills the screen and records the awaited id, both here and, for an account
 * that isn't temporary, in the calls controller. Updates of peers and meetings then lead to
 * joinStartedCall, which ends the wait and joins or opens the call. An id of 0 means that nothing
 * is awaited, and the update handlers return at once.
 */
#include "gui/calls/meetingwaitingroomscreen.h"

#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountmanager.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/invitationinfo.h"
#include "base/objects/joinableconferencecall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/datetimeutils.h"
#include "gui/calls/simplemeetingavatarprovider.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QDateTime>
#include <QPainter>

#include <utility>

namespace cvd::gui {

namespace {

constexpr int CenteredText = 0x84;

Label* whiteLabel(QWidget* parent, const StyleFont& font)
{
    auto* label = new Label(parent, QString(), font, CenteredText, Label::NoMaxWidth);
    label->setColors(StyleColor(Qt::white), StyleColor());
    return label;
}

} // namespace

MeetingWaitingRoomScreen::MeetingWaitingRoomScreen(QWidget* parent, base::Context* context,
                                                   MeetingCountdownTimer::Now now)
    : AbstractScreen(parent)
    , base::ContextMember(context)
    , m_backButton(new IconButton(this, guiStyle().iconOrEmpty(IconSlot::ArrowBackWhite), px(48),
                                  StyleColor(Qt::black), IconButton::LightenOnHover,
                                  guiStyle().color(ColorSlot::Accent)))
    , m_titleLabel(whiteLabel(this, StyleFont(px(18), 0, QStringLiteral("Open Sans Semibold"))))
    , m_infoLabel(whiteLabel(this, StyleFont(px(14), 0, QStringLiteral("Open Sans"))))
    , m_countdown(new MeetingCountdownTimer(this, std::move(now)))
{
    setAccessibleName(tr("Waiting room"));
    m_backButton->setAccessibleName(tr("Back"));
    m_backButton->setCursor(Qt::PointingHandCursor);
    // The wait is dropped before leaving, so later updates of this meeting no longer make the
    // screen act.
    connect(m_backButton, &AbstractButton::clicked, this, [this] {
        setAwaited(0);
        UiFacade::instance()->showScreen(ScreenId::Main);
    });
}

void MeetingWaitingRoomScreen::setAwaited(qint64 meetingId)
{
    // A temporary account, or no context, has no controller to tell; the id is then kept by this
    // screen alone.
    calls::CallsController* controller =
        context() != nullptr && !context()->isTemporary() ? context()->callsController() : nullptr;
    if (controller == nullptr) {
        m_awaitedMeetingId = meetingId;
        return;
    }
    if (meetingId != 0) {
        controller->awaitMeeting(meetingId, false);
    } else if (controller->awaitedMeeting() == m_awaitedMeetingId) {
        // Clears the controller's wait only while it is still this screen's. If the screen awaits
        // 7 and the controller has moved on to 9, the 9 stays. The comparison needs the old id, so
        // m_awaitedMeetingId is assigned last.
        controller->awaitMeeting(0, false);
    }
    m_awaitedMeetingId = meetingId;
}

void MeetingWaitingRoomScreen::showMeeting(base::meetings::ScheduledMeeting* meeting)
{
    setAwaited(meeting->id());
    const base::CVUser* creator = model() != nullptr ? model()->user(meeting->scheduledBy()) : nullptr;
    // An unknown creator is stored as 0, which makes paintEvent draw the placeholder avatar.
    m_creatorId = creator != nullptr ? meeting->scheduledBy() : 0;
    m_titleLabel->setText(meeting->title());
    setStartTime(meeting->startAt());
    layoutScreen();
}

void MeetingWaitingRoomScreen::showInvitation(const base::InvitationInfo& invitation)
{
    setAwaited(invitation.meetingId());
    // Set to 0 so that the creator of a meeting shown earlier isn't painted for this invitation.
    m_creatorId = 0;
    m_titleLabel->setText(invitation.title());
    setStartTime(invitation.startAt());
    layoutScreen();
}

void MeetingWaitingRoomScreen::setStartTime(qint64 seconds)
{
    m_countdown->setTargetTime(seconds);
    // A start of 0 means no known time: the info text is emptied, and the countdown, its target
    // long past, shows nothing.
    if (seconds != 0) {
        const QString start =
            formatDateTime(QDateTime::fromSecsSinceEpoch(seconds), QStringLiteral("dd.MM.yyyy, hh:mm"));
        // The date replaces the literal %0, so a translation has to keep that marker.
        m_infoLabel->setText(tr("The meeting will start on %0\nPlease join on time").replace("%0", start));
    } else {
        m_infoLabel->setText(QString());
    }
    layoutScreen();
}

QString MeetingWaitingRoomScreen::placeholderText() const
{
    // Built from the same id and title as the placeholder in paintEvent, so both give the same
    // text.
    return SimpleMeetingAvatarProvider(m_awaitedMeetingId, m_titleLabel->text()).avatarText();
}

void MeetingWaitingRoomScreen::prepareToShow()
{
    m_backButton->setVisible(!base::isTempAccountActive());
    layoutScreen();
}

void MeetingWaitingRoomScreen::showChildren()
{
    // The base class goes first so that the visibility set below has the last word over it.
    AbstractScreen::showChildren();
    m_titleLabel->setVisible(!m_titleLabel->isEmpty());
    m_infoLabel->setVisible(!m_infoLabel->isEmpty());
    m_backButton->setVisible(!base::isTempAccountActive());
}

// Returns true once the call was handed on. Each false return leaves the awaited id untouched, so
// a later update can try again.
bool MeetingWaitingRoomScreen::joinStartedCall(base::meetings::ScheduledMeeting* meeting,
                                               const base::CVPeerData* peer)
{
    base::CVChat* chat = meeting->chat();
    // onPeerUpdated passes on whichever peer changed, so anything but the meeting's own chat is
    // turned away here.
    if (chat == nullptr || peer != chat || !chat->hasConferenceCall()) {
        return false;
    }
    base::ConferenceCall* call = model()->conferenceCall(chat->peerId());
    if (call == nullptr) {
        return false;
    }
    calls::CallsController* controller = context()->isTemporary() ? nullptr : context()->callsController();
    // Cleared before the call is opened or joined, so an update arriving meanwhile finds nothing
    // awaited and can't join a second time. The old id is kept for the comparison with the
    // controller.
    const qint64 awaited = std::exchange(m_awaitedMeetingId, 0);
    // With no controller the screen opens the call itself, with an empty invitation.
    if (controller == nullptr) {
        UiFacade::instance()->showCallScreen(base::JoinableConferenceCall{call, base::InvitationInfo()});
    } else if (controller->awaitedMeeting() == awaited) {
        // Unless the updates joined it already.
        controller->joinAwaitedMeeting(chat->peerId());
    }
    return true;
}

void MeetingWaitingRoomScreen::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    // The context is tested before model() is used.
    if (m_awaitedMeetingId == 0 || context() == nullptr) {
        return;
    }
    if (base::meetings::ScheduledMeeting* meeting = model()->scheduledMeeting(quint64(m_awaitedMeetingId))) {
        joinStartedCall(meeting, peer);
    }
}

void MeetingWaitingRoomScreen::onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting)
{
    if (m_awaitedMeetingId == 0 || meeting->id() != m_awaitedMeetingId) {
        return;
    }
    // Passing the meeting's own chat satisfies the peer check in joinStartedCall. A meeting closed
    // without a chat has no call to wait for, so the user goes back to the main screen.
    if (meeting->hasChat()) {
        joinStartedCall(meeting, meeting->chat());
    } else if (meeting->isClosed()) {
        m_awaitedMeetingId = 0;
        UiFacade::instance()->showScreen(ScreenId::Main);
    }
}

void MeetingWaitingRoomScreen::layoutScreen()
{
    const int m = px(Margin);
    const int b = px(Gap);
    const int a = px(AvatarSide);
    const int w = width();
    // The widths are set before the heights are read below, as wrapping can change a label's
    // height.
    m_titleLabel->setMaxWidth(w - 2 * m);
    m_infoLabel->setMaxWidth(w - 2 * m);
    m_countdown->resize(w - 2 * m, m_countdown->height());
    m_backButton->move(0, 0);
    // An empty label is hidden and has no height, so its gap closes.
    const int titleHeight = m_titleLabel->height();
    const int infoHeight = m_infoLabel->height();
    // Centres the whole column. The six gaps are two under the avatar, one under the title, one
    // under the info text and two more above the countdown.
    int y = (height() - 6 * b - a - infoHeight - titleHeight - m_countdown->height()) / 2;
    m_avatarRect = QRect((w - a) / 2, y, a, a);
    if (m_titleLabel->isEmpty()) {
        y += a + 2 * b;
    } else {
        m_titleLabel->move((w - m_titleLabel->width()) / 2, y + a + 2 * b);
        y += a + 3 * b + titleHeight;
    }
    if (!m_infoLabel->isEmpty()) {
        m_infoLabel->move((w - m_infoLabel->width()) / 2, y);
        y += b + infoHeight;
    }
    m_countdown->move(m, y + 2 * b);
    // The avatar is painted by the screen itself and not by a child widget, so a moved
    // m_avatarRect needs a repaint.
    update();
}

void MeetingWaitingRoomScreen::resizeEvent(QResizeEvent*)
{
    layoutScreen();
}

void MeetingWaitingRoomScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // While an animation paints the screen, the normal content is left out.
    if (paintAnimation(painter)) {
        return;
    }
    painter.fillRect(rect(), Qt::black);
    const StyleFont initials(px(35), 0, QStringLiteral("Open Sans Semibold"));
    // The creator is looked up by id at each paint and no pointer is kept, so a user no longer in
    // the model simply gives way to the placeholder.
    base::CVUser* creator = m_creatorId != 0 && context() != nullptr ? model()->user(m_creatorId) : nullptr;
    if (creator != nullptr) {
        paintPeerAvatar(painter, *creator, m_avatarRect, initials, 0, int(AvatarShape::Circle));
    } else {
        SimpleMeetingAvatarProvider provider(m_awaitedMeetingId, m_titleLabel->text());
        paintAvatar(painter, provider, m_avatarRect, initials, 0, int(AvatarShape::Circle));
    }
}

} // namespace cvd::gui
