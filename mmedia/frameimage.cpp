#include "mmedia/frameimage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace cvd::mmedia {

namespace {

// A line of 16 pixels is the widest vector step of FFmpeg's pixel converters: the last step of a
// line ends inside it.
constexpr qsizetype LineAlignment = 64;
// What FFmpeg leaves past the last line of its own frames at its widest alignment.
constexpr size_t TailPadding = 256;

} // namespace

QImage makeFrameImage(qint32 width, qint32 height)
{
    if (width <= 0 || height <= 0) {
        return {};
    }
    const qsizetype bytesPerLine = (qsizetype(width) * 4 + LineAlignment - 1) / LineAlignment * LineAlignment;
    const size_t size = size_t(bytesPerLine) * size_t(height) + TailPadding;
    void* bits = std::aligned_alloc(LineAlignment, size);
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
    return (reinterpret_cast<std::uintptr_t>(image.constBits()) % LineAlignment) == 0 &&
           image.bytesPerLine() % LineAlignment == 0;
}

} // namespace cvd::mmedia
