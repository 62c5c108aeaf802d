/*
 * Filters and sorts the context's shared users search for one meeting. The base class applies the
 * text filter and orders by the sort role; filterAcceptsRow adds the contact and invitee tests.
 * Those tests read the meeting, which is no part of the source model, so the participant callbacks
 * go to refilter to have the rows tested again.
 */
#include "models/modelmeetingaddparticipants.h"

#include "base/context/context.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledmeeting.h"
#include "models/modelusers.h"

namespace cvd {

ModelMeetingAddParticipants::ModelMeetingAddParticipants(base::Context* context,
                                                         base::meetings::ScheduledMeeting* meeting,
                                                         QObject* parent)
    : QSortFilterProxyModel(parent)
    , base::meetings::ScheduledMeetingSubscriber(meeting)
{
    setDynamicSortFilter(true);
    setSortRole(ModelUsers::SortRole);
    setFilterRole(ModelUsers::FilterRole);
    sort(0, Qt::AscendingOrder);
    if (context != nullptr) {
        setSourceModel(context->models().usersSearch.get());
    }
}

void ModelMeetingAddParticipants::refilter()
{
    // The proxy maps its rows anew after its own reset.
    beginResetModel();
    endResetModel();
}

void ModelMeetingAddParticipants::onParticipantsLoaded()
{
    refilter();
}

void ModelMeetingAddParticipants::onParticipantAdded(const base::meetings::ScheduledMeetingParticipant&)
{
    refilter();
}

void ModelMeetingAddParticipants::onParticipantChanged(const base::meetings::ScheduledMeetingParticipant&)
{
    refilter();
}

bool ModelMeetingAddParticipants::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    // Rows from the server search skip the text, contact and invitee tests alike, so even someone
    // already invited passes here.
    if (row.data(ModelUsers::GlobalSearchRole).toBool()) {
        return true;
    }
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)) {
        return false;
    }
    const base::CVUser* user = ModelUsers::userOf(row);
    if (user == nullptr || !(user->isContact() || user->isPublicContact())) {
        return false;
    }
    // Without a meeting no contact is offered, and just the server-search rows remain.
    return meeting() != nullptr && !meeting()->hasParticipant(user->peerId().id);
}

} // namespace cvd
