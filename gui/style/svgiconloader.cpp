/*
 * Renders an SVG into a pixmap of its final size and stores it in a style's icon slot. The two
 * named loaders only build a resource path and pass on to loadSvgIcon, which does the work: it
 * recolours the SVG text if asked, parses it, derives the size from the view box and paints. The
 * slot is set as the last step, after every check that can fail.
 */
#include "gui/style/svgiconloader.h"

#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/scale.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace cvd::gui {

float svgIconFactor()
{
    const float factor = scaleForIndex(config::uiScaleIndex());
    return config::isHiDpiDisplay() ? factor * 2.0f : factor;
}

bool loadSvgIcon(const SvgIconLoader& loader, IconSlot slot, const QString& path, int baseSize,
                 bool keepHeight, const StyleColor& colour, IconColourMode mode)
{
    const int target = roundHalfAwayFromZero(float(baseSize) * loader.factor);
    QSvgRenderer renderer;
    // With nothing to recolour, the renderer reads the resource itself; otherwise the text is
    // edited before parsing.
    if (colour.isNull() || mode == IconColourMode::None) {
        if (!renderer.load(path)) {
            return false;
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        QString text = QString::fromUtf8(file.readAll());
        // Gives #rrggbb, so the colour's alpha is not carried over.
        const QString name = colour.color().name(QColor::HexRgb);
        if (mode == IconColourMode::Dark) {
            // The long form goes first, because #000 would also match the start of #000000 and
            // leave three stray digits.
            text.replace(QLatin1String("#000000"), name).replace(QLatin1String("#000"), name);
        } else {
            // The search is case-sensitive, hence both spellings; a mixed one such as #FFffff is
            // not matched.
            text.replace(QLatin1String("#ffffff"), name)
                .replace(QLatin1String("#fff"), name)
                .replace(QLatin1String("#FFFFFF"), name)
                .replace(QLatin1String("#FFF"), name);
        }
        if (!renderer.load(text.toUtf8())) {
            return false;
        }
    }
    const QRectF viewBox = renderer.viewBoxF();
    // A view box without height counts as square, which avoids a division by zero.
    const float aspect = viewBox.height() > 0 ? float(viewBox.width() / viewBox.height()) : 1.0f;
    int width = target;
    int height = target;
    // At target 24 an aspect of 2 gives 24 x 12, or 48 x 24 with keepHeight; an aspect of 0.5
    // gives 12 x 24 either way.
    if (aspect > 1.0f && !keepHeight) {
        height = int(float(target) / aspect);
    } else {
        width = int(float(target) * aspect);
    }
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined content, which would show wherever the artwork paints nothing.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed on.
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    loader.style->setIcon(slot, StylePixmap(pixmap, loader.hiDpi, loader.ratio));
    return true;
}

bool loadIconSvg(const SvgIconLoader& loader, IconSlot slot, const QString& name, int baseSize,
                 bool keepHeight, const StyleColor& colour, IconColourMode mode)
{
    return loadSvgIcon(loader, slot, QStringLiteral(":/icons/svg/%0.svg").arg(name), baseSize, keepHeight,
                       colour, mode);
}

bool loadProductSvg(const SvgIconLoader& loader, IconSlot slot, const QString& name, int baseSize)
{
    return loadSvgIcon(loader, slot, QStringLiteral(":/product/%0.svg").arg(name), baseSize, false,
                       StyleColor(), IconColourMode::None);
}

} // namespace cvd::gui
