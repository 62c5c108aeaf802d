#include "platform/linux/shadowbandwindow.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace cvd::platform {

ShadowBandWindow::ShadowBandWindow(int band, ResizeRequest resize)
    : m_band(band)
    , m_resize(std::move(resize))
{
    setObjectName(QStringLiteral("shadowBand%1").arg(band));
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
}

void ShadowBandWindow::present(const QImage& image, const QRect& geometry)
{
    m_image = image;
    if (geometry != this->geometry()) {
        setGeometry(geometry);
    }
    update();
}

void ShadowBandWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect area = event->rect();
    painter.drawImage(area, m_image, area);
}

FrameHit ShadowBandWindow::hitAt(const QPointF& position) const
{
    // The side bands are as wide as every band is thick, the others as high.
    const int thickness = m_band % 2 == 1 ? width() : height();
    return shadowBandHit(m_band, qFloor(position.y()), height(), thickness);
}

void ShadowBandWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QRasterWindow::mousePressEvent(event);
        return;
    }
    m_resize(frameEdges(hitAt(event->position())), event->position().toPoint());
    event->accept();
}

void ShadowBandWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        setCursor(frameCursor(hitAt(event->position())));
    }
    QRasterWindow::mouseMoveEvent(event);
}

} // namespace cvd::platform
