#pragma once

#include "platform/shadow/shadowprofile.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <array>

namespace cvd::platform {

// The four bands of the drop shadow around the main window: their places against the window and
// their pixels, one colour with the profile's alpha values. A resize repaints only the part of a
// band whose length changed, with its end piece; a move repaints nothing.
class ShadowBands
{
public:
    enum Band
    {
        Top = 0,
        Right = 1,
        Bottom = 2,
        Left = 3,
    };

    struct Change
    {
        std::array<bool, 4> repainted{};
        std::array<bool, 4> moved{};
    };

    // The bitmaps start as large as the screen's available area, at least 450 x 650 scaled.
    ShadowBands(const ShadowProfile& profile, const QSize& availableScreen, qreal scale, const QColor& color);

    // Takes the window's new size.
    Change update(const QSize& windowSize);
    // Paints the bands in the colour and forgets the frame, so that the next update repaints all.
    void setColor(const QColor& color);

    // The shadow frame of the last update, in the window's coordinates; empty before the first.
    QRect frame() const { return QRect(m_lastX, m_lastY, m_lastWidth, m_lastHeight); }
    // Where the band lies against the window, and its size.
    QRect geometry(int band) const;
    // The band's bitmap; only its top-left geometry(band).size() part is shown.
    const QImage& image(int band) const { return m_images[band]; }
    const ShadowProfile& profile() const { return m_profile; }

private:
    void paint(int band, int x, int y, quint8 alpha);
    void paintHorizontalStraight(int band, int from, int to);
    void paintHorizontalStart(int band);
    void paintHorizontalEnd(int band, int length);
    void paintHorizontalWhole(int band, int length);
    void paintVerticalStraight(int band, int from, int to);
    void paintVerticalTop(int band);
    void paintVerticalBottom(int band, int height);
    void paintVerticalWhole(int band, int height);
    quint8 horizontalStartAlpha(int band, int x, int y) const;

    ShadowProfile m_profile;
    QRgb m_color;
    int m_maxBandLength;
    int m_maxBandHeight;
    std::array<QImage, 4> m_images;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
};

} // namespace cvd::platform
