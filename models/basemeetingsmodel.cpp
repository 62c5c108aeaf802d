/*
 * Serves meetings to views as a flat list that can be searched by id. m_meetings holds the
 * pointers in row order and m_rows maps each id to its row; both change together, between the
 * begin and end calls that tell the views. resetMeetings replaces the whole list, addMeeting
 * appends to it, and an updated meeting is looked up by id to refresh its row. The meetings are
 * not owned here, so the list is emptied when the context is cleared or destroyed.
 */
#include "models/basemeetingsmodel.h"

#include "base/objects/cvchat.h"
#include "base/objects/scheduledmeeting.h"
#include "core/applog.h"

namespace cvd {

using base::meetings::ScheduledMeeting;

BaseMeetingsModel::BaseMeetingsModel(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
{}

int BaseMeetingsModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children; a count for a valid parent would repeat the list beneath each row.
    return parent.isValid() ? 0 : int(m_meetings.size());
}

QVariant BaseMeetingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_meetings.size()) {
        return {};
    }
    ScheduledMeeting* meeting = m_meetings[index.row()];
    // The chat may be null even when the meeting has one: PeerIdRole then still answers from the
    // id, while PeerRole gives an empty value.
    base::CVChat* chat = meeting->hasChat() ? meeting->chat() : nullptr;
    switch (role) {
    case PeerIdRole:
        return meeting->hasChat() ? QVariant::fromValue(base::PeerId(base::PeerId::Chat, meeting->chatId()))
                                  : QVariant();
    case PeerRole:
        // Cast to the base before void*, because the receiver must cast back to exactly
        // CVPeerData*; the address of a base part can differ from that of the whole object.
        return chat != nullptr ? QVariant::fromValue(static_cast<void*>(static_cast<base::CVPeerData*>(chat)))
                               : QVariant();
    case IsMeetingRole:
        return true;
    case IdRole:
        return qulonglong(meeting->id());
    case MeetingRole:
        return QVariant::fromValue(static_cast<void*>(meeting));
    case PendingRequestRole:
        return meeting->isPendingRequest();
    case CancelledRole:
        return meeting->isClosed();
    case HasChatRole:
        return meeting->hasChat();
    case TitleRole:
    case Qt::AccessibleTextRole:
        return meeting->title();
    case ScheduledByRole:
        return ScheduledEventTexts::scheduledBy(model(), meeting->scheduledBy());
    case HostRole:
        return ScheduledEventTexts::host(model(), meeting->scheduledBy());
    case OwnRole:
        return meeting->isOwn();
    case StartRole:
        return qlonglong(meeting->startAt());
    case CountdownRole:
        // Worked out from the clock at each call and not stored, so a view shows a new countdown
        // only when it asks again.
        return ScheduledEventTexts::countdown(meeting->startAt(), m_now());
    default:
        return {};
    }
}

void BaseMeetingsModel::clear()
{
    resetMeetings({});
}

void BaseMeetingsModel::resetMeetings(const QList<ScheduledMeeting*>& meetings)
{
    beginResetModel();
    m_meetings.clear();
    m_rows.clear();
    for (ScheduledMeeting* meeting : meetings) {
        // Null entries and repeated ids are skipped, so rows stay without gaps: ids 7, 9, 7 give
        // rows 0 and 1.
        if (meeting != nullptr && !m_rows.contains(meeting->id())) {
            m_rows.insert(meeting->id(), int(m_meetings.size()));
            m_meetings.append(meeting);
        }
    }
    endResetModel();
}

void BaseMeetingsModel::addMeeting(ScheduledMeeting* meeting)
{
    if (meeting == nullptr || m_rows.contains(meeting->id())) {
        return;
    }
    // Appending at the end keeps the rows already in m_rows valid.
    const int row = int(m_meetings.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(meeting->id(), row);
    m_meetings.append(meeting);
    endInsertRows();
}

// The registry deletes its meetings right after its members heard of the clearing.
void BaseMeetingsModel::onContextCleared()
{
    clear();
}

void BaseMeetingsModel::onContextDestroyed()
{
    // The context is half destroyed: the views that look again after the reset must not reach it.
    base::ContextMember::onContextDestroyed();
    clear();
}

void BaseMeetingsModel::onScheduledMeetingUpdated(ScheduledMeeting* meeting)
{
    const auto found = meeting != nullptr ? m_rows.constFind(meeting->id()) : m_rows.cend();
    if (found == m_rows.cend()) {
        log(nullptr, LogLevel::Warn, 0, "BaseMeetingsModel::onScheduledMeetingUpdated() meeting not found");
        return;
    }
    // No roles are named, so views take all of the row's data as changed.
    emit dataChanged(index(*found), index(*found));
}

} // namespace cvd
