#pragma once

#include "base/context/contextmember.h"
#include "base/context/messagekey.h"
#include "base/objects/peerid.h"
#include "search/isearchable.h"
#include "search/peermessagessearcher.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd::base {
class HistoryMessage;
}

namespace cvd {

// The search inside one chat: the chat on the first row, a header row counting the hits once
// messages are listed or the search found none, then the messages found, page by page. The chat
// and the messages are held by their keys and looked up in the registry when asked for, so the
// rows never point into a context that has let them go; the rows go when the context is cleared.
class ModelPeerMessagesSearch : public QAbstractListModel,
                                public base::ContextMember,
                                public search::ISearchable
{
    Q_OBJECT

public:
    // Shared with the delegate that paints the rows.
    enum Role
    {
        // True on the chat's row.
        ChatRowRole = Qt::UserRole,
        // True on the header row.
        HeaderRowRole = Qt::UserRole + 1,
        // The chat's PeerId on its row; on a message's row the PeerId of the chat that holds it.
        PeerIdRole = Qt::UserRole + 2,
        // The CVPeerData of the same chat (as void*).
        PeerRole = Qt::UserRole + 3,
        // The HistoryMessage of a message's row (as void*).
        MessageRole = Qt::UserRole + 4,
        // The hits the server counted, on every row.
        TotalHitsRole = Qt::UserRole + 5,
        // The message's id on a message's row.
        MessageIdRole = Qt::UserRole + 6,
        // The text searched for, on a message's row.
        QueryRole = Qt::UserRole + 7,
    };

    ModelPeerMessagesSearch(base::Context* context, QObject* parent = nullptr);

    // The chat to search, or none; another chat empties the rows.
    void setPeer(base::CVPeerData* peer);
    void search(const QString& text) override;
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

    search::PeerMessagesSearcher& searcher() { return m_searcher; }

private:
    void onSearchResults(const QList<const base::HistoryMessage*>& messages, bool hasMore);
    void onSearchReset();
    // The header row comes with the first messages, or alone once a search ends without any.
    void showHeader();
    QVariant messageData(const base::MessageKey& key, int role) const;

    base::PeerId m_peer;
    search::PeerMessagesSearcher m_searcher;
    QList<base::MessageKey> m_messages;
    bool m_headerShown = false;
};

} // namespace cvd
