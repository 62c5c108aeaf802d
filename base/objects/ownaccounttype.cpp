/*
 * Derives the account type from the live business profile state, and falls back to the stored
 * value when any link from manager to account to persistent account is null.
 */
#include "base/objects/ownaccounttype.h"

#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"

namespace cvd::base {

qint32 ownAccountType(qint32 stored)
{
    const AccountManager* manager = AccountManager::instance();
    Account* account = manager ? manager->account() : nullptr;
    PersistentAccount* persistent = account ? account->asPersistent() : nullptr;
    if (persistent == nullptr) {
        return stored;
    }
    return persistent->isBusinessProfileActive() ? 1 : 0;
}

} // namespace cvd::base
