#pragma once

namespace cvd::gui {

// Makes the program's custom-painted controls and its pop-up menus known to Qt's accessibility,
// once per process; the controls call it when they are made, the program before anything asks for
// the application on the bus.
void installControlsAccessibility();

} // namespace cvd::gui
