#include "platform/frame/framehittest.h"

#include <QRect>

namespace cvd::platform {

FrameHit frameHitTest(const QPoint& point, const QSize& size, const QMargins& resizeMargins, bool maximized,
                      const std::function<bool(const QPoint&)>& isCaption)
{
    const QMargins margins = maximized ? QMargins() : resizeMargins;
    const QRect inner = QRect(QPoint(0, 0), size).marginsRemoved(margins);
    if (inner.contains(point)) {
        return isCaption && isCaption(point) ? FrameHit::Caption : FrameHit::Client;
    }
    const bool top = point.y() < margins.top();
    const bool bottom = point.y() >= size.height() - margins.bottom();
    const bool left = point.x() < margins.left();
    const bool right = point.x() >= size.width() - margins.right();
    if (top) {
        return right ? FrameHit::TopRight : left ? FrameHit::TopLeft : FrameHit::Top;
    }
    if (bottom) {
        return right ? FrameHit::BottomRight : left ? FrameHit::BottomLeft : FrameHit::Bottom;
    }
    return left ? FrameHit::Left : FrameHit::Right;
}

FrameHit shadowBandHit(int band, int y, int height, int thickness)
{
    switch (band) {
    case 0:
        return FrameHit::Top;
    case 2:
        return FrameHit::Bottom;
    case 1:
        return y < thickness            ? FrameHit::TopRight
               : y < height - thickness ? FrameHit::Right
                                        : FrameHit::BottomRight;
    default:
        return y < thickness            ? FrameHit::TopLeft
               : y < height - thickness ? FrameHit::Left
                                        : FrameHit::BottomLeft;
    }
}

Qt::Edges frameEdges(FrameHit hit)
{
    switch (hit) {
    case FrameHit::Left:
        return Qt::LeftEdge;
    case FrameHit::Right:
        return Qt::RightEdge;
    case FrameHit::Top:
        return Qt::TopEdge;
    case FrameHit::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case FrameHit::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case FrameHit::Bottom:
        return Qt::BottomEdge;
    case FrameHit::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case FrameHit::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

Qt::CursorShape frameCursor(FrameHit hit)
{
    switch (hit) {
    case FrameHit::Left:
    case FrameHit::Right:
        return Qt::SizeHorCursor;
    case FrameHit::Top:
    case FrameHit::Bottom:
        return Qt::SizeVerCursor;
    case FrameHit::TopLeft:
    case FrameHit::BottomRight:
        return Qt::SizeFDiagCursor;
    case FrameHit::TopRight:
    case FrameHit::BottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace cvd::platform
