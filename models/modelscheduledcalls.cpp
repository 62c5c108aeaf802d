/*
 * Lists the scheduled calls and answers the roles from the call objects. The constructor and
 * onScheduledCallAdded both go through append, which keeps the rows and the two lookup maps in
 * step. Rows are never removed singly, so a stored row number holds until clear. An updated call
 * is found by its key, an updated peer by way of the ids of its calls.
 */
#include "models/modelscheduledcalls.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/peerchangeflags.h"
#include "core/applog.h"

namespace cvd {

using base::meetings::ScheduledCall;

ModelScheduledCalls::ModelScheduledCalls(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
{
    if (context == nullptr) {
        return;
    }
    const QList<ScheduledCall*> calls = model()->scheduledCalls();
    for (ScheduledCall* call : calls) {
        // No insertion is announced here, since no view can be attached during construction.
        append(call);
    }
}

int ModelScheduledCalls::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_rows.size());
}

QVariant ModelScheduledCalls::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const ScheduledCall& call = *m_rows[index.row()];
    switch (role) {
    case PeerIdRole:
        return QVariant::fromValue(call.peerId());
    case PeerRole:
        return QVariant::fromValue(static_cast<void*>(call.peer()));
    case FilterRole:
        // The name needs the peer object, while PeerIdRole answers from the id even when that
        // object is null.
        return call.peer() != nullptr ? call.peer()->displayName() : QString();
    case ScheduledCallRole:
        return true;
    case CallIdRole:
        return quint64(call.id());
    case PendingRequestRole:
        return call.isPendingRequest();
    case CancelledRole:
        return call.isClosed();
    case TitleRole:
        return call.title();
    case StartAtRole:
        return call.startAt();
    default:
        return {};
    }
}

void ModelScheduledCalls::append(ScheduledCall* call)
{
    // The map entry comes before the append, because the size at this point is the new row's
    // number: with three rows listed, the call gets row 3.
    m_rowByKey.insert(call->key(), qint32(m_rows.size()));
    m_rows.append(call);
    // Calls without a peer id are left out, so the map holds only ids that a peer update can name.
    if (!call->peerId().isNone()) {
        m_callsByPeer.insert(call->peerId(), call->id());
    }
}

void ModelScheduledCalls::onScheduledCallAdded(ScheduledCall* call)
{
    if (m_rows.contains(call)) {
        return;
    }
    const qint32 row = qint32(m_rows.size());
    // The caller announces the row, as append itself emits nothing.
    beginInsertRows(QModelIndex(), row, row);
    append(call);
    endInsertRows();
}

void ModelScheduledCalls::onScheduledCallUpdated(ScheduledCall* call)
{
    // Only the data is reported as changed: the row stays in place, and a proxy decides anew
    // whether to show it.
    const auto found = m_rowByKey.constFind(call->key());
    if (found == m_rowByKey.cend()) {
        log(nullptr, LogLevel::Warn, 0, "ModelScheduledCalls::onScheduledCallUpdated() call not found");
        return;
    }
    emit dataChanged(index(*found), index(*found));
}

void ModelScheduledCalls::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    // With no peer named, every row is repainted; the check avoids reporting a range in an empty
    // list.
    if (peer == nullptr) {
        if (!m_rows.isEmpty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    const base::PeerId peerId = peer->peerId();
    // Only users matter here, and only a new name or photo.
    if (peerId.kind != base::PeerId::User ||
        (flags & (base::PeerChange::Name | base::PeerChange::Photo)) == 0) {
        return;
    }
    const QList<qint64> calls = m_callsByPeer.values(peerId);
    for (const qint64 callId : calls) {
        // The map keeps just the call id, so the full key is put together with the peer's kind and
        // id. A user with id 7 and calls 3 and 5 gives the keys {User, 7, 3} and {User, 7, 5}.
        const auto found = m_rowByKey.constFind(Key{peerId.kind, peerId.id, callId});
        if (found == m_rowByKey.cend()) {
            log(nullptr, LogLevel::Warn, 0, "ModelScheduledCalls::onPeerUpdated() call not found");
            continue;
        }
        emit dataChanged(index(*found), index(*found));
    }
}

void ModelScheduledCalls::onContextDestroyed()
{
    // The pointers go first, while the base class has yet to handle the destruction.
    clear();
    base::ContextMember::onContextDestroyed();
}

void ModelScheduledCalls::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rowByKey.clear();
    m_callsByPeer.clear();
    endResetModel();
}

} // namespace cvd
