/*
 * Stacks share buttons for one scheduled meeting and acts on it when one is clicked. The dialog
 * keeps the meeting's id, not the pointer it was built from: its click handlers go through
 * meeting(), which asks the context's model anew and can give null. buttons() fixes the order from
 * top to bottom, and both the height sum and the layout walk that list. An update for the same
 * meeting closes the dialog once the meeting is closed or has a chat.
 */
#include "gui/meetings/meetingsharedialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/calendarexport.h"
#include "base/objects/scheduledmeeting.h"
#include "gui/meetings/meetinginvitations.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/scaledpx.h"
#include "platform/outlookmail.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

namespace cvd::gui {

namespace {

FlatButton* shareButton(QWidget* parent, const QString& text)
{
    auto* button = new FlatButton(parent, text, guiStyle().color(ColorSlot::Accent), px(20), px(9),
                                  StyleFont(px(13), 0, 1));
    button->adjustSize();
    return button;
}

void showMessage(const QString& text)
{
    UiFacade::instance()->showMessage(text, QString());
}

} // namespace

MeetingShareDialog::MeetingShareDialog(base::meetings::ScheduledMeeting* meeting)
    : ContextDialog(meeting->context(), tr("Your meeting is scheduled"), QString(), QString(),
                    makeDialogStyle(guiStyle(), 300, 0, 30, 30))
    , m_meetingId(quint64(meeting->id()))
    , m_copy(shareButton(this, tr("Copy Invitation Link")))
    , m_email(shareButton(this, tr("Share Link by Email")))
    , m_webCalendar(shareButton(this, tr("Add to Google Calendar")))
{
    // Without Outlook no button is made: m_calendar keeps its null from the class, and buttons()
    // leaves it out.
    if (platform::isOutlookAvailable()) {
        m_calendar = shareButton(this, tr("Add to Outlook Calendar"));
        // The this-> in these handlers is needed, because the constructor's parameter of the same
        // name hides the method meeting().
        connect(m_calendar, &AbstractButton::clicked, this, [this] {
            const base::meetings::ScheduledMeeting* found = this->meeting();
            if (found != nullptr && !base::calendar::openEventFile(found->toVEvent())) {
                showMessage(tr("Unable to add meeting event to calendar"));
            }
        });
    }
    connect(m_copy, &AbstractButton::clicked, this, [this] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The message is shown only after the text was really set; with no clipboard or no meeting
        // the click does nothing.
        if (clipboard != nullptr && this->meeting() != nullptr) {
            clipboard->setText(meetingJoinLink(this->meeting()));
            showMessage(tr("Meeting invite link has been copied to clipboard"));
        }
    });
    connect(m_email, &AbstractButton::clicked, this, [this] {
        if (!shareMeetingInviteByEmail(this->meeting())) {
            showMessage(tr("Unable to share meeting link"));
        }
    });
    connect(m_webCalendar, &AbstractButton::clicked, this, [this] {
        const base::meetings::ScheduledMeeting* found = this->meeting();
        if (found == nullptr) {
            return;
        }
        // startAt() is read as seconds since the epoch. The end is the start plus the fixed
        // EventSeconds, not a length taken from the meeting.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(found->startAt());
        if (!base::calendar::openCalendarTemplateLink(found->title(), meetingJoinLink(found), start,
                                                      start.addSecs(base::calendar::EventSeconds))) {
            showMessage(tr("Unable to add event in google calendar"));
        }
    });
}

// Null when the dialog has no context, or when the model gives no meeting for the id.
base::meetings::ScheduledMeeting* MeetingShareDialog::meeting() const
{
    const base::Context* own = ContextMember::context();
    return own != nullptr ? own->model()->scheduledMeeting(m_meetingId) : nullptr;
}

QList<FlatButton*> MeetingShareDialog::buttons() const
{
    QList<FlatButton*> all{m_copy, m_email, m_webCalendar};
    if (m_calendar != nullptr) {
        all.append(m_calendar);
    }
    return all;
}

// With px(8) = 8 and buttons 40 high, three buttons give 3 * 48 = 144, the gap at the end
// included, and four give 4 * 48 - 8 = 184.
int MeetingShareDialog::minimumContentHeight(int, int) const
{
    int height = 0;
    for (const FlatButton* button : buttons()) {
        height += button->height() + px(8);
    }
    // No gap after the fourth button.
    return m_calendar != nullptr ? height - px(8) : height;
}

void MeetingShareDialog::layoutContent()
{
    int y = 0;
    for (FlatButton* button : buttons()) {
        button->setGeometry(0, y, contentWidth(), button->height());
        y += button->height() + px(8);
    }
}

void MeetingShareDialog::onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting)
{
    // An update that carries no meeting or another meeting's id must not close this dialog.
    if (meeting != nullptr && quint64(meeting->id()) == m_meetingId &&
        (meeting->isClosed() || meeting->hasChat())) {
        finish();
    }
}

} // namespace cvd::gui
