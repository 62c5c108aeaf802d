/*
 * Sorts one meeting's participants by three keys in turn: creator, invitation status, name. The
 * proxy creates its own source model and owns it as its child, so the caller passes only the
 * context and the meeting.
 */
#include "models/modelmeetingparticipantssorted.h"

#include "base/objects/scheduledmeetingparticipant.h"
#include "models/modelmeetingparticipants.h"

namespace cvd {

namespace {

using base::meetings::ScheduledMeetingParticipant;

// Accepted, declined, pending, then any status the server may add.
int statusRank(int status)
{
    // The rank is kept apart from the status value, so the order does not depend on how the enum
    // is numbered.
    switch (status) {
    case ScheduledMeetingParticipant::Accepted:
        return 0;
    case ScheduledMeetingParticipant::Declined:
        return 1;
    case ScheduledMeetingParticipant::Pending:
        return 2;
    default:
        return 3;
    }
}

bool isCreator(const QModelIndex& index)
{
    return index.data(ModelMeetingParticipants::MeetingRoleRole).toInt() == ModelMeetingParticipants::Creator;
}

} // namespace

ModelMeetingParticipantsSorted::ModelMeetingParticipantsSorted(base::Context* context,
                                                               base::meetings::ScheduledMeeting* meeting,
                                                               QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(new ModelMeetingParticipants(context, meeting, this));
    setDynamicSortFilter(true);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Without a sort column the proxy would keep the source's order and not call lessThan.
    sort(0, Qt::AscendingOrder);
}

bool ModelMeetingParticipantsSorted::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const bool leftCreator = isCreator(left);
    // Just one of the two is the creator, and that one goes first: a creator who declined still
    // stands before a guest who accepted.
    if (leftCreator != isCreator(right)) {
        return leftCreator;
    }
    const int leftRank = statusRank(left.data(ModelMeetingParticipants::InvitationStatusRole).toInt());
    const int rightRank = statusRank(right.data(ModelMeetingParticipants::InvitationStatusRole).toInt());
    if (leftRank != rightRank) {
        return leftRank < rightRank;
    }
    return left.data(ModelMeetingParticipants::NameRole).toString() <
           right.data(ModelMeetingParticipants::NameRole).toString();
}

} // namespace cvd
