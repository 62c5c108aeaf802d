/*
 * Declares a read-only list model over shared category objects, together with the roles its views
 * read.
 */
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSharedPointer>

namespace cvd::base {
class BaseOrgCategory;
}

namespace cvd {

// The organization categories or subcategories a chooser offers, as it was given them.
class ModelOrganizationCategories : public QAbstractListModel
{
    Q_OBJECT

public:
    // Views ask for these by number, so the values must stay distinct from each other.
    enum Role
    {
        CategoryIdRole = Qt::UserRole,
        NameRole = Qt::UserRole + 1,
        PriorityRole = Qt::UserRole + 2,
    };

    explicit ModelOrganizationCategories(const QList<QSharedPointer<base::BaseOrgCategory>>& categories,
                                         QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // Holds shared ownership, so the categories outlive the list the caller passed in.
    QList<QSharedPointer<base::BaseOrgCategory>> m_categories;
};

} // namespace cvd
