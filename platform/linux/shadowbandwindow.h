#pragma once

#include "platform/frame/framehittest.h"

#include <QImage>
#include <QRasterWindow>

#include <functional>

namespace cvd::platform {

// One band of the drop shadow: a frameless tool window with per-pixel alpha, never focused and not
// managed by the window manager, showing the top-left part of its band's image. A left press on it
// hands on the edges of the main window it resizes: the band's edge, or the corner within the
// band's thickness of a side band's ends; the pointer shows them.
class ShadowBandWindow : public QRasterWindow
{
public:
    // The edges and the press's position in the band window.
    using ResizeRequest = std::function<void(Qt::Edges edges, const QPoint& position)>;

    ShadowBandWindow(int band, ResizeRequest resize);

    // Shows the image's top-left geometry.size() part at the geometry.
    void present(const QImage& image, const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    FrameHit hitAt(const QPointF& position) const;

    int m_band;
    ResizeRequest m_resize;
    QImage m_image;
};

} // namespace cvd::platform
