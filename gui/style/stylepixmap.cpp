/*
 * Keeps a pixmap and its device-pixel ratio in step while it is loaded, cut, scaled or recoloured.
 * The constructors and scaleToWidth finish with applyRatio, and the methods that return a new
 * object pass the ratio settings on to its constructor. Both recolouring methods go through
 * mapPixels, which applies a function to every pixel of an image copy.
 */
#include "gui/style/stylepixmap.h"

#include "gui/style/imagehelpers.h"
#include "gui/style/stylecolor.h"

#include <QImage>

namespace cvd::gui {

namespace {

template <typename PixelFn> QPixmap mapPixels(const QPixmap& source, PixelFn fn)
{
    // ARGB32 is not premultiplied, so a function can change colour and alpha independently of each
    // other.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            line[x] = fn(line[x]);
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

StylePixmap::StylePixmap(const QPixmap& pixmap, bool useRatio, float ratio)
    : m_pixmap(pixmap)
    , m_useRatio(useRatio)
    , m_ratio(ratio)
{
    applyRatio();
}

StylePixmap::StylePixmap(const QString& path, bool useRatio, float ratio)
    : m_pixmap(QPixmap::fromImage(readImageFile(path, "png")))
    , m_useRatio(useRatio)
    , m_ratio(ratio)
{
    applyRatio();
}

void StylePixmap::applyRatio()
{
    // Without useRatio, a ratio the source pixmap already carried is reset to 1.
    m_pixmap.setDevicePixelRatio(m_useRatio ? qreal(m_ratio) : 1.0);
}

int StylePixmap::width() const
{
    // The fraction is cut off: 33 pixels at ratio 2 give 16.
    return m_useRatio ? int(float(m_pixmap.width()) / m_ratio) : m_pixmap.width();
}

int StylePixmap::height() const
{
    return m_useRatio ? int(float(m_pixmap.height()) / m_ratio) : m_pixmap.height();
}

StylePixmap StylePixmap::copy(int x, int y, int width, int height) const
{
    return StylePixmap(m_pixmap.copy(x, y, width, height), m_useRatio, m_ratio);
}

void StylePixmap::scaleToWidth(int pixels)
{
    m_pixmap = m_pixmap.scaledToWidth(pixels, Qt::SmoothTransformation);
    applyRatio();
}

StylePixmap StylePixmap::tinted(const StyleColor& color) const
{
    const QColor c = color.color();
    const QRgb rgb = c.rgb() & RGB_MASK;
    // With red, 0x80FFFFFF becomes 0x80FF0000. The colour's own alpha was masked off above and has
    // no effect.
    return StylePixmap(
        mapPixels(m_pixmap, [rgb](QRgb p) { return qAlpha(p) > 0 ? (p & 0xff000000u) | rgb : p; }),
        m_useRatio, m_ratio);
}

StylePixmap StylePixmap::cutout(const StyleColor& color) const
{
    const QRgb rgb = color.color().rgb() & RGB_MASK;
    // An alpha of 255 becomes 0, 0 becomes 255 and 64 becomes 191.
    return StylePixmap(mapPixels(m_pixmap, [rgb](QRgb p) { return QRgb(255 - qAlpha(p)) << 24 | rgb; }),
                       m_useRatio, m_ratio);
}

} // namespace cvd::gui
