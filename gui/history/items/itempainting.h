#pragma once

#include "gui/style/iconslot.h"
#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"

#include <QRect>

class QPainter;

namespace cvd::gui {

class StylePixmap;

// A base size of the history at the interface scale.
int historyPx(int base);
// Open Sans at a base pixel size: flags StyleFontData::Flag, semibold the semibold face.
StyleFont historyFont(int baseSize, bool semibold = false, int flags = 0);

// A rounded rectangle from cached corner images: fill and, when shadow is not null, the bubble
// shadow below it.
void paintRoundedBox(QPainter& painter, const QRect& rect, const StyleColor& fill, const StyleColor& shadow,
                     int radius);
// The icon centred in rect, moved right by dx; nothing for an empty slot.
void paintIconCentered(QPainter& painter, const QRect& rect, IconSlot slot, int dx = 0);
// The icon tinted in the colour (kept once made), centred in rect; mirrored turns it upside down.
void paintTintedIconCentered(QPainter& painter, const QRect& rect, IconSlot slot, const StyleColor& color,
                             bool mirrored = false);
// The icon drawn upside down, centred in rect.
void paintMirroredIconCentered(QPainter& painter, const QRect& rect, IconSlot slot);
const StylePixmap* historyIcon(IconSlot slot);
// A filled antialiased ellipse without pen.
void paintCircle(QPainter& painter, const QRect& rect, const StyleColor& fill);

} // namespace cvd::gui
