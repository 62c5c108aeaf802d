#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

namespace cvd::gui {

class StyleColor;

// A pixmap with its device-pixel ratio: with useRatio the pixmap carries ratio and its logical
// size is the pixel size divided by it, else the ratio is 1.
class StylePixmap
{
public:
    StylePixmap() = default;
    StylePixmap(const QPixmap& pixmap, bool useRatio, float ratio);
    // A PNG file; null when it is missing or holds another format.
    StylePixmap(const QString& path, bool useRatio, float ratio);

    const QPixmap& pixmap() const { return m_pixmap; }
    bool isNull() const { return m_pixmap.isNull(); }
    bool useRatio() const { return m_useRatio; }
    float ratio() const { return m_ratio; }

    int width() const;
    int height() const;
    QRect rect() const { return QRect(0, 0, width(), height()); }

    // Part of the pixmap in pixels, with the same ratio settings.
    StylePixmap copy(int x, int y, int width, int height) const;
    // Smooth scaling to a pixel width, the height in proportion.
    void scaleToWidth(int pixels);
    // Every pixel that is not fully transparent takes the colour with its own alpha.
    StylePixmap tinted(const StyleColor& color) const;
    // The colour with the inverse of each pixel's alpha: the shape becomes a hole.
    StylePixmap cutout(const StyleColor& color) const;

private:
    void applyRatio();

    QPixmap m_pixmap;
    bool m_useRatio = false;
    float m_ratio = 1.0f;
};

} // namespace cvd::gui
