/*
 * Passes the base widget its parent and finds the layout mode by asking that parent, falling back
 * to 0 when it is not a main window.
 */
#include "gui/screens/abstractscreen.h"

#include "gui/screens/mainwindow.h"

namespace cvd::gui {

AbstractScreen::AbstractScreen(QWidget* parent)
    : CVAnimatedWidget(parent)
{}

int AbstractScreen::windowLayoutMode() const
{
    const auto* window = qobject_cast<const MainWindow*>(parentWidget());
    return window != nullptr ? window->layoutMode() : 0;
}

} // namespace cvd::gui
