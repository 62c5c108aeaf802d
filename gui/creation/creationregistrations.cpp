/*
 * Connects the creation dialogs to the facade, which must exist by then, as it is used unchecked.
 */
#include "gui/creation/creationregistrations.h"

#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "gui/creation/creationopener.h"
#include "gui/creation/organizationsdialog.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void installCreationRegistrations()
{
    UiFacade* facade = UiFacade::instance();
    facade->setCreationOpener(std::make_unique<CreationOpener>(facade));
    // The account is looked up at every call, not at installation, so a later account is found
    // too. The result is null without a manager, an account or a persistent account, and the
    // caller must expect that.
    facade->setOrganizationsDialogFactory([]() -> Dialog* {
        base::AccountManager* accounts = base::AccountManager::instance();
        base::PersistentAccount* account = accounts != nullptr && accounts->account() != nullptr
                                               ? accounts->account()->asPersistent()
                                               : nullptr;
        return account != nullptr ? new OrganizationsDialog(account) : nullptr;
    });
}

} // namespace cvd::gui
