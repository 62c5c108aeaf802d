#include "gui/style/dialogstyle.h"

#include "gui/style/guistyle.h"
#include "gui/style/scale.h"

namespace cvd::gui {

DialogStyle makeDialogStyle(float scale, int width, int height, int horizontalPadding, int verticalPadding)
{
    return {scaledSize(scale, width),
            scaledSize(scale, height),
            scaledSize(scale, 5),
            scaledSize(scale, horizontalPadding),
            scaledSize(scale, verticalPadding),
            scaledSize(scale, 12)};
}

DialogStyle makeDialogStyle(const GuiStyle& style, int width, int height, int horizontalPadding,
                            int verticalPadding)
{
    return makeDialogStyle(style.scale(), width, height, horizontalPadding, verticalPadding);
}

} // namespace cvd::gui
