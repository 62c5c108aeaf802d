#pragma once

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

inline constexpr int StyleFontCount = 45;
inline constexpr int FixedFontFamily = -1;

extern const std::array<StyleFontDefinition, StyleFontCount> StyleFontTable;

} // namespace cvd::gui
