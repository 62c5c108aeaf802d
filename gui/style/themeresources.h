#pragma once

namespace cvd::gui {

class GuiStyle;

// Loads the compiled-in theme into the style once, after its scale is chosen and before any
// window exists: colours, icons and logos, fonts, then the corner images.
void loadStyleResources(GuiStyle& style);

void loadStyleColors(GuiStyle& style);
void loadStyleIcons(GuiStyle& style);
void loadStyleFonts(GuiStyle& style);
void loadCornerImages(GuiStyle& style);

} // namespace cvd::gui
