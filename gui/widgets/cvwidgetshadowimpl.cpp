#include "gui/widgets/cvwidgetshadowimpl.h"

#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

namespace {

// Pixels at least this opaque belong to the template's body, not to its soft edge.
constexpr int BodyAlpha = 96;

QPixmap shadowEdge(const StylePixmap* image)
{
    if (!image || image->isNull()) {
        return QPixmap();
    }
    QImage corner = image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < corner.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(corner.scanLine(y));
        for (int x = 0; x < corner.width(); ++x) {
            if (qAlpha(line[x]) >= BodyAlpha) {
                line[x] = 0;
            }
        }
    }
    return QPixmap::fromImage(corner);
}

} // namespace

CVWidgetShadowImpl::CVWidgetShadowImpl(bool small)
    : m_fillColor(Qt::white)
    , m_small(small)
{}

CVWidgetShadowImpl::~CVWidgetShadowImpl() = default;

int CVWidgetShadowImpl::shadowSize() const
{
    if (!m_enabled) {
        return 0;
    }
    return guiStyle().metric(m_small ? Metric::SmallShadow : Metric::LargeShadow);
}

void CVWidgetShadowImpl::updateShadow(const QRect& rect, int radius)
{
    const GuiStyle& style = guiStyle();
    m_shadow = QPixmap(rect.size());
    m_shadow.fill(Qt::transparent);
    m_origin = rect.topLeft();
    QPainter painter(&m_shadow);
    const QPixmap corner = shadowEdge(style.icon(m_small ? IconSlot::ShadowSmall : IconSlot::ShadowLarge));
    if (corner.isNull()) {
        painter.fillRect(m_shadow.rect(), Qt::gray);
        return;
    }
    const int d = shadowSize();
    const int e = style.metric(Metric::Spacing1);
    const QPixmap slice = corner.copy(corner.width() - e, 0, e, d);
    const int w = rect.width();
    const int h = rect.height();
    painter.setOpacity(m_opacity);
    // Each side is the top side turned a further 90 degrees clockwise.
    const QRect sides[4] = {QRect(2 * d, 0, w - 4 * d, d), QRect(w - d, 2 * d, d, h - 4 * d),
                            QRect(2 * d, h - d, w - 4 * d, d), QRect(0, 2 * d, d, h - 4 * d)};
    const QPoint corners[4] = {QPoint(0, 0), QPoint(w - 2 * d, 0), QPoint(w - 2 * d, h - 2 * d),
                               QPoint(0, h - 2 * d)};
    for (int turn = 0; turn < 4; ++turn) {
        QTransform rotation;
        rotation.rotate(90.0 * turn);
        painter.drawPixmap(corners[turn], corner.transformed(rotation));
        if (sides[turn].width() > 0 && sides[turn].height() > 0) {
            painter.drawTiledPixmap(sides[turn], slice.transformed(rotation));
        }
    }
    if (m_fillColor.color() != QColor(Qt::transparent)) {
        painter.setOpacity(1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fillColor.brush());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(QRectF(m_shadow.rect().adjusted(d, d, -d, -d)), radius, radius,
                                Qt::AbsoluteSize);
    }
}

void CVWidgetShadowImpl::paintShadow(QPainter& painter) const
{
    if (m_enabled) {
        painter.drawPixmap(m_origin, m_shadow);
    }
}

} // namespace cvd::gui
