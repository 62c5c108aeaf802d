/*
 * Sorting and filtering both read the same role, so matches stay in alphabetical order.
 */
#include "gui/business/businesscategoriesproxymodel.h"

#include "models/modelbusinesscategories.h"

namespace cvd::gui {

BusinessCategoriesProxyModel::BusinessCategoriesProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    setSortRole(ModelBusinessCategories::NameRole);
    setFilterRole(ModelBusinessCategories::NameRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Without a sort column the dynamic sort does nothing.
    sort(0, Qt::AscendingOrder);
}

} // namespace cvd::gui
