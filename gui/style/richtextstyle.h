#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"

namespace cvd::gui {

// Fonts, colours and minimum line height of laid-out text; the first of the style's two records
// is the default.
struct RichTextStyle
{
    StyleFont linkFont;
    StyleFont linkHoverFont;
    StyleColor linkColor;
    StyleColor linkPressedColor;
    StyleColor codeColor;
    StyleColor selectionColor;
    StyleColor extraColor;
    float lineHeight = 0.0f;
};

} // namespace cvd::gui
