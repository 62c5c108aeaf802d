#include "mmedia/mediareaderfactory.h"

#include "core/mimetypes.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/gifmediareader.h"

namespace cvd::mmedia {

namespace {

bool isAudioOrVideo(const QString& mime)
{
    return mime.startsWith(QLatin1String("video"), Qt::CaseInsensitive) ||
           mime.startsWith(QLatin1String("audio"), Qt::CaseInsensitive);
}

} // namespace

std::unique_ptr<MediaReader> createMediaReader(const QByteArray& data)
{
    if (data.isEmpty()) {
        return nullptr;
    }
    const QString mime = mimeTypeNameOfData(data);
    if (isAudioOrVideo(mime)) {
        return std::make_unique<FFmpegMediaReader>(data);
    }
    if (mime == QLatin1String("image/gif")) {
        return std::make_unique<GifMediaReader>(data, true);
    }
    return nullptr;
}

std::unique_ptr<MediaReader> createMediaReader(const QString& fileName, QIODevice* device)
{
    if (fileName.isEmpty() || device == nullptr) {
        return nullptr;
    }
    const QString mime = mimeTypeNameOfFileAndData(fileName, device);
    if (isAudioOrVideo(mime)) {
        return std::make_unique<FFmpegMediaReader>(device);
    }
    if (mime == QLatin1String("image/gif")) {
        return std::make_unique<GifMediaReader>(device, true);
    }
    return nullptr;
}

} // namespace cvd::mmedia
