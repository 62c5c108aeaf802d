#pragma once

#include "base/context/contextmember.h"
#include "search/botssearcher.h"
#include "search/isearchable.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd {

// The bots the server finds for the chats page's search, page by page, in the server's order.
// The rows point into the registry: the context's clearing or end empties them.
class ModelBotsSearch : public QAbstractListModel, public base::ContextMember, public search::ISearchable
{
    Q_OBJECT

public:
    explicit ModelBotsSearch(base::Context* context, QObject* parent = nullptr);

    void search(const QString& text) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void onContextCleared() override;
    void onContextDestroyed() override;

    search::BotsSearcher& searcher() { return m_searcher; }

private:
    void onBotsFound(const QList<const base::CVUser*>& bots, bool hasMore);
    void onSearchCleared();

    QList<const base::CVUser*> m_bots;
    search::BotsSearcher m_searcher;
};

} // namespace cvd
