/*
 * Maps each distinct red, green, blue and alpha combination to one record with a ready pen and
 * brush, and manages the handles that point at such records. The constructors and withTransparency
 * take records from the cache, while darker, lighter and setColor allocate a private one. m_owned
 * tells the two kinds apart: copying clones a private record but shares a cached one, and release
 * deletes only private ones.
 */
#include "gui/style/stylecolor.h"

#include <QHash>

#include <algorithm>

namespace cvd::gui {

namespace {

// Never destroyed: the colours are shared by every StyleColor, the static ones included, until the
// process ends.
QHash<quint32, StyleColorData*>& colorCache()
{
    static auto* cache = new QHash<quint32, StyleColorData*>;
    return *cache;
}

StyleColorData* cachedColor(int red, int green, int blue, int alpha)
{
    // One byte per channel, red on top: 255, 128, 0, 255 gives 0xFF8000FF. The casts come before
    // the shifts so that a red of 128 or more does not shift into the sign bit of an int.
    const quint32 key = quint32(red & 0xff) << 24 | quint32(green & 0xff) << 16 | quint32(blue & 0xff) << 8 |
                        quint32(alpha & 0xff);
    auto& cache = colorCache();
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return it.value();
    }
    auto* data = new StyleColorData(QColor(red, green, blue, alpha));
    cache.insert(key, data);
    return data;
}

} // namespace

StyleColorData::StyleColorData(const QColor& c)
    : color(c)
    , pen(c)
    , brush(c, Qt::SolidPattern)
{}

// The top byte is the alpha, so a plain 0x112233 makes a fully transparent colour.
StyleColor::StyleColor(QRgb rgba)
    : m_data(cachedColor(qRed(rgba), qGreen(rgba), qBlue(rgba), qAlpha(rgba)))
{}

StyleColor::StyleColor(int red, int green, int blue, int alpha)
    : m_data(cachedColor(red, green, blue, alpha))
{}

// An invalid QColor becomes opaque black, not a null handle.
StyleColor::StyleColor(const QColor& color)
    : m_data(cachedColor(color.red(), color.green(), color.blue(), color.alpha()))
{}

StyleColor::StyleColor(Qt::GlobalColor color)
    : StyleColor(QColor(color))
{}

StyleColor::StyleColor(const StyleColor& other)
    : m_data(other.m_owned ? new StyleColorData(*other.m_data) : other.m_data)
    , m_owned(other.m_owned)
{}

StyleColor& StyleColor::operator=(const StyleColor& other)
{
    // Without this check, release would delete the very record that is copied next.
    if (this == &other) {
        return *this;
    }
    release();
    m_data = other.m_owned ? new StyleColorData(*other.m_data) : other.m_data;
    m_owned = other.m_owned;
    return *this;
}

StyleColor::~StyleColor()
{
    release();
}

void StyleColor::release()
{
    if (m_owned) {
        delete m_data;
    }
    m_data = nullptr;
    m_owned = false;
}

// The reference into a private record lasts only as long as the handle keeps that record. A null
// handle gives Qt's default brush, which fills nothing.
const QBrush& StyleColor::brush() const
{
    static const QBrush defaultBrush;
    return m_data ? m_data->brush : defaultBrush;
}

const QPen& StyleColor::pen() const
{
    static const QPen defaultPen;
    return m_data ? m_data->pen : defaultPen;
}

StyleColor StyleColor::owned(const QColor& color)
{
    StyleColor result;
    result.m_data = new StyleColorData(color);
    result.m_owned = true;
    return result;
}

StyleColor StyleColor::darker(int factor) const
{
    return m_data ? owned(m_data->color.darker(factor)) : StyleColor();
}

StyleColor StyleColor::lighter(int factor) const
{
    return m_data ? owned(m_data->color.lighter(factor)) : StyleColor();
}

StyleColor StyleColor::withTransparency(float t) const
{
    if (!m_data) {
        return StyleColor();
    }
    // The new alpha replaces the colour's own instead of scaling it: t = 0.25 gives int(191.25) =
    // 191, and t above 1 gives 0.
    const int alpha = int(std::max(1.0f - t, 0.0f) * 255.0f);
    const QColor& c = m_data->color;
    return StyleColor(c.red(), c.green(), c.blue(), alpha);
}

void StyleColor::setColor(const QColor& color)
{
    // A cached or null pointer can simply be dropped here, as the cache keeps its record. A
    // private record is overwritten in place instead, pen and brush included.
    if (!m_owned) {
        m_data = new StyleColorData(color);
        m_owned = true;
        return;
    }
    *m_data = StyleColorData(color);
}

} // namespace cvd::gui
