#include "mmedia/frameimage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace cvd::mmedia {

QImage makeFrameImage(qint32 width, qint32 height)
{
    if (width <= 0 || height <= 0) {
        return {};
    }
    const qsizetype bytesPerLine = qsizetype((width + 3) / 4 * 4) * 4;
    const size_t size = size_t(bytesPerLine) * size_t(height);
    void* bits = std::aligned_alloc(16, size);
    if (bits == nullptr) {
        return {};
    }
    std::memset(bits, 0, size);
    return QImage(
        static_cast<uchar*>(bits), width, height, bytesPerLine, QImage::Format_ARGB32_Premultiplied,
        [](void* buffer) { std::free(buffer); }, bits);
}

bool isFrameImageAligned(const QImage& image)
{
    return (reinterpret_cast<std::uintptr_t>(image.constBits()) % 16) == 0 && image.bytesPerLine() % 16 == 0;
}

} // namespace cvd::mmedia
