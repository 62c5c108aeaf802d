/*
 * Presents a meeting's participant list without keeping a copy: rowCount and data read the
 * meeting, and names come from the context's registry. With no stored rows to patch, each
 * participant callback resets the whole model. Detaching is final: nothing here sets m_detached
 * back, so from then on rowCount gives 0 whatever the meeting holds.
 */
#include "models/modelmeetingparticipants.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledmeeting.h"

namespace cvd {

using base::meetings::ScheduledMeetingParticipant;

ModelMeetingParticipants::ModelMeetingParticipants(base::Context* context,
                                                   base::meetings::ScheduledMeeting* meeting, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
    , base::meetings::ScheduledMeetingSubscriber(meeting)
{}

int ModelMeetingParticipants::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_detached || meeting() == nullptr) {
        return 0;
    }
    return int(meeting()->participants().size());
}

QVariant ModelMeetingParticipants::data(const QModelIndex& index, int role) const
{
    // rowCount() also covers the detached state and a missing meeting, so past this check
    // meeting() is not null.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ScheduledMeetingParticipant& participant = meeting()->participants()[index.row()];
    switch (role) {
    case UserIdRole:
        return qlonglong(participant.userId);
    case NameRole: {
        const base::CVUser* user = model() != nullptr ? model()->user(participant.userId) : nullptr;
        return user != nullptr ? user->displayName() : QString();
    }
    case InvitationStatusRole:
        return participant.invitationStatus;
    case MeetingRoleRole:
        return participant.role;
    case ParticipantRole:
        // The void pointer loses both type and const, so the reader has to cast it back to the
        // right type.
        return QVariant::fromValue(
            static_cast<void*>(const_cast<ScheduledMeetingParticipant*>(&participant)));
    default:
        return {};
    }
}

void ModelMeetingParticipants::detach()
{
    beginResetModel();
    // Set inside the reset, so that views reading again at its end already find no rows, even
    // while the meeting still exists.
    m_detached = true;
    endResetModel();
}

// The registry deletes the meeting right after its members heard of the clearing.
void ModelMeetingParticipants::onContextCleared()
{
    detach();
}

void ModelMeetingParticipants::onContextDestroyed()
{
    // The context is half destroyed: the views that look again after the reset must not reach it.
    base::ContextMember::onContextDestroyed();
    detach();
}

void ModelMeetingParticipants::reload()
{
    // Nothing changes between the two calls; the pair tells views to drop their indexes and read
    // the meeting again.
    beginResetModel();
    endResetModel();
}

void ModelMeetingParticipants::onParticipantsLoaded()
{
    reload();
}

void ModelMeetingParticipants::onParticipantAdded(const ScheduledMeetingParticipant&)
{
    reload();
}

void ModelMeetingParticipants::onParticipantChanged(const ScheduledMeetingParticipant&)
{
    reload();
}

} // namespace cvd
