#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace cvd::mmedia {

class MediaReader;

// The reader for the media's content: the GIF reader counting its length for "image/gif", FFmpeg for
// an audio or video MIME type and for every container it plays; null for empty data and anything else.
std::unique_ptr<MediaReader> createMediaReader(const QByteArray& data);
// The same for a file, read through the device, which must outlive the reader.
std::unique_ptr<MediaReader> createMediaReader(const QString& fileName, QIODevice* device);

} // namespace cvd::mmedia
