/*
 * Registers a factory that makes a BusinessProfileView for the screen it is given, and hands the
 * facade a BusinessOpener that is built with a pointer to that same facade.
 */
#include "gui/business/businessregistrations.h"

#include "gui/business/businessopener.h"
#include "gui/business/businessprofileview.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void installBusinessRegistrations()
{
    MainScreen::setViewFactory(ViewId::BusinessProfile,
                               [](MainScreen* screen) { return new BusinessProfileView(screen); });
    UiFacade* facade = UiFacade::instance();
    facade->setBusinessOpener(std::make_unique<BusinessOpener>(facade));
}

} // namespace cvd::gui
