/*
 * Turns the callbacks of a business searcher into list rows and into status texts for an empty
 * view. Text and filter go to the searcher, its results come back as pages that are appended, and
 * its reset callback clears the rows. Further pages load when a view fetches them or when a page
 * arrives empty with more to come.
 */
#include "models/modelbusinesssearch.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/businesscategorylist.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvuser.h"

namespace cvd {

ModelBusinessSearch::ModelBusinessSearch(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
    , m_searcher(
          context,
          [this](const QList<QSharedPointer<base::CVBusinessCard>>& cards, bool hasMore) {
              onSearchResults(cards, hasMore);
          },
          [this] { onSearchReset(); })
{
    m_searcher.setStartedCallback([this] { emit newEmptyText(tr("Searching...")); });
    // A search of a filter alone has no text, yet it ends like any other.
    m_searcher.setFinishedCallback([this] { emit newEmptyText(tr("No businesses found")); });
}

void ModelBusinessSearch::setFilter(const search::BusinessSearchFilter& filter)
{
    m_searcher.setFilter(filter);
}

void ModelBusinessSearch::search(const QString& text)
{
    m_searcher.search(text);
}

int ModelBusinessSearch::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_cards.size());
}

QVariant ModelBusinessSearch::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size()) {
        return {};
    }
    const QSharedPointer<base::CVBusinessCard>& card = m_cards[index.row()];
    switch (role) {
    case CardRole:
        // The raw pointer does not keep the card alive; the shared pointer in the row does, so a
        // reader must not hold on to it across a reset.
        return QVariant::fromValue(static_cast<void*>(card.data()));
    case Qt::AccessibleTextRole:
        return card->name();
    case CategoryNameRole: {
        // Without a context there is no registry to ask. The empty pointer covers that case and
        // ends, like an unknown category, in an invalid variant.
        const auto category = context() != nullptr
                                  ? model()->businessCategories().category(card->categoryId())
                                  : QSharedPointer<base::BusinessCategoryInfo>();
        return category ? QVariant(category->name) : QVariant();
    }
    default:
        return {};
    }
}

bool ModelBusinessSearch::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searcher.hasMore();
}

void ModelBusinessSearch::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid() && m_searcher.hasMore()) {
        m_searcher.loadMore();
    }
}

void ModelBusinessSearch::onContextCleared()
{
    m_searcher.reset();
}

void ModelBusinessSearch::onContextDestroyed()
{
    m_searcher.reset();
    base::ContextMember::onContextDestroyed();
}

void ModelBusinessSearch::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    for (qint32 row = 0; row < m_cards.size(); ++row) {
        // A null peer refreshes every row. The loop goes on after a match, so several cards of the
        // same user are all refreshed.
        if (peer == nullptr || static_cast<base::CVPeerData*>(m_cards[row]->user()) == peer) {
            emit dataChanged(index(row), index(row));
        }
    }
}

void ModelBusinessSearch::onSearchResults(const QList<QSharedPointer<base::CVBusinessCard>>& cards,
                                          bool hasMore)
{
    if (!cards.isEmpty()) {
        const qint32 first = qint32(m_cards.size());
        beginInsertRows(QModelIndex(), first, first + qint32(cards.size()) - 1);
        m_cards.append(cards);
        endInsertRows();
    } else if (hasMore) {
        // An empty page gives a view no new rows to react to, so the search moves on by itself.
        m_searcher.loadMore();
    }
}

void ModelBusinessSearch::onSearchReset()
{
    beginResetModel();
    m_cards.clear();
    endResetModel();
    // Takes back a status text left from the search before.
    emit newEmptyText(QString());
}

} // namespace cvd
