#pragma once

#include "gui/creation/orgcategoriesdialog.h"

namespace cvd::gui {

// The category picker over the subcategories of one category.
class OrgSubcategoriesDialog : public OrgCategoriesDialog
{
    Q_OBJECT

public:
    explicit OrgSubcategoriesDialog(const QList<QSharedPointer<base::BaseOrgCategory>>& subcategories);
};

} // namespace cvd::gui
