/*
 * Extends the users list with the people a search finds. The rows run in three parts: the known
 * users, one header, then m_results; the header exists only while there are results. Text goes to
 * m_searcher, which answers through two callbacks, one adding a page of people and one emptying
 * the results. Row numbers below the users are worked out from localCount each time, so they stay
 * right when a user is added.
 */
#include "models/modeluserssearch.h"

#include "base/objects/cvuser.h"
#include "models/searchheaders.h"
#include "models/userscomparator.h"

namespace cvd {

ModelUsersSearch::ModelUsersSearch(base::Context* context, QObject* parent)
    : ModelUsers(context, parent)
    , m_searcher(
          context,
          [this](const QList<const base::CVUser*>& users, bool hasMore) { onSearchResults(users, hasMore); },
          [this] { onSearchReset(); }, false)
{}

void ModelUsersSearch::search(const QString& text)
{
    m_searcher.search(text);
}

int ModelUsersSearch::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    // The extra one is the header: 5 users and 3 results make 9 rows, with the header on row 5 and
    // the results on rows 6 to 8.
    return localCount() + (m_results.isEmpty() ? 0 : qint32(m_results.size()) + 1);
}

QVariant ModelUsersSearch::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const qint32 row = index.row();
    const qint32 local = localCount();
    if (row < local) {
        return localData(row, role);
    }
    if (m_results.isEmpty()) {
        return {};
    }
    if (row == local) {
        return headerData(role);
    }
    // With 5 users, row 7 is result 7 - 5 - 1 = 1, the second one found.
    const qint32 position = row - local - 1;
    return position < m_results.size() ? resultData(position, role) : QVariant();
}

QVariant ModelUsersSearch::headerData(int role) const
{
    switch (role) {
    case SortRole:
        // The -1 lies just below the positions from 0 up that the results carry in the same field.
        return QVariant::fromValue(UsersComparator{0, -1, QString(), true});
    case GlobalSearchRole:
    case SearchHeaderRole:
        return true;
    case Qt::AccessibleTextRole:
        return globalSearchResultHeader();
    default:
        return {};
    }
}

QVariant ModelUsersSearch::resultData(qint32 position, int role) const
{
    const base::CVUser* user = m_results[position];
    switch (role) {
    case Qt::AccessibleTextRole:
        return user->displayName();
    case Qt::AccessibleDescriptionRole:
        return user->alias().isEmpty() ? QString() : QLatin1Char('@') + user->alias();
    case PeerIdRole:
        return QVariant::fromValue(user->peerId());
    case UserRole:
        return QVariant::fromValue(static_cast<void*>(const_cast<base::CVUser*>(user)));
    case SortRole:
        // The position in the results takes the field where a known user has the status time, so
        // the key keeps the order in which people were found.
        return QVariant::fromValue(UsersComparator{user->peerId().id, position, user->displayName(), true});
    case FilterRole:
        return QStringLiteral("%1 @%2").arg(user->displayName(), user->alias());
    case GlobalSearchRole:
        return true;
    case SearchHeaderRole:
        return false;
    case UserIdRole:
        return qint64(user->peerId().id);
    default:
        return {};
    }
}

Qt::ItemFlags ModelUsersSearch::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = ModelUsers::flags(index);
    if (index.isValid() && index.row() == localCount() && !m_results.isEmpty()) {
        // The header is a caption, so it can be neither selected nor activated.
        return flags & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    return flags;
}

bool ModelUsersSearch::canFetchMore(const QModelIndex&) const
{
    return m_searcher.hasMore();
}

void ModelUsersSearch::fetchMore(const QModelIndex&)
{
    m_searcher.loadMore();
}

void ModelUsersSearch::clear()
{
    // The context handlers of the base class call clear, so the search is reset along with the
    // users there too.
    m_searcher.reset();
    ModelUsers::clear();
}

void ModelUsersSearch::onSearchResults(const QList<const base::CVUser*>& users, bool hasMore)
{
    if (users.isEmpty()) {
        // An empty page inserts no rows, so if more is to come the next page is asked for at once.
        if (hasMore) {
            m_searcher.loadMore();
        }
        return;
    }
    const qint32 local = localCount();
    // The first page brings the header with it: with 5 users, 3 people fill rows 5 to 8. A next
    // page of 2 starts after them and fills rows 9 and 10.
    const qint32 first = m_results.isEmpty() ? local : local + qint32(m_results.size()) + 1;
    beginInsertRows(QModelIndex(), first, local + qint32(m_results.size() + users.size()));
    m_results.append(users);
    endInsertRows();
}

void ModelUsersSearch::onSearchReset()
{
    beginResetModel();
    // Emptying the results removes the header too, since rowCount counts it only while there are
    // some.
    m_results.clear();
    endResetModel();
}

} // namespace cvd
