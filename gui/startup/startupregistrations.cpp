#include "gui/startup/startupregistrations.h"

#include "gui/screens/mainwindow.h"
#include "gui/startup/startupscreen.h"

namespace cvd::gui {

void installStartupRegistrations()
{
    MainWindow::setScreenFactory(
        ScreenId::Startup, [](MainWindow* window, base::Context*) { return new StartupScreen(window); });
}

} // namespace cvd::gui
