#pragma once

#include "base/context/contextmember.h"
#include "models/scheduledeventtexts.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>

namespace cvd {

// A list of meetings by id, each listed once, with the roles of the meeting rows. The rows point
// into the registry: the context's clearing or end empties the model.
class BaseMeetingsModel : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    // The meetings lists' own numbering, read by the meeting row delegate; the calendar model
    // gives several of these numbers other meanings.
    enum Role
    {
        PeerIdRole = Qt::UserRole,         // PeerId of the meeting's chat; invalid without one
        PeerRole = Qt::UserRole + 2,       // the chat's CVPeerData* as void*
        IsMeetingRole = Qt::UserRole + 29, // bool, always true
        IdRole = Qt::UserRole + 31,        // qulonglong
        MeetingRole = Qt::UserRole + 32,   // ScheduledMeeting* as void*
        PendingRequestRole = Qt::UserRole + 33,
        CancelledRole = Qt::UserRole + 34,
        HasChatRole = Qt::UserRole + 35,
        TitleRole = Qt::UserRole + 36,
        ScheduledByRole = Qt::UserRole + 37, // QString "By ..."
        HostRole = Qt::UserRole + 38,        // QString "Host: ..."
        OwnRole = Qt::UserRole + 39,
        StartRole = Qt::UserRole + 40,     // qlonglong: seconds since the epoch
        CountdownRole = Qt::UserRole + 41, // QString, invalid from the start on
    };

    explicit BaseMeetingsModel(base::Context* context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    virtual void clear();
    // A meeting already listed keeps its one row.
    void addMeeting(base::meetings::ScheduledMeeting* meeting);
    void setNow(ScheduledEventTexts::Now now) { m_now = std::move(now); }

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting) override;

protected:
    // Replaces every row.
    void resetMeetings(const QList<base::meetings::ScheduledMeeting*>& meetings);

private:
    QMap<qint64, int> m_rows;
    QList<base::meetings::ScheduledMeeting*> m_meetings;
    ScheduledEventTexts::Now m_now = &ScheduledEventTexts::currentTime;
};

} // namespace cvd
