#include "gui/business/businessregistrations.h"

#include "gui/business/businessprofileview.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"

namespace cvd::gui {

void installBusinessRegistrations()
{
    MainScreen::setViewFactory(ViewId::BusinessProfile,
                               [](MainScreen* screen) { return new BusinessProfileView(screen); });
}

} // namespace cvd::gui
