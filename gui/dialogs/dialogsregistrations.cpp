/*
 * Hands the facade its dialogs opener, which in turn keeps a pointer to that same facade.
 */
#include "gui/dialogs/dialogsregistrations.h"

#include "gui/dialogs/dialogsopener.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void installDialogsRegistrations()
{
    UiFacade* facade = UiFacade::instance();
    facade->setDialogsOpener(std::make_unique<DialogsOpener>(facade));
}

} // namespace cvd::gui
