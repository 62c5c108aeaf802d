#pragma once

#include <QString>

namespace cvd::base::meetings {
class ScheduledMeeting;
}

namespace cvd::gui {

// A new mail in the desktop's mail program inviting to a quick meeting by its call link; false
// when no mail program started.
bool shareCallInviteByEmail(qint32 organizationId, const QString& meetingName, const QString& inviteToken);
// The same for a scheduled meeting by its join link, with its start in local time.
bool shareMeetingInviteByEmail(const base::meetings::ScheduledMeeting* meeting);
// The join link of a scheduled meeting, in its own organization.
QString meetingJoinLink(const base::meetings::ScheduledMeeting* meeting);
// The name proposed for an exported meeting: "Meeting-<title>" without path separators, hidden
// characters or characters file systems refuse.
QString meetingExportName(const QString& title);

} // namespace cvd::gui
