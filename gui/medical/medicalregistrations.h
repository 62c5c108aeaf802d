#pragma once

namespace cvd::gui {

// The medical panel beside a call; its own library, so the program installs it beside
// installProgramRegistrations.
void installMedicalRegistrations();

} // namespace cvd::gui
