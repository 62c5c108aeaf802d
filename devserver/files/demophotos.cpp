/*
 * Paints landscapes from a table of colour sets, back to front: sky, sun, far hills, near hills,
 * each layer covering what lies behind it. The index picks the colours and also shifts the sun and
 * the hill waves, so the same index gives the same picture.
 */
#include "devserver/files/demophotos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace cvd::devserver {

namespace {

struct Scene
{
    QRgb skyTop;
    QRgb skyBottom;
    QRgb sun;
    QRgb farHills;
    QRgb nearHills;
};

// These values carry no alpha; QColor built from a QRgb ignores it and is opaque.
constexpr Scene Scenes[DemoPhotos::Count] = {
    {0x1e88e5, 0xbbdefb, 0xfff176, 0x66bb6a, 0x2e7d32}, {0xff7043, 0xffe0b2, 0xfffde7, 0x8d6e63, 0x4e342e},
    {0x5e35b1, 0xf8bbd0, 0xffcc80, 0x7986cb, 0x283593}, {0x039be5, 0xe1f5fe, 0xffffff, 0xb0bec5, 0x546e7a},
    {0x00897b, 0xb2dfdb, 0xffee58, 0x9ccc65, 0x558b2f}, {0x263238, 0x607d8b, 0xeceff1, 0x455a64, 0x212121},
};

// A range of hills across the picture: a wave whose crests lie at the given height.
QPainterPath hills(int width, int height, double crest, double phase)
{
    QPainterPath path(QPointF(0, height));
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const double x = double(width) * i / steps;
        // Scaled to 0..1. As y grows downwards, the crest is the highest point and troughs lie up
        // to 12% of the height below it.
        const double wave = std::sin(phase + 6.0 * i / steps) * 0.5 + 0.5;
        path.lineTo(x, crest + wave * height * 0.12);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

} // namespace

QImage DemoPhotos::photo(int index)
{
    // Wraps negative indices too: -1 takes set 5 and 7 takes set 1.
    const Scene& scene = Scenes[((index % Count) + Count) % Count];
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(scene.skyTop));
    sky.setColorAt(1, QColor(scene.skyBottom));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(scene.sun));
    // Index 0 puts the sun at 15% of the width and index 5 at 85%.
    const double along = 0.15 + 0.7 * index / (Count - 1);
    painter.drawEllipse(QPointF(Width * along, Height * 0.3), Height * 0.09, Height * 0.09);
    painter.setBrush(QColor(scene.farHills));
    painter.drawPath(hills(Width, Height, Height * 0.55, index));
    painter.setBrush(QColor(scene.nearHills));
    painter.drawPath(hills(Width, Height, Height * 0.72, index * 2.0 + 1.0));
    painter.end();
    return picture;
}

} // namespace cvd::devserver
