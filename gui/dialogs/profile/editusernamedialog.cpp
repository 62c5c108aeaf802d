#include "gui/dialogs/profile/editusernamedialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/widgets/lineinput.h"

namespace cvd::gui {

EditUsernameDialog::EditUsernameDialog(const QString& currentUsername)
    : AliasDialog(
          tr("Edit Username"), 300, currentUsername,
          [&currentUsername](QObject* parent) { return new AliasChecker(currentUsername, parent); },
          [](QWidget* parent) {
              return makeDialogInput(parent, tr("Username"), false, config::serverConfig().maxAliasLength);
          })
{}

bool EditUsernameDialog::hasChange(const QString& alias) const
{
    const base::CVUser* self = context() != nullptr ? context()->model()->selfUser() : nullptr;
    return self != nullptr && alias != self->alias();
}

void EditUsernameDialog::send(const QString& alias, std::function<void(bool)> done)
{
    context()->apiWrapper()->updateUserAlias(alias, std::move(done));
}

} // namespace cvd::gui
