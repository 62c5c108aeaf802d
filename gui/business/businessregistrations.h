#pragma once

namespace cvd::gui {

// The business profile view.
void installBusinessRegistrations();

} // namespace cvd::gui
