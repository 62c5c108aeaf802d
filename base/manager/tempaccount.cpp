/*
 * Keeps a guest's permission sets in step with the temporary contexts of the application manager:
 * adding a set asks for its context, and destroying the account gives up each one. Both steps are
 * skipped when no manager exists.
 */
#include "base/manager/tempaccount.h"

#include "base/manager/cvappmanager.h"
#include "base/objects/temppermissions.h"
#include "core/globalconfig.h"
#include "tl/generated/acl.h"

namespace cvd::base {

TempAccount::TempAccount(qint64 id)
    : Account(id)
{}

TempAccount::~TempAccount()
{
    const QList<qint32> ids = m_permissionSets.keys();
    if (CVAppManager* manager = CVAppManager::instance()) {
        for (const qint32 id : ids) {
            manager->removeContext(id, true);
        }
    }
}

bool TempAccount::canUseMeetings() const
{
    return config::hasFeature(config::Feature::Meetings);
}

void TempAccount::addPermissionSets(const QList<tl::Ptr<tl::acl::TLTempPermissionSet>>& sets)
{
    for (const tl::Ptr<tl::acl::TLTempPermissionSet>& set : sets) {
        // Null entries are passed over, so one does not stop the rest.
        if (!set) {
            continue;
        }
        const QString token = set->organizationToken.toQString();
        // A later set for the same organization replaces the earlier one in the map.
        m_permissionSets.insert(set->organizationId, QSharedPointer<TempPermissions>::create(
                                                         set->organizationId, token, set->permissions));
        if (CVAppManager* manager = CVAppManager::instance()) {
            manager->createTempContext(set->organizationId, token);
        }
    }
}

} // namespace cvd::base
