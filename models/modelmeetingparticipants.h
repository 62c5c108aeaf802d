#pragma once

#include "base/context/contextmember.h"
#include "base/objects/scheduledmeetingsubscriber.h"

#include <QAbstractListModel>

namespace cvd {

// The invitees of one meeting, read from the meeting at each call. Any change of the list
// resets the model; so do the context's clearing and end, after which it stays empty, because
// the registry deletes the meeting.
class ModelMeetingParticipants : public QAbstractListModel,
                                 public base::ContextMember,
                                 public base::meetings::ScheduledMeetingSubscriber
{
public:
    enum Role
    {
        UserIdRole = Qt::UserRole + 31,           // qlonglong
        NameRole = Qt::UserRole + 32,             // QString, empty while the registry lacks the user
        InvitationStatusRole = Qt::UserRole + 33, // int: ScheduledMeetingParticipant::InvitationStatus
        MeetingRoleRole = Qt::UserRole + 34,      // int: 1 regular, 2 admin, 6 creator, 0 other
        ParticipantRole = Qt::UserRole + 35,      // ScheduledMeetingParticipant* as void*
    };
    // The meeting role value of the creator.
    static constexpr int Creator = 6;

    ModelMeetingParticipants(base::Context* context, base::meetings::ScheduledMeeting* meeting,
                             QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onParticipantsLoaded() override;
    void onParticipantAdded(const base::meetings::ScheduledMeetingParticipant& participant) override;
    void onParticipantChanged(const base::meetings::ScheduledMeetingParticipant& participant) override;

private:
    void detach();
    void reload();

    bool m_detached = false;
};

} // namespace cvd
