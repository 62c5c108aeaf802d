#pragma once

namespace cvd::gui {

// The opener of the settings and state dialogs.
void installDialogsRegistrations();

} // namespace cvd::gui
