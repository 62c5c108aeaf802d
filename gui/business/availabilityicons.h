#pragma once

namespace cvd::gui {

class StylePixmap;

// The 15 px icon of an availability kind, null for a kind out of range.
const StylePixmap* availabilityIcon(int kind);

} // namespace cvd::gui
