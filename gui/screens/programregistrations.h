#pragma once

namespace cvd::gui {

// Installs the program's screens, pages and views: the main window's own and each room's.
void installProgramRegistrations();

} // namespace cvd::gui
