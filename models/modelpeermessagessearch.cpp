/*
 * Presents the messages a searcher finds in one peer's chat as a flat list: a row for the chat, a
 * header with the number of hits, then the messages. setPeer chooses the chat and search passes on
 * the text; the searcher answers through callbacks, which change m_messages and m_headerShown
 * inside model notifications. Messages are kept as keys and looked up whenever a view asks for
 * data, so no message pointer is stored. While the header is not shown, m_messages is empty, and
 * the row arithmetic relies on that.
 */
#include "models/modelpeermessagessearch.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "models/foundmessagerow.h"
#include "models/searchheaders.h"

namespace cvd {

namespace {

// The message at position i of m_messages stands in row i + 2.
constexpr qint32 ChatRow = 0;
constexpr qint32 HeaderRow = 1;
constexpr qint32 FirstMessageRow = 2;

} // namespace

ModelPeerMessagesSearch::ModelPeerMessagesSearch(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
    , m_searcher(
          context,
          [this](const QList<const base::HistoryMessage*>& messages, bool hasMore) {
              onSearchResults(messages, hasMore);
          },
          [this] { onSearchReset(); })
{
    // onSearchResults brings the header along with messages, so a search that finds none gets its
    // header from this callback.
    m_searcher.setFinishedCallback([this] { showHeader(); });
}

void ModelPeerMessagesSearch::setPeer(base::CVPeerData* peer)
{
    const base::PeerId key = peer != nullptr ? peer->peerId() : base::PeerId();
    if (key == m_peer) {
        return;
    }
    beginResetModel();
    m_peer = key;
    m_messages.clear();
    m_headerShown = false;
    endResetModel();
    // Comes after endResetModel, so if the searcher calls back into onSearchReset, that reset does
    // not nest in this one and finds the rows already empty.
    m_searcher.setPeer(peer != nullptr ? peer->inputPeer() : nullptr);
}

void ModelPeerMessagesSearch::search(const QString& text)
{
    m_searcher.search(text);
}

void ModelPeerMessagesSearch::clear()
{
    m_searcher.reset();
}

int ModelPeerMessagesSearch::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_peer.isNone()) {
        return 0;
    }
    // No peer gives 0 rows, a peer without results 1, and a peer with five messages 7.
    return m_headerShown ? FirstMessageRow + qint32(m_messages.size()) : 1;
}

QVariant ModelPeerMessagesSearch::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || context() == nullptr) {
        return {};
    }
    const qint32 row = index.row();
    // Answered before the row is looked at, so any valid row can be asked for the total.
    if (role == TotalHitsRole) {
        return m_searcher.totalHits();
    }
    if (row == ChatRow) {
        switch (role) {
        case ChatRowRole:
            return true;
        case Qt::AccessibleTextRole: {
            // Just the id is stored, so the peer is looked up each time, and a failed lookup
            // leaves the row without a name.
            const base::CVPeerData* peer = model()->peer(m_peer);
            return peer != nullptr ? QVariant(peer->displayName()) : QVariant();
        }
        case PeerIdRole:
            return QVariant::fromValue(m_peer);
        case PeerRole:
            return QVariant::fromValue(static_cast<void*>(model()->peer(m_peer)));
        default:
            return {};
        }
    }
    if (row == HeaderRow) {
        if (role == Qt::AccessibleTextRole) {
            return chatMessagesFoundHeader(m_searcher.totalHits());
        }
        return role == HeaderRowRole ? QVariant(true) : QVariant();
    }
    return messageData(m_messages[row - FirstMessageRow], role);
}

QVariant ModelPeerMessagesSearch::messageData(const base::MessageKey& key, int role) const
{
    switch (role) {
    case Qt::AccessibleTextRole:
    case Qt::AccessibleDescriptionRole:
        // The text roles and the pointer roles go through a lookup by key, while the two id roles
        // are answered from the key itself.
        return foundMessageData(model()->message(key), 0, role);
    case PeerIdRole:
        return QVariant::fromValue(key.peer);
    case PeerRole:
        return QVariant::fromValue(static_cast<void*>(model()->peer(key.peer)));
    case MessageRole:
        return QVariant::fromValue(static_cast<void*>(model()->message(key)));
    case MessageIdRole:
        return key.id;
    case QueryRole:
        return m_searcher.query();
    default:
        return {};
    }
}

Qt::ItemFlags ModelPeerMessagesSearch::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && index.row() == ChatRow) {
        // Without these flags Qt's views neither select the chat row nor let it become current.
        return flags & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    return flags;
}

bool ModelPeerMessagesSearch::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searcher.hasMore();
}

// Adds no rows itself: they come through onSearchResults once the searcher has a page.
void ModelPeerMessagesSearch::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid() && m_searcher.hasMore()) {
        m_searcher.loadMore();
    }
}

void ModelPeerMessagesSearch::onContextCleared()
{
    setPeer(nullptr);
}

void ModelPeerMessagesSearch::onContextDestroyed()
{
    // The rows leave before the base class handles the end of the context, as their data is looked
    // up through it.
    setPeer(nullptr);
    base::ContextMember::onContextDestroyed();
}

void ModelPeerMessagesSearch::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    const qint32 rows = rowCount();
    if (rows == 0) {
        return;
    }
    // A null peer stands for a change of any peer, so all rows are refreshed.
    if (peer == nullptr) {
        emit dataChanged(index(0), index(rows - 1));
        return;
    }
    const base::PeerId key = peer->peerId();
    for (qint32 row = 0; row < rows; ++row) {
        // The header row matches no peer. Rows from 2 on exist just while the header is shown, so
        // the index into m_messages stays in range.
        const bool shows = row == ChatRow
                               ? key == m_peer
                               : row >= FirstMessageRow && m_messages[row - FirstMessageRow].peer == key;
        if (shows) {
            emit dataChanged(index(row), index(row));
        }
    }
}

void ModelPeerMessagesSearch::showHeader()
{
    if (m_headerShown) {
        return;
    }
    // m_messages is still empty at this point, so the header goes in at the end of the list, right
    // after the chat row.
    beginInsertRows(QModelIndex(), HeaderRow, HeaderRow);
    m_headerShown = true;
    endInsertRows();
}

void ModelPeerMessagesSearch::onSearchResults(const QList<const base::HistoryMessage*>& messages,
                                              bool hasMore)
{
    if (!messages.isEmpty()) {
        // A first page of three messages inserts rows 1 to 4, the header among them; a second page
        // of two inserts rows 5 and 6.
        const qint32 first = m_headerShown ? FirstMessageRow + qint32(m_messages.size()) : HeaderRow;
        beginInsertRows(QModelIndex(), first,
                        FirstMessageRow + qint32(m_messages.size() + messages.size()) - 1);
        m_headerShown = true;
        for (const base::HistoryMessage* message : messages) {
            m_messages.append({message->peerId(), message->id()});
        }
        endInsertRows();
    } else if (hasMore) {
        // An empty page adds no row that could prompt a view to fetch again, so the next page is
        // requested from here.
        m_searcher.loadMore();
    }
}

void ModelPeerMessagesSearch::onSearchReset()
{
    beginResetModel();
    // m_peer is untouched, so the list shrinks to the chat row rather than to nothing.
    m_messages.clear();
    m_headerShown = false;
    endResetModel();
}

} // namespace cvd
