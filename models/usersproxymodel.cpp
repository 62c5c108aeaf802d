/*
 * Sets up sorting and filtering on the users model's roles and gives derived proxies row tests to
 * build their filters from. The helpers take source rows, not proxy rows.
 */
#include "models/usersproxymodel.h"

#include "base/objects/cvuser.h"
#include "models/modelusers.h"
#include "models/userscomparator.h"

namespace cvd {

UsersProxyModel::UsersProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    setSortRole(ModelUsers::SortRole);
    setFilterRole(ModelUsers::FilterRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Dynamic sorting needs a sort column; until sort() names one, the proxy keeps the source
    // order.
    sort(0, Qt::AscendingOrder);
}

bool UsersProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Both sides are unpacked so that the key's own operator< decides.
    return left.data(ModelUsers::SortRole).value<UsersComparator>() <
           right.data(ModelUsers::SortRole).value<UsersComparator>();
}

const base::CVUser* UsersProxyModel::sourceUser(int sourceRow, const QModelIndex& sourceParent) const
{
    return ModelUsers::userOf(sourceModel()->index(sourceRow, 0, sourceParent));
}

bool UsersProxyModel::isGlobalSearchRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return sourceModel()->index(sourceRow, 0, sourceParent).data(ModelUsers::GlobalSearchRole).toBool();
}

bool UsersProxyModel::isOfferedPerson(int sourceRow, const QModelIndex& sourceParent) const
{
    // Server rows skip the text filter, and the header among them needs no user.
    if (isGlobalSearchRow(sourceRow, sourceParent)) {
        return true;
    }
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)) {
        return false;
    }
    const base::CVUser* user = sourceUser(sourceRow, sourceParent);
    return user != nullptr && (user->isContact() || user->isPublicContact());
}

} // namespace cvd
