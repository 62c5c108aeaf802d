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

// The edges a press on the resize strip drags; none for the client area and the title bar.
Qt::Edges frameEdges(FrameHit hit);

} // namespace cvd::platform
