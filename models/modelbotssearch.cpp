/*
 * Feeds the pages of a bots searcher into a list model. The text goes to the searcher, which
 * answers through two callbacks: one appends a page of bots as new rows, the other empties the
 * list. Views pull further pages through canFetchMore() and fetchMore(), and both context events
 * reset the searcher.
 */
#include "models/modelbotssearch.h"

#include "base/objects/cvuser.h"
#include "models/dialogsroles.h"

namespace cvd {

namespace {

constexpr qint32 BotsPageSize = 5;

} // namespace

ModelBotsSearch::ModelBotsSearch(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
    , m_searcher(
          context,
          [this](const QList<const base::CVUser*>& bots, bool hasMore) { onBotsFound(bots, hasMore); },
          [this] { onSearchCleared(); }, false)
{
    m_searcher.setLimit(BotsPageSize);
    m_searcher.setMinQueryLength(1);
}

void ModelBotsSearch::search(const QString& text)
{
    m_searcher.search(text);
}

int ModelBotsSearch::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_bots.size());
}

QVariant ModelBotsSearch::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_bots.size()) {
        return {};
    }
    const base::CVUser* bot = m_bots[index.row()];
    switch (role) {
    case Qt::AccessibleTextRole:
        return bot->displayName();
    case DialogsRoles::PeerIdRole:
        return QVariant::fromValue(bot->peerId());
    case DialogsRoles::BotRole:
        // The pointer is stored as CVUser* turned into void*, so a reader has to cast it back to
        // exactly that type.
        return QVariant::fromValue(static_cast<void*>(const_cast<base::CVUser*>(bot)));
    case DialogsRoles::BotsSectionRole:
        return true;
    case DialogsRoles::BotsHeaderRole:
        return false;
    default:
        return {};
    }
}

bool ModelBotsSearch::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searcher.hasMore();
}

void ModelBotsSearch::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) {
        m_searcher.loadMore();
    }
}

void ModelBotsSearch::onBotsFound(const QList<const base::CVUser*>& bots, bool hasMore)
{
    // An empty page adds no row, so the next page is requested here while there is one. It must
    // not reach the insertion below, where the last row would come before the first.
    if (bots.isEmpty()) {
        if (hasMore) {
            m_searcher.loadMore();
        }
        return;
    }
    const int first = int(m_bots.size());
    // The range is inclusive: 5 bots after 10 listed ones become rows 10 to 14.
    beginInsertRows(QModelIndex(), first, first + int(bots.size()) - 1);
    m_bots.append(bots);
    endInsertRows();
}

void ModelBotsSearch::onSearchCleared()
{
    beginResetModel();
    m_bots.clear();
    endResetModel();
}

// The registry deletes the bots right after its members heard of the clearing.
void ModelBotsSearch::onContextCleared()
{
    m_searcher.reset();
}

void ModelBotsSearch::onContextDestroyed()
{
    base::ContextMember::onContextDestroyed();
    m_searcher.reset();
}

} // namespace cvd
