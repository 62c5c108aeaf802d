#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"

#include <array>

namespace cvd::gui {

// Fonts and colours of laid-out text; the first of the style's two is the default. The colours
// are, in order: links, text, secondary text, selection, quotes.
struct RichTextStyle
{
    StyleFont regular;
    StyleFont underlined;
    std::array<StyleColor, 5> colors;
    float indent = 0.0f;
};

} // namespace cvd::gui
