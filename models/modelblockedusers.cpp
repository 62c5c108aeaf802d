/*
 * Narrows the context's shared users model to the users that are blocked, on top of whatever the
 * base proxy already leaves out.
 */
#include "models/modelblockedusers.h"

#include "base/context/context.h"
#include "base/objects/cvuser.h"

namespace cvd {

ModelBlockedUsers::ModelBlockedUsers(base::Context* context)
    : UsersProxyModel(context)
{
    setSourceModel(context->models().users.get());
}

bool ModelBlockedUsers::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)) {
        return false;
    }
    const base::CVUser* user = sourceUser(sourceRow, sourceParent);
    // A row that maps to no user is rejected as well.
    return user != nullptr && user->isBlocked();
}

} // namespace cvd
