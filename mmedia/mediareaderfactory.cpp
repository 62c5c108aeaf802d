#include "mmedia/mediareaderfactory.h"

#include "core/mimetypes.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/gifmediareader.h"

#include <QIODevice>

namespace cvd::mmedia {

namespace {

bool isAudioOrVideo(const QString& mime)
{
    return mime.startsWith(QLatin1String("video"), Qt::CaseInsensitive) ||
           mime.startsWith(QLatin1String("audio"), Qt::CaseInsensitive);
}

// What the MIME database names otherwise (Matroska, ASF, Ogg) or does not know (raw MPEG audio)
// is told by the module's probe over the containers the readers play.
bool isPlayedContainer(const QByteArray& head)
{
    const FFmpegModuleEntry* module = FFmpegModule::instance().entry();
    return module != nullptr && module->isPlayedContainer(head);
}

// The start of the device's bytes, which is left as it was found: opened and closed again when it
// was closed.
QByteArray headOf(QIODevice* device)
{
    const bool wasOpen = device->isOpen();
    if (!wasOpen && !device->open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray head = device->peek(SniffedBytes);
    if (!wasOpen) {
        device->close();
    }
    return head;
}

} // namespace

std::unique_ptr<MediaReader> createMediaReader(const QByteArray& data)
{
    if (data.isEmpty()) {
        return nullptr;
    }
    const QString mime = mimeTypeNameOfData(data);
    if (mime == QLatin1String("image/gif")) {
        return std::make_unique<GifMediaReader>(data, true);
    }
    if (isAudioOrVideo(mime) || isPlayedContainer(data.left(SniffedBytes))) {
        return std::make_unique<FFmpegMediaReader>(data);
    }
    return nullptr;
}

std::unique_ptr<MediaReader> createMediaReader(const QString& fileName, QIODevice* device)
{
    if (fileName.isEmpty() || device == nullptr) {
        return nullptr;
    }
    const QString mime = mimeTypeNameOfFileAndData(fileName, device);
    if (mime == QLatin1String("image/gif")) {
        return std::make_unique<GifMediaReader>(device, true);
    }
    if (isAudioOrVideo(mime) || isPlayedContainer(headOf(device))) {
        return std::make_unique<FFmpegMediaReader>(device);
    }
    return nullptr;
}

} // namespace cvd::mmedia
