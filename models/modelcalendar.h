#pragma once

#include "base/context/contextmember.h"
#include "base/objects/peerid.h"
#include "models/scheduledeventtexts.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QMultiMap>

namespace cvd::base::meetings {
class ScheduledEvent;
}

namespace cvd {

// Every scheduled meeting and call of a context in one list, in the order the registry named
// them. The rows point into the registry, so the context's clearing or end empties the model.
class ModelCalendar : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    // The calendar's own numbering, read by the meeting and scheduled-call rows of the calendar
    // page; the meetings model gives several of these numbers other meanings.
    enum Role
    {
        PeerIdRole = Qt::UserRole,         // PeerId: the meeting's chat or the call's peer
        PeerRole = Qt::UserRole + 2,       // CVPeerData* as void*
        NameRole = Qt::UserRole + 9,       // QString: that peer's display name, empty without one
        IsCallRole = Qt::UserRole + 27,    // bool
        IsMeetingRole = Qt::UserRole + 29, // bool
        IdRole = Qt::UserRole + 31,        // qulonglong: meeting id or call id
        StartRole = Qt::UserRole + 32,     // qlonglong: seconds since the epoch
        TitleRole = Qt::UserRole + 33,     // QString
        PendingRequestRole = Qt::UserRole + 34,
        CancelledRole = Qt::UserRole + 35,
        HasChatRole = Qt::UserRole + 36,      // bool, meetings only
        MeetingRole = Qt::UserRole + 38,      // ScheduledMeeting* as void*
        ScheduledByRole = Qt::UserRole + 39,  // QString "By ..."
        HostRole = Qt::UserRole + 40,         // QString "Host: ..."
        OwnRole = Qt::UserRole + 41,          // bool, meetings only
        CountdownRole = Qt::UserRole + 42,    // QString, invalid from the start on
        ParticipantsRole = Qt::UserRole + 43, // QVariantList of the invitees' user ids
    };

    explicit ModelCalendar(base::Context* context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // An event already listed keeps its one row.
    void addEvent(base::meetings::ScheduledEvent* event);
    void updateEvent(base::meetings::ScheduledEvent* event);
    virtual void clear();
    void setNow(ScheduledEventTexts::Now now) { m_now = std::move(now); }

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onScheduledCallAdded(base::meetings::ScheduledCall* call) override;
    void onScheduledMeetingAdded(base::meetings::ScheduledMeeting* meeting) override;
    void onScheduledCallUpdated(base::meetings::ScheduledCall* call) override;
    void onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting) override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

private:
    void addCall(base::meetings::ScheduledCall* call);
    QVariant meetingData(base::meetings::ScheduledMeeting* meeting, int role) const;
    QVariant callData(base::meetings::ScheduledCall* call, int role) const;

    QMap<const base::meetings::ScheduledEvent*, int> m_rows;
    QList<base::meetings::ScheduledEvent*> m_events;
    QMultiMap<base::PeerId, base::meetings::ScheduledCall*> m_callsByPeer;
    ScheduledEventTexts::Now m_now = &ScheduledEventTexts::currentTime;
};

} // namespace cvd
