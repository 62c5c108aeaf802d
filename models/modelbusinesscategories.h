#pragma once

#include "base/objects/businesscategorylist.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd {

// The business categories for a chooser: a copy of the registry's list as it was when the model
// was made.
class ModelBusinessCategories : public QAbstractListModel
{
    Q_OBJECT

public:
    // Shared with the chooser's views.
    enum Role
    {
        // The category's 64-bit id (as qulonglong).
        IdRole = Qt::UserRole,
        NameRole = Qt::UserRole + 1,
    };

    explicit ModelBusinessCategories(const base::BusinessCategoryList& categories);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QSharedPointer<base::BusinessCategoryInfo>> m_categories;
};

} // namespace cvd
