#pragma once

#include "core/globalconfig.h"
#include "gui/style/icontable.h"

#include <QString>

namespace cvd::gui {

class GuiStyle;
class StyleColor;

// Renders vector icons into a style's icon table at their final pixel size, with the display's
// settings as they were when the loader was made (icons may be rendered later, when first drawn).
struct SvgIconLoader
{
    float factor;
    GuiStyle* style;
    quint8 scaleIndex = config::uiScaleIndex();
    bool hiDpi = config::isHiDpiDisplay();
    float ratio = config::devicePixelRatio();
};

// The render factor: the scale of the scale index, doubled on a high-density display.
float svgIconFactor();

// Renders the SVG resource into the slot; the longer side (the height with keepHeight) gets the
// base size. With a colour, the artwork's dark (or white) colour texts are replaced by it first.
// A resource that cannot be read or parsed leaves the slot as it was and returns false.
bool loadSvgIcon(const SvgIconLoader& loader, IconSlot slot, const QString& path, int baseSize,
                 bool keepHeight, const StyleColor& colour, IconColourMode mode);
bool loadIconSvg(const SvgIconLoader& loader, IconSlot slot, const QString& name, int baseSize,
                 bool keepHeight, const StyleColor& colour, IconColourMode mode);
bool loadProductSvg(const SvgIconLoader& loader, IconSlot slot, const QString& name, int baseSize);

} // namespace cvd::gui
