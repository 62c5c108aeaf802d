#pragma once

#include <QByteArray>
#include <QImage>

namespace cvd::platform {

// The shadow's alpha values, taken from the style's corner image: a map of the corner and the
// profile across a straight band.
struct ShadowProfile
{
    static constexpr int BaseCornerSize = 19;

    int cornerSize = 0;     // s
    int insetStep = 0;      // o
    int mapSize = 0;        // n = s + 2o
    int thickness = 0;      // t
    QByteArray alphaMap;    // n x n, row by row
    QByteArray edgeProfile; // P

    // The corner image is drawn at the origin of an s x s image; darker greys give more opaque
    // alpha values.
    static ShadowProfile fromCorner(const QImage& corner, qreal scale);

    quint8 map(int row, int column) const { return quint8(alphaMap[row * mapSize + column]); }
    quint8 profile(int index) const { return quint8(edgeProfile[index]); }
    // The shortest side of the shadow frame, 2s + 2o.
    int minimumFrame() const { return 2 * cornerSize + 2 * insetStep; }
};

// A base size at the interface scale, halves away from zero.
int scaledShadowSize(int base, qreal scale);

} // namespace cvd::platform
