#include "gui/dialogs/profile/requestoutcome.h"

#include "gui/screens/uifacade.h"
#include "gui/widgets/dialog.h"

#include <QCoreApplication>
#include <QPointer>

namespace cvd::gui {

std::function<void(bool)> requestOutcome(Dialog* dialog)
{
    return [guard = QPointer<Dialog>(dialog)](bool taken) {
        if (!guard) {
            return;
        }
        if (taken) {
            guard->finish();
            return;
        }
        guard->setBusy(false);
        UiFacade::instance()->showErrorMessage(QCoreApplication::translate("Dialog", "Error happened"),
                                               QString());
    };
}

} // namespace cvd::gui
