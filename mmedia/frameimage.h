#pragma once

#include <QImage>

namespace cvd::mmedia {

// A zero-filled premultiplied ARGB image whose pixels start on a 64-byte boundary and whose lines
// are the width rounded up to 16 pixels, with room past the last line, so decoders and FFmpeg's
// converters can write whole vectors into it.
QImage makeFrameImage(qint32 width, qint32 height);

// Both the first pixel's address and the bytes per line are multiples of 64.
bool isFrameImageAligned(const QImage& image);

} // namespace cvd::mmedia
