#include "base/files/photopreparation.h"

#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"
#include "core/clock.h"
#include "tl/generated/tl.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace cvd::net {

namespace {

constexpr int JpegQuality = 84;

void logError(const char* text)
{
    AppLog::instance()->write(logcat::FileReader, 3, true, 0, text);
}

bool isPhotoFile(const QFileInfo& info)
{
    static const QStringList suffixes{QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("png"),
                                      QStringLiteral("bmp")};
    return suffixes.contains(info.suffix().toLower());
}

QImage withoutAlpha(const QImage& image)
{
    if (!image.hasAlphaChannel()) {
        return image;
    }
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

QImage fitted(const QImage& image, int side)
{
    if (image.width() <= side && image.height() <= side) {
        return image;
    }
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", JpegQuality)) {
        return {};
    }
    return bytes;
}

QSharedPointer<tl::TLPhotoSize> cachedSize(const char* type, const QImage& image, const QByteArray& bytes)
{
    auto size = QSharedPointer<tl::TL_photoSizeCached>::create();
    size->type = QString::fromLatin1(type);
    size->location = QSharedPointer<tl::TL_fileLocation>::create();
    size->width = image.width();
    size->height = image.height();
    size->bytes = tl::core::TLstring::fromBytes(bytes);
    return size;
}

} // namespace

QSharedPointer<FileReader> preparePhoto(const QString& path, bool photoExpected)
{
    const QFileInfo info(path);
    if (!isPhotoFile(info)) {
        return {};
    }
    QImageReader decoder(path);
    const QImage decoded = withoutAlpha(decoder.read());
    if (decoded.isNull()) {
        if (photoExpected) {
            logError("FileReader::initialize() photo load error");
        }
        return {};
    }
    const QImage preview = fitted(decoded, PhotoSide);
    const QByteArray bytes = jpeg(preview);
    if (bytes.isEmpty()) {
        logError("FileReader::initialize() pixmap save error");
        return {};
    }

    QSharedPointer<tl::TLPhotoSize> thumbnail;
    const QImage small = fitted(preview, ThumbnailSide);
    if (const QByteArray smallBytes = jpeg(small); !smallBytes.isEmpty()) {
        thumbnail = cachedSize("m", small, smallBytes);
    } else {
        auto empty = QSharedPointer<tl::TL_photoSizeEmpty>::create();
        empty->type = QStringLiteral("m");
        thumbnail = empty;
    }

    auto file = QSharedPointer<FileReader>::create(FileReader::Photo, path, bytes);
    auto photo = QSharedPointer<tl::TL_photo>::create();
    photo->id = file->fileId();
    photo->accessHash = 0;
    photo->date = Clock::instance().serverNow();
    photo->geo = QSharedPointer<tl::TL_geoPointEmpty>::create();
    photo->sizes.append(thumbnail);
    photo->sizes.append(cachedSize("full", preview, bytes));
    file->setPhoto(photo);
    auto media = QSharedPointer<tl::TL_messageMediaPhoto>::create();
    media->photo = photo;
    file->setMessageMedia(media);
    file->setPreview(preview);
    return file;
}

} // namespace cvd::net
