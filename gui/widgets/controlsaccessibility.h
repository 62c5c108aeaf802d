#pragma once

namespace cvd::gui {

// Makes the program's custom-painted controls known to Qt's accessibility, once per process;
// the controls call it when they are made.
void installControlsAccessibility();

} // namespace cvd::gui
