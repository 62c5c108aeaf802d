#pragma once

namespace cvd::gui {

// Installs the program's screens, pages, views and openers: the main window's own and each room's.
void installProgramRegistrations();

} // namespace cvd::gui
