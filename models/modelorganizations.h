#pragma once

#include "base/manager/persistentaccountsubscriber.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd::base {
class CVOrganization;
}

namespace cvd {

// The organizations of the signed-in account, one row each, following the account's additions,
// changes and removals. The roles are shared by every organizations list and its delegates.
class ModelOrganizations : public QAbstractListModel, public base::PersistentAccountSubscriber
{
    Q_OBJECT

public:
    enum Role
    {
        OrganizationIdRole = Qt::UserRole,
        OrganizationRole = Qt::UserRole + 1,
        UnreadTotalRole = Qt::UserRole + 2,
        SortRole = Qt::UserRole + 3,
        FilterRole = Qt::UserRole + 4,
        ActiveRole = Qt::UserRole + 5,
        SearchHeaderRole = Qt::UserRole + 6,
        SearchRole = Qt::UserRole + 7,
    };

    explicit ModelOrganizations(base::PersistentAccount* account, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    virtual void clear();

    void onOrganizationAdded(base::CVOrganization* organization) override;
    void onOrganizationUpdated(base::CVOrganization* organization) override;
    void onOrganizationRemoved(base::CVOrganization* organization) override;
    // The rows point into the account, so they go with it.
    void onAccountDestroyed() override { clear(); }

    // The organization a row of any organizations list shows (its OrganizationRole), or null.
    static const base::CVOrganization* organizationOf(const QModelIndex& index);

protected:
    qint32 ownCount() const { return qint32(m_rows.size()); }
    QVariant ownData(qint32 row, int role) const;
    // The roles a found organization answers like an own one.
    static QVariant organizationData(const base::CVOrganization& organization, bool remote, int role);

private:
    qint32 rowOf(const base::CVOrganization* organization) const;

    QList<base::CVOrganization*> m_rows;
};

} // namespace cvd
