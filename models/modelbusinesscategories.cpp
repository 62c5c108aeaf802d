/*
 * Serves a fixed list of shared category pointers taken in the constructor; with no update path,
 * rows are neither added nor removed later.
 */
#include "models/modelbusinesscategories.h"

namespace cvd {

ModelBusinessCategories::ModelBusinessCategories(const base::BusinessCategoryList& categories)
    : m_categories(categories.categories())
{}

int ModelBusinessCategories::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_categories.size());
}

QVariant ModelBusinessCategories::data(const QModelIndex& index, int role) const
{
    // A null entry still counts as a row, but it gives an invalid variant for every role.
    if (!index.isValid() || index.row() >= m_categories.size() || m_categories[index.row()].isNull()) {
        return {};
    }
    const base::BusinessCategoryInfo& category = *m_categories[index.row()];
    switch (role) {
    case IdRole:
        return QVariant::fromValue(qulonglong(category.id));
    case NameRole:
    case Qt::AccessibleTextRole:
        return category.name;
    default:
        return {};
    }
}

} // namespace cvd
