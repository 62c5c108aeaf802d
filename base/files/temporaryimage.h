#pragma once

#include <QImage>
#include <QString>

namespace cvd::net {

// The folder "tmp" of the data folder, made with its parents when missing; a failure to make it
// shows in the save that follows.
QString temporaryFolder();

// Writes the image to a new file at the path or, when that name is taken, at the path with "-1",
// "-2" ... before its extension, so that two pictures named in the same second never share a file.
// The path written; empty when nothing could be written.
QString saveUniqueImage(const QImage& image, const QString& path, const char* format);

} // namespace cvd::net
