#pragma once

#include "gui/style/fontslot.h"

#include <array>

namespace cvd::gui {

// The definition of a style font: base pixel size, flags and family index; family -1 is the
// platform's fixed-width system font.
struct StyleFontDefinition
{
    int baseSize;
    int flags;
    int family;
};

inline constexpr int FixedFontFamily = -1;

// Generated from fonts.txt, in slot order.
extern const std::array<StyleFontDefinition, FontSlotCount> StyleFontTable;

} // namespace cvd::gui
