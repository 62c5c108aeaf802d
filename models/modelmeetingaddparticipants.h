#pragma once

#include "base/objects/scheduledmeetingsubscriber.h"

#include <QSortFilterProxyModel>

namespace cvd::base {
class Context;
}

namespace cvd {

// The contacts a meeting's invite dialog offers: the context's users search without the users
// already invited and without those who are not contacts; the server-search rows always pass.
// A change of the meeting's invitees filters again.
class ModelMeetingAddParticipants : public QSortFilterProxyModel,
                                    public base::meetings::ScheduledMeetingSubscriber
{
    Q_OBJECT

public:
    ModelMeetingAddParticipants(base::Context* context, base::meetings::ScheduledMeeting* meeting,
                                QObject* parent = nullptr);

    void onParticipantsLoaded() override;
    void onParticipantAdded(const base::meetings::ScheduledMeetingParticipant& participant) override;
    void onParticipantChanged(const base::meetings::ScheduledMeetingParticipant& participant) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void refilter();
};

} // namespace cvd
