/*
 * Gathers the scheduled meetings and calls of a context into one list: the constructor reads those
 * already registered, and the context's callbacks append or refresh rows afterwards. The event
 * list, the event-to-row map and the calls by peer have to stay in step. Rows are only appended or
 * cleared all at once, so a stored row number holds until the next clear. data() answers the roles
 * common to both kinds and leaves the rest to a function for each kind.
 */
#include "models/modelcalendar.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchat.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/applog.h"

namespace cvd {

using base::meetings::ScheduledCall;
using base::meetings::ScheduledEvent;
using base::meetings::ScheduledMeeting;

ModelCalendar::ModelCalendar(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
{
    if (context == nullptr) {
        return;
    }
    for (ScheduledMeeting* meeting : context->model()->scheduledMeetings()) {
        addEvent(meeting);
    }
    for (ScheduledCall* call : context->model()->scheduledCalls()) {
        addCall(call);
    }
}

int ModelCalendar::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_events.size());
}

QVariant ModelCalendar::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_events.size()) {
        return {};
    }
    ScheduledEvent* event = m_events[index.row()];
    switch (role) {
    case StartRole:
        return qlonglong(event->startAt());
    case TitleRole:
    case Qt::AccessibleTextRole:
        return event->title();
    case PendingRequestRole:
        return event->isPendingRequest();
    case CancelledRole:
        return event->isClosed();
    case CountdownRole:
        // Worked out at each read from the replaceable clock; no timer here announces a change, so
        // a view has to read again to see the countdown move.
        return ScheduledEventTexts::countdown(event->startAt(), m_now());
    default:
        break;
    }
    // Only roles that depend on the kind get this far. An event that is neither kind gives an
    // invalid variant.
    if (ScheduledMeeting* meeting = event->asScheduledMeeting()) {
        return meetingData(meeting, role);
    }
    if (ScheduledCall* call = event->asScheduledCall()) {
        return callData(call, role);
    }
    return {};
}

QVariant ModelCalendar::meetingData(ScheduledMeeting* meeting, int role) const
{
    base::CVChat* chat = meeting->hasChat() ? meeting->chat() : nullptr;
    switch (role) {
    case PeerIdRole:
        // This rests on hasChat() and the id alone, so the peer id is there even when chat()
        // returned null.
        return meeting->hasChat() ? QVariant::fromValue(base::PeerId(base::PeerId::Chat, meeting->chatId()))
                                  : QVariant();
    case PeerRole:
        // Readers get a CVPeerData* behind the void*, so the chat is converted to that base first;
        // going from CVChat* straight to void* could give another address.
        return chat != nullptr ? QVariant::fromValue(static_cast<void*>(static_cast<base::CVPeerData*>(chat)))
                               : QVariant();
    case NameRole:
        return chat != nullptr ? chat->displayName() : QString();
    case IsCallRole:
        return false;
    case IsMeetingRole:
        return true;
    case IdRole:
        return qulonglong(meeting->id());
    case HasChatRole:
        return meeting->hasChat();
    case MeetingRole:
        return QVariant::fromValue(static_cast<void*>(meeting));
    case ScheduledByRole:
        return ScheduledEventTexts::scheduledBy(model(), meeting->scheduledBy());
    case HostRole:
        return ScheduledEventTexts::host(model(), meeting->scheduledBy());
    case OwnRole:
        return meeting->isOwn();
    case ParticipantsRole: {
        QVariantList ids;
        for (const auto& participant : meeting->participants()) {
            ids.append(qlonglong(participant.userId));
        }
        return ids;
    }
    default:
        return {};
    }
}

QVariant ModelCalendar::callData(ScheduledCall* call, int role) const
{
    switch (role) {
    case PeerIdRole:
        return QVariant::fromValue(call->peerId());
    case PeerRole:
        return call->peer() != nullptr ? QVariant::fromValue(static_cast<void*>(call->peer())) : QVariant();
    case NameRole:
        return call->peer() != nullptr ? call->peer()->displayName() : QString();
    case IsCallRole:
        return true;
    case IsMeetingRole:
        return false;
    case IdRole:
        return qulonglong(call->id());
    case ScheduledByRole:
        return ScheduledEventTexts::scheduledBy(model(), call->scheduledBy());
    case HostRole:
        return ScheduledEventTexts::host(model(), call->scheduledBy());
    // The roles for meetings only end here for a call; an invalid variant reads as false or as an
    // empty list.
    default:
        return {};
    }
}

void ModelCalendar::addEvent(ScheduledEvent* event)
{
    // The check keeps one row per event, so a repeated announcement changes nothing.
    if (event == nullptr || m_rows.contains(event)) {
        return;
    }
    const int row = int(m_events.size());
    beginInsertRows(QModelIndex(), row, row);
    // The new row is the size before the append: with three events listed, the fourth gets row 3.
    // Map and list are both filled before endInsertRows(), when views start to read the row.
    m_rows.insert(event, row);
    m_events.append(event);
    endInsertRows();
}

void ModelCalendar::addCall(ScheduledCall* call)
{
    if (call == nullptr) {
        return;
    }
    // A multimap would take the same call twice, so it is indexed only while it is not listed yet.
    // The test must come before addEvent(), which enters the call into m_rows. A call without a
    // peer is listed all the same, but peer updates do not reach it.
    if (call->peer() != nullptr && !m_rows.contains(call)) {
        m_callsByPeer.insert(call->peer()->peerId(), call);
    }
    addEvent(call);
}

void ModelCalendar::updateEvent(ScheduledEvent* event)
{
    const auto found = m_rows.constFind(event);
    if (found == m_rows.cend()) {
        // An update never adds a row: an event that is not listed is logged and otherwise ignored.
        log(nullptr, LogLevel::Warn, 0, "ModelCalendar::updateEvent() event not found");
        return;
    }
    emit dataChanged(index(*found), index(*found));
}

void ModelCalendar::clear()
{
    beginResetModel();
    m_rows.clear();
    m_events.clear();
    m_callsByPeer.clear();
    endResetModel();
}

// The registry deletes its events after the members heard of the clearing.
void ModelCalendar::onContextCleared()
{
    clear();
}

void ModelCalendar::onContextDestroyed()
{
    // The context is half destroyed: the views that look again after the reset must not reach it.
    base::ContextMember::onContextDestroyed();
    clear();
}

void ModelCalendar::onScheduledCallAdded(ScheduledCall* call)
{
    addCall(call);
}

void ModelCalendar::onScheduledMeetingAdded(ScheduledMeeting* meeting)
{
    addEvent(meeting);
}

void ModelCalendar::onScheduledCallUpdated(ScheduledCall* call)
{
    updateEvent(call);
}

void ModelCalendar::onScheduledMeetingUpdated(ScheduledMeeting* meeting)
{
    updateEvent(meeting);
}

void ModelCalendar::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    // A null peer refreshes the whole list. An empty list is skipped because its last row would be
    // -1.
    if (peer == nullptr) {
        if (!m_events.isEmpty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    if (!peer->isUser() || (flags & (base::PeerChange::Name | base::PeerChange::Photo)) == 0) {
        return;
    }
    // One user can have several scheduled calls, and each has its own row to refresh.
    const QList<ScheduledCall*> calls = m_callsByPeer.values(peer->peerId());
    for (ScheduledCall* call : calls) {
        updateEvent(call);
    }
}

} // namespace cvd
