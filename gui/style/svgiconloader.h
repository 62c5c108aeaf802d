#pragma once

#include "gui/style/icontable.h"

#include <QString>

namespace cvd::gui {

class GuiStyle;
class StyleColor;

// Renders vector icons into a style's icon table at their final pixel size.
struct SvgIconLoader
{
    float factor;
    GuiStyle* style;
};

// The render factor: the scale of the scale index, doubled on a high-density display.
float svgIconFactor();

// Renders the SVG resource into the slot; the longer side (the height with keepHeight) gets the
// base size. With a colour, the artwork's dark (or white) colour texts are replaced by it first.
// A resource that cannot be read or parsed leaves the slot as it was and returns false.
bool loadSvgIcon(const SvgIconLoader& loader, int slot, const QString& path, int baseSize, bool keepHeight,
                 const StyleColor& colour, IconColourMode mode);
bool loadIconSvg(const SvgIconLoader& loader, int slot, const QString& name, int baseSize, bool keepHeight,
                 const StyleColor& colour, IconColourMode mode);
bool loadProductSvg(const SvgIconLoader& loader, int slot, const QString& name, int baseSize);

} // namespace cvd::gui
