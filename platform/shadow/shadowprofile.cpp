#include "platform/shadow/shadowprofile.h"

#include <QPainter>

#include <cmath>

namespace cvd::platform {

int scaledShadowSize(int base, qreal scale)
{
    return int(std::lround(base * scale + 0.01));
}

ShadowProfile ShadowProfile::fromCorner(const QImage& corner, qreal scale)
{
    ShadowProfile result;
    const int s = scaledShadowSize(BaseCornerSize, scale);
    const int o = scaledShadowSize(1, scale);
    const int n = s + 2 * o;
    result.cornerSize = s;
    result.insetStep = o;
    result.mapSize = n;

    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, corner);
    }

    result.alphaMap = QByteArray(n * n, char(1));
    for (int i = 2 * o; i < n; ++i) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(i - 2 * o));
        char* row = result.alphaMap.data() + i * n;
        for (int j = 2 * o; j < n; ++j) {
            // White turns transparent, darker greys more opaque; 0 counts as 1.
            const int alpha = 255 - qBlue(line[j - 2 * o]);
            row[j] = char(qMax(alpha, 1));
        }
    }

    const char* last = result.alphaMap.constData() + (n - 1) * n;
    int length = 1;
    while (length < n && quint8(last[length]) >= quint8(last[length - 1])) {
        ++length;
    }
    result.edgeProfile = QByteArray(last, length);
    result.thickness = length - 2 * o;
    return result;
}

} // namespace cvd::platform
