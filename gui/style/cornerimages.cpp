#include "gui/style/cornerimages.h"

#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

void makeCornerImages(int radius, const StyleColor& fill, const StyleColor& shadow, int shadowHeight,
                      CornerImageSet& set)
{
    const int r = radius;
    const int b = shadow.isNull() ? 0 : shadowHeight;
    QImage image(3 * r, 3 * r + b, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(image.rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        if (!shadow.isNull()) {
            painter.setBrush(shadow.brush());
            painter.drawRoundedRect(QRect(0, b, 3 * r, 3 * r), r, r);
        }
        painter.setBrush(fill.brush());
        painter.drawRoundedRect(QRect(0, 0, 3 * r, 3 * r), r, r);
    }
    set.images[0] = image.copy(0, 0, r, r);
    set.images[1] = image.copy(2 * r, 0, r, r);
    set.images[2] = image.copy(0, 2 * r, r, r + b);
    set.images[3] = image.copy(2 * r, 2 * r, r, r + b);
}

} // namespace cvd::gui
