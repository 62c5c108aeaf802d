/*
 * Serves a fixed list of categories, one row each, with the id, the name and the priority under
 * separate roles. The list is set once at construction and not changed here, so no row signals are
 * needed.
 */
#include "models/modelorganizationcategories.h"

#include "base/objects/baseorgcategory.h"

namespace cvd {

ModelOrganizationCategories::ModelOrganizationCategories(
    const QList<QSharedPointer<base::BaseOrgCategory>>& categories, QObject* parent)
    : QAbstractListModel(parent)
    , m_categories(categories)
{}

int ModelOrganizationCategories::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_categories.size());
}

QVariant ModelOrganizationCategories::data(const QModelIndex& index, int role) const
{
    // A null entry keeps its row but answers an empty value for every role, which keeps the later
    // dereference valid.
    if (!index.isValid() || index.row() >= m_categories.size() || !m_categories[index.row()]) {
        return {};
    }
    const base::BaseOrgCategory& category = *m_categories[index.row()];
    switch (role) {
    case CategoryIdRole:
        return quint64(category.id());
    case NameRole:
    case Qt::AccessibleTextRole:
        return category.name();
    case PriorityRole:
        return category.priority();
    default:
        return {};
    }
}

} // namespace cvd
