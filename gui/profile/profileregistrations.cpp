#include "gui/profile/profileregistrations.h"

#include "gui/profile/profileview.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"

namespace cvd::gui {

void installProfileRegistrations()
{
    MainScreen::setViewFactory(ViewId::Profile,
                               [](MainScreen* screen) { return new ProfileView(screen); });
}

} // namespace cvd::gui
