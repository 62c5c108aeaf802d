#pragma once

namespace cvd::gui {

class GuiStyle;

// Loads the compiled-in theme into the style once, after its scale is chosen and before any
// window exists: colours, icons and logos, fonts, then the corner images.
void loadStyleResources(GuiStyle& style);

// Makes the compiled-in theme (":/icons/", ":/fonts/", ":/sounds/" ...) readable before the style
// exists; the audio start-up reads the built-in sounds from it.
void registerThemeResources();

void loadStyleColors(GuiStyle& style);
void loadStyleIcons(GuiStyle& style);
void loadStyleFonts(GuiStyle& style);
void loadCornerImages(GuiStyle& style);

} // namespace cvd::gui
