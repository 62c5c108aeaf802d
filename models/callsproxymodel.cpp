#include "models/callsproxymodel.h"

#include "base/context/context.h"

namespace cvd {

CallsProxyModel::CallsProxyModel(base::Context* context, QObject* parent)
    : QSortFilterProxyModel(parent)
    , base::ContextMember(context)
{
    setDynamicSortFilter(true);
    setSortRole(TimeRole);
    setFilterRole(FilterRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

bool CallsProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return left.data(TimeRole).toLongLong() > right.data(TimeRole).toLongLong();
}

calls::CallsController* CallsProxyModel::callsController() const
{
    return context() != nullptr ? context()->callsController() : nullptr;
}

} // namespace cvd
