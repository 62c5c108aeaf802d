#pragma once

namespace cvd::gui {

// The creation opener and the organizations dialog.
void installCreationRegistrations();

} // namespace cvd::gui
