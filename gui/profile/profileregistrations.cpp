#include "gui/profile/profileregistrations.h"

#include "gui/profile/profileopener.h"
#include "gui/profile/profileview.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void installProfileRegistrations()
{
    MainScreen::setViewFactory(ViewId::Profile, [](MainScreen* screen) { return new ProfileView(screen); });
    UiFacade* facade = UiFacade::instance();
    facade->setProfileOpener(std::make_unique<ProfileOpener>(facade));
}

} // namespace cvd::gui
