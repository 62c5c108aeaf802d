#pragma once

namespace cvd::gui {

class StyleColor;
struct CornerImageSet;

// The four corners of a rounded rectangle of radius r in fill, with a shadow of shadowHeight
// pixels below in shadow when shadow is not null.
void makeCornerImages(int radius, const StyleColor& fill, const StyleColor& shadow, int shadowHeight,
                      CornerImageSet& set);

} // namespace cvd::gui
