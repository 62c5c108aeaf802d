/*
 * Lists found messages under one header row. Row 0 is the header and message i stands at row i +
 * 1, a shift that rowCount, data and onMessagesFound must share. The searcher delivers pages and
 * clearings through two callbacks, and fetchMore asks it for the next page. The messages belong to
 * the registry, so the list is emptied when the context is cleared or ends.
 */
#include "models/modelmessagessearch.h"

#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"
#include "models/foundmessagerow.h"
#include "models/searchheaders.h"
#include "search/globalmessagessearcher.h"

namespace cvd {

ModelMessagesSearch::ModelMessagesSearch(base::Context* context, int category, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
    , m_searcher(std::make_unique<search::GlobalMessagesSearcher>(
          context, category,
          [this](const QList<const base::HistoryMessage*>& messages, bool hasMore) {
              onMessagesFound(messages, hasMore);
          },
          [this] { onSearchCleared(); }))
{}

ModelMessagesSearch::~ModelMessagesSearch() = default;

void ModelMessagesSearch::search(const QString& text)
{
    m_searcher->search(text);
}

int ModelMessagesSearch::rowCount(const QModelIndex& parent) const
{
    // Without messages there is no header either: the first single hit takes the count from 0
    // straight to 2.
    if (parent.isValid() || m_messages.isEmpty()) {
        return 0;
    }
    return int(m_messages.size()) + 1;
}

QVariant ModelMessagesSearch::data(const QModelIndex& index, int role) const
{
    // This role and the total describe the whole section, so they are answered before the index is
    // checked, even for an empty model.
    if (role == DialogsRoles::MessagesSectionRole) {
        return true;
    }
    if (role == DialogsRoles::MessagesTotalRole) {
        return m_searcher->totalHits();
    }
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (index.row() == 0) {
        switch (role) {
        case DialogsRoles::ComparatorRole:
            return QVariant::fromValue(DialogsComparator{base::PeerId(), DialogsComparator::HeaderValue,
                                                         QString(), DialogsComparator::MessagesGroup});
        case DialogsRoles::MessagesHeaderRole:
            return true;
        case Qt::AccessibleTextRole:
            return messagesFoundHeader(m_searcher->totalHits());
        default:
            return {};
        }
    }
    const int position = index.row() - 1;
    return foundMessageData(m_messages[position], position, role);
}

Qt::ItemFlags ModelMessagesSearch::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && index.row() == 0) {
        // Keeps clicks and selection off the header row.
        flags &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    return flags;
}

bool ModelMessagesSearch::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searcher->hasMore();
}

void ModelMessagesSearch::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) {
        m_searcher->loadMore();
    }
}

void ModelMessagesSearch::onMessagesFound(const QList<const base::HistoryMessage*>& messages, bool hasMore)
{
    if (messages.isEmpty()) {
        if (hasMore) {
            // An empty page must not reach beginInsertRows: on an empty list it would announce the
            // header as a row while rowCount still gives 0. The next page is requested instead.
            m_searcher->loadMore();
        }
        return;
    }
    const int count = int(m_messages.size());
    // The first page brings the header along: 3 messages take rows 0 to 3. With those shown, a
    // page of 2 takes rows 4 and 5.
    const int first = count == 0 ? 0 : count + 1;
    beginInsertRows(QModelIndex(), first, count + int(messages.size()));
    m_messages.append(messages);
    endInsertRows();
}

void ModelMessagesSearch::onSearchCleared()
{
    beginResetModel();
    m_messages.clear();
    endResetModel();
}

// The registry deletes the found messages right after its members heard of the clearing.
void ModelMessagesSearch::onContextCleared()
{
    m_searcher->reset();
    onSearchCleared();
}

void ModelMessagesSearch::onContextDestroyed()
{
    // The base class goes first, so it has handled the end before the reset makes views read
    // again.
    base::ContextMember::onContextDestroyed();
    m_searcher->reset();
    onSearchCleared();
}

} // namespace cvd
