#pragma once

namespace cvd::gui {

// The profile view.
void installProfileRegistrations();

} // namespace cvd::gui
