#pragma once

namespace cvd::gui {

// The chat view and the title bar and composer it makes.
void installHistoryRegistrations();

} // namespace cvd::gui
