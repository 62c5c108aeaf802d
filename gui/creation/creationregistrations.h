#pragma once

namespace cvd::gui {

// The organizations dialog.
void installCreationRegistrations();

} // namespace cvd::gui
