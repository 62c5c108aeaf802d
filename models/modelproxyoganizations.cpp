/*
 * Narrows and orders the rows of an organizations model. The constructor wires up the roles, and
 * each row then passes filterAcceptsRow before lessThan places it among the others.
 */
#include "models/modelproxyoganizations.h"

#include "models/modelorganizations.h"
#include "models/organizationscomparator.h"

namespace cvd {

ModelProxyOganizations::ModelProxyOganizations(ModelOrganizations* source, bool showHeader, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_showHeader(showHeader)
{
    setSourceModel(source);
    setDynamicSortFilter(true);
    setSortRole(ModelOrganizations::SortRole);
    setFilterRole(ModelOrganizations::FilterRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Without this call the proxy would keep the source order, since dynamic sorting needs a sort
    // column.
    sort(0, Qt::AscendingOrder);
}

bool ModelProxyOganizations::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    // The header and the found rows are settled before the name filter, which could otherwise hide
    // them.
    if (row.data(ModelOrganizations::SearchHeaderRole).toBool()) {
        return m_showHeader;
    }
    if (row.data(ModelOrganizations::SearchRole).toBool()) {
        return true;
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

bool ModelProxyOganizations::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The key is a custom type inside a QVariant, so it is unpacked to use its own operator.
    return left.data(ModelOrganizations::SortRole).value<OrganizationsComparator>() <
           right.data(ModelOrganizations::SortRole).value<OrganizationsComparator>();
}

} // namespace cvd
