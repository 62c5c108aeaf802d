#pragma once

#include <QByteArray>
#include <QList>

namespace cvd::devserver {

// An animated GIF that loops forever: frames of width x height palette indices (one byte a pixel,
// row by row) over a palette of up to 256 0xRRGGBB colours, each shown for delayCs hundredths of a
// second. The image data is LZW-coded without compression: literal codes only, the code table
// cleared before it would grow past nine bits.
QByteArray writeGif(int width, int height, const QList<quint32>& palette, const QList<QByteArray>& frames,
                    int delayCs);

} // namespace cvd::devserver
