/*
 * Turns a schema participant into a plain value with a numeric role and status, and finds the user
 * on demand through the meeting's model. Copies share the meeting pointer without owning it, so
 * user() needs a living meeting until the user is cached.
 */
#include "base/objects/scheduledmeetingparticipant.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledmeeting.h"
#include "tl/generated/calls_scheduled_meeting.h"

namespace cvd::base::meetings {

ScheduledMeetingParticipant::ScheduledMeetingParticipant(
    ScheduledMeeting* meeting,
    const tl::calls::scheduled::meeting::TLScheduledMeetingParticipant& participant)
    : meeting(meeting)
    , userId(participant.userId.value)
    , role(CVConversationPeer::roleFromTL(participant.role))
    , invitationStatus(invitationStatusFromTL(participant.invitationStatus))
{}

qint32 ScheduledMeetingParticipant::invitationStatusFromTL(
    const tl::Ptr<tl::calls::scheduled::meeting::TLInvitationStatus>& status)
{
    if (status.isNull()) {
        return Unknown;
    }
    if (status->asInvitationStatusPending()) {
        return Pending;
    }
    if (status->asInvitationStatusAccepted()) {
        return Accepted;
    }
    if (status->asInvitationStatusDeclined()) {
        return Declined;
    }
    // A status of a type not tested above reads the same as a missing one.
    return Unknown;
}

CallerUser* ScheduledMeetingParticipant::user()
{
    // A null result is not kept as final: the next call looks again.
    if (userCache == nullptr && meeting != nullptr) {
        userCache = meeting->model()->user(userId);
    }
    return userCache;
}

} // namespace cvd::base::meetings
