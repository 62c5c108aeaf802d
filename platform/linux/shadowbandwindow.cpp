#include "platform/linux/shadowbandwindow.h"

#include <QPaintEvent>
#include <QPainter>

namespace cvd::platform {

ShadowBandWindow::ShadowBandWindow(int band)
{
    setObjectName(QStringLiteral("shadowBand%1").arg(band));
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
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

} // namespace cvd::platform
