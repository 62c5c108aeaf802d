#pragma once

class QPoint;
class QRect;
class QSize;

namespace cvd::gui {

class CVAnimatedWidget;

// The top-left corner for a popup of the size at the point, pulled in at the bottom and right to
// end inside the screen rectangle.
QPoint clampedPopupPosition(const QSize& size, const QPoint& globalPos, const QRect& screen);
// The main window's screen, or the primary screen; empty when there is none.
QRect popupScreenGeometry();
// Moves the popup there and fades it in unless it is visible and not fading out.
void popupAt(CVAnimatedWidget* popup, const QPoint& globalPos);

} // namespace cvd::gui
