#pragma once

#include "base/manager/account.h"
#include "tl/core/tlptr.h"

#include <QMap>
#include <QSharedPointer>

namespace tl::acl {
class TLTempPermissionSet;
}

namespace cvd::base {

class TempPermissions;

// The account of a guest who joined through a link: the permission sets the server granted, one
// per organization, each with a temporary context.
class TempAccount : public Account
{
public:
    explicit TempAccount(qint64 id = 0);
    ~TempAccount() override;

    bool isPersistent() const override { return false; }
    PersistentAccount* asPersistent() override { return nullptr; }
    bool isTemporary() const override { return true; }
    TempAccount* asTemporary() override { return this; }
    bool canUseMeetings() const override;
    bool canUseBusinessProfiles() const override { return false; }
    bool canUseCalls() const override { return false; }
    bool hasHomeScreen() const override { return false; }

    // A set whose token cannot be decoded is logged and skipped.
    void addPermissionSets(const QList<tl::Ptr<tl::acl::TLTempPermissionSet>>& sets);
    QSharedPointer<TempPermissions> permissionSet(qint32 organizationId) const
    {
        return m_permissionSets.value(organizationId);
    }

private:
    QMap<qint32, QSharedPointer<TempPermissions>> m_permissionSets;
};

} // namespace cvd::base
