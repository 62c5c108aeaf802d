#pragma once

#include "models/modelorganizations.h"
#include "search/isearchable.h"
#include "search/organizationssearcher.h"

#include <QList>
#include <QSharedPointer>

namespace cvd {

// The account's organizations followed by those the server finds that it could join: below
// the own rows, a header row and the results, a page at a time. The results are the model's
// own objects, not the account's.
class ModelOrganizationsSearch : public ModelOrganizations, public search::ISearchable
{
    Q_OBJECT

public:
    explicit ModelOrganizationsSearch(base::PersistentAccount* account, QObject* parent = nullptr);

    void search(const QString& text) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void clear() override;

    search::OrganizationsSearcher& searcher() { return m_searcher; }

private:
    void onSearchResults(const QList<QSharedPointer<base::CVOrganization>>& organizations, bool hasMore);
    void onSearchReset();

    QList<QSharedPointer<base::CVOrganization>> m_results;
    search::OrganizationsSearcher m_searcher;
};

} // namespace cvd
