/*
 * Passes one search text both to the users search model it owns and to its own filter, so the
 * listed contacts and the found people follow the same words.
 */
#include "models/modelpeoplesearch.h"

#include "models/modeluserssearch.h"

namespace cvd {

ModelPeopleSearch::ModelPeopleSearch(base::Context* context, QObject* parent)
    : UsersProxyModel(parent)
    , m_usersSearch(new ModelUsersSearch(context, this))
{
    setSourceModel(m_usersSearch);
}

void ModelPeopleSearch::search(const QString& text)
{
    m_usersSearch->search(text);
    setFilterFixedString(text);
}

bool ModelPeopleSearch::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return isOfferedPerson(sourceRow, sourceParent);
}

} // namespace cvd
