/*
 * Reuses the category picker whole, its selected() signal included, and replaces the title the
 * base constructor has set.
 */
#include "gui/creation/orgsubcategoriesdialog.h"

namespace cvd::gui {

OrgSubcategoriesDialog::OrgSubcategoriesDialog(
    const QList<QSharedPointer<base::BaseOrgCategory>>& subcategories)
    : OrgCategoriesDialog(subcategories)
{
    setTitle(tr("Select Subcategory"));
}

} // namespace cvd::gui
