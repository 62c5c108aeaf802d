#pragma once

#include "base/context/contextmember.h"
#include "search/businessessearcher.h"
#include "search/isearchable.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd {

// The business cards a business search finds, page by page, with the text a view shows while
// the list is empty: none after a reset, "Searching..." while a search runs and "No businesses
// found" once it has ended. The cards point at users of the registry, so the rows go when the
// context is cleared.
class ModelBusinessSearch : public QAbstractListModel, public base::ContextMember, public search::ISearchable
{
    Q_OBJECT

public:
    // Shared with the delegate that paints the cards.
    enum Role
    {
        // The CVBusinessCard (as void*).
        CardRole = Qt::UserRole + 16,
        // The name of the card's category; invalid when the registry does not list it.
        CategoryNameRole = Qt::UserRole + 17,
    };

    ModelBusinessSearch(base::Context* context, QObject* parent = nullptr);

    // Set right before the text is searched.
    void setFilter(const search::BusinessSearchFilter& filter);
    void search(const QString& text) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

    search::BusinessesSearcher& searcher() { return m_searcher; }

signals:
    void newEmptyText(const QString& text);

private:
    void onSearchResults(const QList<QSharedPointer<base::CVBusinessCard>>& cards, bool hasMore);
    void onSearchReset();

    search::BusinessesSearcher m_searcher;
    QList<QSharedPointer<base::CVBusinessCard>> m_cards;
};

} // namespace cvd
