#pragma once

#include <QSharedPointer>
#include <QString>

namespace cvd::net {

class FileReader;

// Largest side of a prepared photo and of its thumbnail, in pixels.
inline constexpr int PhotoSide = 1280;
inline constexpr int ThumbnailSide = 320;

// Reads a picture file (jpeg, jpg, png or bmp by its name) into a photo ready to
// upload: decoded with transparent parts made white, at most PhotoSide pixels on its longer side and encoded
// as JPEG, with its "m" thumbnail and "full" sizes. Null when the file is no such picture or cannot be
// decoded or encoded; a picture that fails to decode is logged when a photo was expected.
// Runs on the file tasks worker.
QSharedPointer<FileReader> preparePhoto(const QString& path, bool photoExpected);

} // namespace cvd::net
