/*
 * Keeps a flat list of channels in two structures that must agree: m_rows gives the channel of a
 * row, m_rowByPeer the row of a peer id. Rows stay in the order they were added. A change of the
 * listed state adds or removes a row through addChannel and removeChannel, while other changes of
 * a listed channel only announce its row as changed.
 */
#include "models/modellistedchannels.h"

#include "base/objects/cvchannel.h"
#include "base/objects/peerchangeflags.h"
#include "core/applog.h"

namespace cvd {

ModelListedChannels::ModelListedChannels(base::Context* context)
    : base::ContextMember(context)
{}

int ModelListedChannels::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_rows.size());
}

QVariant ModelListedChannels::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    base::CVConversationPeer* channel = m_rows[index.row()];
    switch (role) {
    case PeerIdRole:
        return QVariant::fromValue(channel->peerId());
    case ChannelIdRole:
        return qint64(channel->peerId().id);
    case ChannelRole:
    case ObjectRole:
        return QVariant::fromValue(static_cast<void*>(channel));
    case CurrentRole:
        return channel->isCurrentPeer();
    case TitleRole:
        return channel->displayName();
    default:
        return {};
    }
}

void ModelListedChannels::addChannel(base::CVConversationPeer* channel)
{
    if (m_rowByPeer.contains(channel->peerId())) {
        return;
    }
    // The new row's number is the old size, so appending leaves the numbers in m_rowByPeer valid.
    const qint32 row = qint32(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rowByPeer.insert(channel->peerId(), row);
    m_rows.append(channel);
    endInsertRows();
}

void ModelListedChannels::removeChannel(base::CVConversationPeer* channel)
{
    const auto found = m_rowByPeer.constFind(channel->peerId());
    if (found == m_rowByPeer.cend()) {
        return;
    }
    // Copied before the erase below, which invalidates the iterator.
    const qint32 row = *found;
    beginRemoveRows(QModelIndex(), row, row);
    m_rowByPeer.erase(found);
    m_rows.removeOne(channel);
    // The rows behind the gap move up by one, or later lookups would hit the wrong channel: with
    // rows 0 to 3 and row 1 removed, rows 2 and 3 become 1 and 2.
    for (qint32& later : m_rowByPeer) {
        if (later > row) {
            --later;
        }
    }
    endRemoveRows();
}

void ModelListedChannels::onContextCleared()
{
    beginResetModel();
    m_rowByPeer.clear();
    m_rows.clear();
    endResetModel();
}

void ModelListedChannels::onContextDestroyed()
{
    onContextCleared();
    base::ContextMember::onContextDestroyed();
}

void ModelListedChannels::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    // Without a peer no single row can be named, so the whole list is announced. An empty list is
    // left out, as its last row would be -1.
    if (peer == nullptr) {
        if (!m_rows.isEmpty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    base::CVChannel* channel = peer->asChannel();
    if (channel == nullptr) {
        return;
    }
    if (flags & base::PeerChange::ChannelListed) {
        if (channel->isListed()) {
            addChannel(channel);
        } else {
            removeChannel(channel);
        }
        return;
    }
    if (!channel->isListed()) {
        return;
    }
    const auto found = m_rowByPeer.constFind(channel->peerId());
    if (found == m_rowByPeer.cend()) {
        log(nullptr, LogLevel::Warn, 0, "ModelListedChannels::onPeerUpdated() channel not found");
        return;
    }
    emit dataChanged(index(*found), index(*found));
}

} // namespace cvd
