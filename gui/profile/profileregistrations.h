#pragma once

namespace cvd::gui {

// The profile view and the profile opener.
void installProfileRegistrations();

} // namespace cvd::gui
