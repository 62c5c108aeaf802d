/*
 * Filters user rows in order: excluded users go first, global search rows then pass at once, and
 * other rows need a text match and a wanted kind of contact.
 */
#include "models/modelcontacts.h"

#include "base/objects/cvuser.h"

namespace cvd {

ModelContacts::ModelContacts(QAbstractItemModel* source, QObject* parent)
    : UsersProxyModel(parent)
{
    setSourceModel(source);
}

void ModelContacts::setUserFilter(bool showContacts, bool showPublicContacts)
{
    m_showContacts = showContacts;
    m_showPublicContacts = showPublicContacts;
    invalidateFilter();
}

bool ModelContacts::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const base::CVUser* user = sourceUser(sourceRow, sourceParent);
    if (user != nullptr && m_excludedUsers.contains(user->peerId().id)) {
        return false;
    }
    // These rows skip the text filter and both contact flags, so setUserFilter(false, false) still
    // leaves them visible.
    if (isGlobalSearchRow(sourceRow, sourceParent)) {
        return true;
    }
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)) {
        return false;
    }
    return user != nullptr &&
           ((m_showPublicContacts && user->isPublicContact()) || (m_showContacts && user->isContact()));
}

} // namespace cvd
