/*
 * Feeds a scheduled meeting's join link to the QR code dialog: looked up by the kept id when
 * shown, then taken from each update of that meeting.
 */
#include "gui/meetings/scanscheduledmeetingqrdialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/scheduledmeeting.h"
#include "gui/meetings/meetinginvitations.h"

namespace cvd::gui {

ScanScheduledMeetingQrDialog::ScanScheduledMeetingQrDialog(base::meetings::ScheduledMeeting* meeting)
    : ScanQrCodeDialog(meeting->context())
    , m_meetingId(quint64(meeting->id()))
{}

void ScanScheduledMeetingQrDialog::onShown()
{
    // The registry may have dropped the meeting since the menu was built.
    const base::Context* own = context();
    setText(meetingJoinLink(own != nullptr ? own->model()->scheduledMeeting(m_meetingId) : nullptr));
}

void ScanScheduledMeetingQrDialog::onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting)
{
    if (meeting == nullptr || quint64(meeting->id()) != m_meetingId) {
        return;
    }
    // Tested before the text is set, so an update without a token closes the dialog instead of
    // producing a code that leads nowhere.
    if (meeting->isClosed() || meeting->invitationToken().isEmpty()) {
        finish();
        return;
    }
    setText(meetingJoinLink(meeting));
}

} // namespace cvd::gui
