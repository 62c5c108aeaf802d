#pragma once

#include "base/context/contextmember.h"
#include "search/isearchable.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>

namespace cvd::search {
class GlobalMessagesSearcher;
}

namespace cvd {

// The messages the server finds in the chats of one category (0 chats, 1 channels, 2 anonymous
// chats): a header row, then the messages in the order found, paged in as the view scrolls.
// The rows point into the registry: the context's clearing or end empties the model.
class ModelMessagesSearch : public QAbstractListModel, public base::ContextMember, public search::ISearchable
{
    Q_OBJECT

public:
    ModelMessagesSearch(base::Context* context, int category, QObject* parent = nullptr);
    ~ModelMessagesSearch() override;

    search::GlobalMessagesSearcher* searcher() const { return m_searcher.get(); }

    void search(const QString& text) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void onContextCleared() override;
    void onContextDestroyed() override;

private:
    void onMessagesFound(const QList<const base::HistoryMessage*>& messages, bool hasMore);
    void onSearchCleared();

    std::unique_ptr<search::GlobalMessagesSearcher> m_searcher;
    QList<const base::HistoryMessage*> m_messages;
};

} // namespace cvd
