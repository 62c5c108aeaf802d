#pragma once

#include "models/modelusers.h"
#include "search/isearchable.h"
#include "search/userssearcher.h"

namespace cvd {

// The context's users, then, once the server found people for the search text, a header row
// and the people found in the server's order. More pages come through fetchMore.
class ModelUsersSearch : public ModelUsers, public search::ISearchable
{
    Q_OBJECT

public:
    explicit ModelUsersSearch(base::Context* context, QObject* parent = nullptr);

    void search(const QString& text) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void clear() override;

    search::UsersSearcher& searcher() { return m_searcher; }

private:
    void onSearchResults(const QList<const base::CVUser*>& users, bool hasMore);
    void onSearchReset();
    QVariant headerData(int role) const;
    QVariant resultData(qint32 position, int role) const;

    search::UsersSearcher m_searcher;
    QList<const base::CVUser*> m_results;
};

} // namespace cvd
