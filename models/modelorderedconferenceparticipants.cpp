/*
 * Keeps a conference's participants sorted by the UsersComparator each source row gives under
 * SortRole. The proxy listens to its source and re-sorts when rows or their data change, so
 * callers need not sort again.
 */
#include "models/modelorderedconferenceparticipants.h"

#include "models/modelconferenceparticipants.h"
#include "models/userscomparator.h"

namespace cvd {

ModelOrderedConferenceParticipants::ModelOrderedConferenceParticipants(QAbstractItemModel* source,
                                                                       QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    setSortRole(ModelConferenceParticipants::SortRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Until a sort column is chosen the proxy keeps the source's order.
    sort(0, Qt::AscendingOrder);
    setSourceModel(source);
}

bool ModelOrderedConferenceParticipants::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The default comparison does not know this type and would fall back to comparing strings.
    return left.data(ModelConferenceParticipants::SortRole).value<UsersComparator>() <
           right.data(ModelConferenceParticipants::SortRole).value<UsersComparator>();
}

} // namespace cvd
