/*
 * Lists the recent calls and answers the roles from the call objects themselves. Rows are appended
 * at the end and leave only all together, so the row numbers kept in m_rowByCall stay right
 * without renumbering. A change to a peer travels from its id through m_callsByPeer to the call
 * ids, then through m_rowByCall to the rows to repaint.
 */
#include "models/modelrecentcalls.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/recentcall.h"
#include "core/applog.h"

namespace cvd {

ModelRecentCalls::ModelRecentCalls(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
{
    // A model without a context starts empty, as there is no registry to read from.
    if (context == nullptr) {
        return;
    }
    const QList<base::RecentCall*> calls = model()->recentCalls();
    for (base::RecentCall* call : calls) {
        // The size before the append is the row of this call: the first gets 0, the second 1.
        m_rowByCall.insert(call->callId(), qint32(m_rows.size()));
        m_rows.append(call);
        // A call without a peer still has its row, but updates naming a peer will not reach it.
        if (call->peer() != nullptr) {
            m_callsByPeer.insert(call->peer()->peerId(), call->callId());
        }
    }
}

int ModelRecentCalls::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_rows.size());
}

QVariant ModelRecentCalls::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const base::RecentCall& call = *m_rows[index.row()];
    base::CVPeerData* peer = call.peer();
    switch (role) {
    case Qt::AccessibleTextRole:
        return peer != nullptr ? peer->displayName() : tr("Unknown");
    case Qt::AccessibleDescriptionRole:
        // What the row's mark shows.
        if (!call.isStarted()) {
            return tr("Missed call");
        }
        return call.isOutgoing() ? tr("Outgoing call") : tr("Incoming call");
    case PeerIdRole:
        // Without a peer the value is a default PeerId rather than an empty variant, so readers
        // get the same type either way.
        return QVariant::fromValue(peer != nullptr ? peer->peerId() : base::PeerId());
    case PeerRole:
        return QVariant::fromValue(static_cast<void*>(peer));
    case FilterRole:
        return peer != nullptr ? peer->displayName() : QString();
    case RecentCallRole:
        return true;
    case CallIdRole:
        return quint64(call.callId());
    case TitleRole:
        return call.displayTitle();
    case OutgoingRole:
        return call.isOutgoing();
    case StartedRole:
        return call.isStarted();
    case CreatedAtRole:
        return call.createdAt();
    case DurationRole:
        return call.duration();
    default:
        return {};
    }
}

void ModelRecentCalls::onRecentCallAdded(base::RecentCall* call)
{
    // A call already listed, for instance by the constructor, must not get a second row.
    if (m_rows.contains(call)) {
        return;
    }
    const qint32 row = qint32(m_rows.size());
    // The insertion is announced before the containers change, as Qt requires.
    beginInsertRows(QModelIndex(), row, row);
    m_rowByCall.insert(call->callId(), row);
    m_rows.append(call);
    if (call->peer() != nullptr) {
        m_callsByPeer.insert(call->peer()->peerId(), call->callId());
    }
    endInsertRows();
}

void ModelRecentCalls::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    // A null peer stands for a change to any of them, so all rows are repainted. With no rows
    // there is no valid index to report.
    if (peer == nullptr) {
        if (!m_rows.isEmpty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    if (peer->peerId().kind != base::PeerId::User ||
        (flags & (base::PeerChange::Name | base::PeerChange::Photo)) == 0) {
        return;
    }
    // One person can have several calls, and each of their rows shows the name.
    const QList<qint64> calls = m_callsByPeer.values(peer->peerId());
    for (const qint64 callId : calls) {
        const auto found = m_rowByCall.constFind(callId);
        if (found == m_rowByCall.cend()) {
            log(nullptr, LogLevel::Warn, 0, "ModelRecentCalls::onPeerUpdated() call not found");
            continue;
        }
        emit dataChanged(index(*found), index(*found));
    }
}

void ModelRecentCalls::onContextDestroyed()
{
    // The rows point into the registry, so they are dropped before the base class handles the end
    // of the context.
    clear();
    base::ContextMember::onContextDestroyed();
}

void ModelRecentCalls::clear()
{
    // The rows and both lookup maps are emptied in one reset, so no map is left naming a row that
    // is gone.
    beginResetModel();
    m_rows.clear();
    m_rowByCall.clear();
    m_callsByPeer.clear();
    endResetModel();
}

} // namespace cvd
