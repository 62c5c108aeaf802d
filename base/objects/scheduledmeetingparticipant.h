#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>

namespace tl::calls::scheduled::meeting {
class TLInvitationStatus;
class TLScheduledMeetingParticipant;
} // namespace tl::calls::scheduled::meeting

namespace cvd::base {
class CallerUser;
}

namespace cvd::base::meetings {

class ScheduledMeeting;

// One invited user of a meeting with the answer given so far.
struct ScheduledMeetingParticipant
{
    enum InvitationStatus
    {
        Unknown = 0,
        Pending = 1,
        Accepted = 2,
        Declined = 3,
    };

    ScheduledMeetingParticipant() = default;
    ScheduledMeetingParticipant(
        ScheduledMeeting* meeting,
        const tl::calls::scheduled::meeting::TLScheduledMeetingParticipant& participant);

    static qint32
    invitationStatusFromTL(const tl::Ptr<tl::calls::scheduled::meeting::TLInvitationStatus>& status);

    // The registry's user of the id, looked up once found; null while it is unknown.
    CallerUser* user();

    ScheduledMeeting* meeting = nullptr;
    qint64 userId = 0;
    qint32 role = 0;
    qint32 invitationStatus = Unknown;
    CallerUser* userCache = nullptr;
};

} // namespace cvd::base::meetings
