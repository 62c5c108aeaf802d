#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <Qt>

#include <functional>

namespace cvd::platform {

// Where a point of the frameless main window falls: the client area, the title bar, or a resize
// strip along an edge or in a corner.
enum class FrameHit
{
    Client,
    Caption,
    Left,
    Right,
    Top,
    TopLeft,
    TopRight,
    Bottom,
    BottomLeft,
    BottomRight,
};

// The point in window coordinates against the window's size and resize strips; a maximized window
// has no strips. isCaption answers for points inside the strips.
FrameHit frameHitTest(const QPoint& point, const QSize& size, const QMargins& resizeMargins, bool maximized,
                      const std::function<bool(const QPoint&)>& isCaption);

// Where a point of a drop shadow band falls: the band's own edge, or the corner within the band's
// thickness of a side band's ends. band is 0 top, 1 right, 2 bottom, 3 left; y runs from the band's
// top, height is the band's and thickness that of every band.
FrameHit shadowBandHit(int band, int y, int height, int thickness);

// The edges a press on the resize strip drags; none for the client area and the title bar.
Qt::Edges frameEdges(FrameHit hit);
// The pointer's shape over the resize strip: the arrow for the client area and the title bar.
Qt::CursorShape frameCursor(FrameHit hit);

} // namespace cvd::platform
