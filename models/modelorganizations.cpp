/*
 * Lists an account's organizations and keeps the rows in step with the account. The constructor
 * and later additions go through onOrganizationAdded(), while updates and removals first find
 * their row through rowOf(). The rows are plain pointers to objects the account owns, so clear()
 * has to run before those objects go. ownData() and organizationData() are split so that a derived
 * list can answer for organizations that are not in m_rows.
 */
#include "models/modelorganizations.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "models/organizationscomparator.h"

namespace cvd {

ModelOrganizations::ModelOrganizations(base::PersistentAccount* account, QObject* parent)
    : QAbstractListModel(parent)
    , base::PersistentAccountSubscriber(account)
{
    // Without an account the model stays empty.
    if (account == nullptr) {
        return;
    }
    const QList<QSharedPointer<base::CVOrganization>> organizations = account->organizations();
    for (const QSharedPointer<base::CVOrganization>& organization : organizations) {
        onOrganizationAdded(organization.data());
    }
}

int ModelOrganizations::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ownCount();
}

QVariant ModelOrganizations::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= ownCount()) {
        return {};
    }
    return ownData(index.row(), role);
}

QVariant ModelOrganizations::ownData(qint32 row, int role) const
{
    const base::CVOrganization& organization = *m_rows[row];
    // The unread count lives in the organization's context, not in the organization; one with no
    // context counts as 0.
    if (role == UnreadTotalRole) {
        const base::Context* context = base::findContext(organization.id());
        return context != nullptr ? qint32(context->model()->unreadTotal()) : 0;
    }
    return organizationData(organization, false, role);
}

QVariant ModelOrganizations::organizationData(const base::CVOrganization& organization, bool remote, int role)
{
    switch (role) {
    case OrganizationIdRole:
        return organization.id();
    case OrganizationRole:
        // Stored as an untyped pointer, so organizationOf() must cast back to exactly this type.
        // The variant does not keep the organization alive.
        return QVariant::fromValue(static_cast<void*>(const_cast<base::CVOrganization*>(&organization)));
    case SortRole:
        return QVariant::fromValue(OrganizationsComparator{organization.id(), organization.name(),
                                                           organization.registrationState(), remote});
    case FilterRole:
    case Qt::AccessibleTextRole:
    // The whole name, which a tile may show elided.
    case Qt::ToolTipRole:
        return organization.name();
    case ActiveRole:
        return organization.isActive();
    case SearchHeaderRole:
        return false;
    case SearchRole:
        return remote;
    default:
        return {};
    }
}

const base::CVOrganization* ModelOrganizations::organizationOf(const QModelIndex& index)
{
    return static_cast<const base::CVOrganization*>(index.data(OrganizationRole).value<void*>());
}

void ModelOrganizations::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// Matches by id and not by address, so another object for the same organization still finds its
// row. Gives -1 when there is none, which makes updates and removals of unknown organizations do
// nothing.
qint32 ModelOrganizations::rowOf(const base::CVOrganization* organization) const
{
    for (qint32 row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row]->id() == organization->id()) {
            return row;
        }
    }
    return -1;
}

void ModelOrganizations::onOrganizationAdded(base::CVOrganization* organization)
{
    // New rows go after the last own row. In a derived list that shows more rows below, those move
    // down by one.
    const qint32 row = ownCount();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(organization);
    endInsertRows();
}

void ModelOrganizations::onOrganizationUpdated(base::CVOrganization* organization)
{
    if (const qint32 row = rowOf(organization); row >= 0) {
        emit dataChanged(index(row), index(row));
    }
}

void ModelOrganizations::onOrganizationRemoved(base::CVOrganization* organization)
{
    if (const qint32 row = rowOf(organization); row >= 0) {
        // The pointer must leave m_rows between these two calls, or views would count the rows
        // wrongly.
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
}

} // namespace cvd
