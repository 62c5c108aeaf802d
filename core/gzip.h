#pragma once

#include <QByteArray>

namespace cvd::gzip {

// Inflated output beyond this is refused: the input may come from an untrusted fallback source.
inline constexpr qsizetype MaxUncompressedSize = 8 * 1024 * 1024;

// Inflates a complete gzip or zlib stream; empty bytes (and a log line) for a broken or truncated
// stream or one that inflates beyond MaxUncompressedSize.
QByteArray uncompress(const QByteArray& data);

} // namespace cvd::gzip
