#include "platform/shadow/shadowbands.h"

namespace cvd::platform {

namespace {

constexpr int MinimumBandLength = 450;
constexpr int MinimumBandHeight = 650;

} // namespace

ShadowBands::ShadowBands(const ShadowProfile& profile, const QSize& availableScreen, qreal scale,
                         const QColor& color)
    : m_profile(profile)
    , m_color(color.rgb())
    , m_maxBandLength(qMax(availableScreen.width(), scaledShadowSize(MinimumBandLength, scale)))
    , m_maxBandHeight(qMax(availableScreen.height(), scaledShadowSize(MinimumBandHeight, scale)))
{
    const int t = m_profile.thickness;
    for (int band = 0; band < 4; ++band) {
        const bool horizontal = band % 2 == 0;
        m_images[band] = horizontal ? QImage(m_maxBandLength, t, QImage::Format_ARGB32)
                                    : QImage(t, m_maxBandHeight, QImage::Format_ARGB32);
        m_images[band].fill(Qt::transparent);
    }
    paintHorizontalStart(Top);
    paintHorizontalStart(Bottom);
    paintVerticalTop(Right);
    paintVerticalTop(Left);
}

QRect ShadowBands::geometry(int band) const
{
    const int t = m_profile.thickness;
    const int w = m_lastWidth;
    const int h = m_lastHeight;
    switch (band) {
    case Top:
        return QRect(0, -t, w - 2 * t, t);
    case Bottom:
        return QRect(0, h - 2 * t, w - 2 * t, t);
    case Right:
        return QRect(w - 2 * t, -t, t, h);
    default:
        return QRect(-t, -t, t, h);
    }
}

void ShadowBands::paint(int band, int x, int y, quint8 alpha)
{
    reinterpret_cast<QRgb*>(m_images[band].scanLine(y))[x] =
        qRgba(qRed(m_color), qGreen(m_color), qBlue(m_color), alpha);
}

void ShadowBands::paintHorizontalStraight(int band, int from, int to)
{
    const int t = m_profile.thickness;
    const int o = m_profile.insetStep;
    for (int y = 0; y < t; ++y) {
        // The top band starts its gradient 2o rows later; the bottom one keeps the darkest 2o
        // entries next to the window.
        const quint8 alpha =
            band == Top ? m_profile.profile(y < 2 * o ? 0 : y) : m_profile.profile(t + 2 * o - 1 - y);
        const QRgb pixel = qRgba(qRed(m_color), qGreen(m_color), qBlue(m_color), alpha);
        QRgb* line = reinterpret_cast<QRgb*>(m_images[band].scanLine(y));
        std::fill(line + from, line + qMax(from, to), pixel);
    }
}

quint8 ShadowBands::horizontalStartAlpha(int band, int x, int y) const
{
    const int t = m_profile.thickness;
    const int o = m_profile.insetStep;
    if (band == Top) {
        return y < 2 * o ? m_profile.profile(0) : m_profile.map(y, o + t + x);
    }
    return m_profile.map(t + 2 * o - 1 - y, o + t + x);
}

void ShadowBands::paintHorizontalStart(int band)
{
    const int e = m_profile.cornerSize + m_profile.insetStep - m_profile.thickness;
    for (int y = 0; y < m_profile.thickness; ++y) {
        for (int x = 0; x < e; ++x) {
            paint(band, x, y, horizontalStartAlpha(band, x, y));
        }
    }
}

void ShadowBands::paintHorizontalEnd(int band, int length)
{
    const int e = m_profile.cornerSize + m_profile.insetStep - m_profile.thickness;
    for (int y = 0; y < m_profile.thickness; ++y) {
        for (int x = 0; x < e; ++x) {
            paint(band, length - 1 - x, y, horizontalStartAlpha(band, x, y));
        }
    }
}

void ShadowBands::paintHorizontalWhole(int band, int length)
{
    const int e = m_profile.cornerSize + m_profile.insetStep - m_profile.thickness;
    paintHorizontalStart(band);
    paintHorizontalStraight(band, e, length - e);
    paintHorizontalEnd(band, length);
}

void ShadowBands::paintVerticalStraight(int band, int from, int to)
{
    const int t = m_profile.thickness;
    const int o = m_profile.insetStep;
    for (int y = from; y < to; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(m_images[band].scanLine(y));
        for (int x = 0; x < t; ++x) {
            const quint8 alpha = band == Right ? m_profile.profile(x < t - o ? o + t - 1 - x : 0)
                                               : m_profile.profile(x < o ? 0 : x + o);
            line[x] = qRgba(qRed(m_color), qGreen(m_color), qBlue(m_color), alpha);
        }
    }
}

void ShadowBands::paintVerticalTop(int band)
{
    const int t = m_profile.thickness;
    const int o = m_profile.insetStep;
    const int s = m_profile.cornerSize;
    for (int y = 0; y < s + 2 * o; ++y) {
        for (int i = 0; i < t; ++i) {
            const quint8 alpha = y < 2 * o || i < o ? m_profile.profile(0) : m_profile.map(y, o + i);
            paint(band, band == Right ? t - 1 - i : i, y, alpha);
        }
    }
}

void ShadowBands::paintVerticalBottom(int band, int height)
{
    const int t = m_profile.thickness;
    const int o = m_profile.insetStep;
    const int s = m_profile.cornerSize;
    for (int k = 0; k < s; ++k) {
        for (int i = 0; i < t; ++i) {
            const quint8 alpha = i < o ? m_profile.profile(0) : m_profile.map(k + 2 * o, o + i);
            paint(band, band == Right ? t - 1 - i : i, height - 1 - k, alpha);
        }
    }
}

void ShadowBands::paintVerticalWhole(int band, int height)
{
    const int s = m_profile.cornerSize;
    paintVerticalTop(band);
    paintVerticalStraight(band, s + 2 * m_profile.insetStep, height - s);
    paintVerticalBottom(band, height);
}

ShadowBands::Change ShadowBands::update(const QSize& windowSize)
{
    const int t = m_profile.thickness;
    const int s = m_profile.cornerSize;
    const int o = m_profile.insetStep;
    const int minimum = m_profile.minimumFrame();
    const int w = qMax(windowSize.width() + 2 * t, minimum);
    const int h = qMax(windowSize.height() + 2 * t, minimum);
    const int lastWidth = m_lastWidth;
    const int lastHeight = m_lastHeight;
    Change change;

    if (w > m_maxBandLength) {
        while (m_maxBandLength < w) {
            m_maxBandLength *= 2;
        }
        for (const int band : {Top, Bottom}) {
            m_images[band] = QImage(m_maxBandLength, t, QImage::Format_ARGB32);
            m_images[band].fill(Qt::transparent);
            paintHorizontalWhole(band, w - 2 * t);
            change.repainted[band] = true;
        }
    } else if (w != lastWidth) {
        for (const int band : {Top, Bottom}) {
            if (w > lastWidth && lastWidth > minimum) {
                paintHorizontalStraight(band, lastWidth - s - o - t, w - 2 * t - (s + o - t));
                paintHorizontalEnd(band, w - 2 * t);
            } else if (w > lastWidth) {
                paintHorizontalWhole(band, w - 2 * t);
            } else {
                paintHorizontalEnd(band, w - 2 * t);
            }
            change.repainted[band] = true;
        }
    } else {
        change.moved[Bottom] = h != lastHeight;
    }

    if (h > m_maxBandHeight) {
        while (m_maxBandHeight < h) {
            m_maxBandHeight *= 2;
        }
        for (const int band : {Right, Left}) {
            m_images[band] = QImage(t, m_maxBandHeight, QImage::Format_ARGB32);
            m_images[band].fill(Qt::transparent);
            paintVerticalWhole(band, h);
            change.repainted[band] = true;
        }
    } else if (h != lastHeight) {
        for (const int band : {Right, Left}) {
            if (h > lastHeight && lastHeight > minimum) {
                paintVerticalStraight(band, lastHeight - s, h - s);
                paintVerticalBottom(band, h);
            } else if (h > lastHeight) {
                paintVerticalWhole(band, h);
            } else {
                paintVerticalBottom(band, h);
            }
            change.repainted[band] = true;
        }
    } else {
        change.moved[Right] = w != lastWidth;
    }

    m_lastX = -t;
    m_lastY = -t;
    m_lastWidth = w;
    m_lastHeight = h;
    return change;
}

void ShadowBands::setColor(const QColor& color)
{
    m_color = color.rgb();
    const int t = m_profile.thickness;
    const quint8 base = m_profile.profile(0);
    const QRgb pixel = qRgba(qRed(m_color), qGreen(m_color), qBlue(m_color), base);
    for (int band = 0; band < 4; ++band) {
        const bool horizontal = band % 2 == 0;
        const int width = horizontal ? qMin(m_lastWidth, m_maxBandLength) : t;
        const int height = horizontal ? t : qMin(m_lastHeight, m_maxBandHeight);
        for (int y = 0; y < height; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(m_images[band].scanLine(y));
            std::fill(line, line + width, pixel);
        }
    }
    paintHorizontalStart(Top);
    paintHorizontalStart(Bottom);
    paintVerticalTop(Right);
    paintVerticalTop(Left);
    m_lastX = 0;
    m_lastY = 0;
    m_lastWidth = 0;
    m_lastHeight = 0;
}

} // namespace cvd::platform
