#pragma once

namespace cvd::gui {

// The waiting room screen, the recorded call's surface and call screen, and what the calls engine asks of the
// screens: the call rating and the whiteboard.
void installCallsRegistrations();

} // namespace cvd::gui
