#pragma once

namespace cvd::gui {

// The sign-in screen; its own library, so the program installs it beside installProgramRegistrations.
void installStartupRegistrations();

} // namespace cvd::gui
