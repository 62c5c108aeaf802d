#pragma once

#include "gui/style/guistyle.h"
#include "gui/style/scale.h"

namespace cvd::gui {

// A base pixel size at the style's interface scale.
inline int px(int base)
{
    return scaledSize(guiStyle().scale(), base);
}

} // namespace cvd::gui
