/*
 * Provides the separate steps for making photos and thumbnails: flattening transparency,
 * shrinking, encoding as JPEG and wrapping the bytes as a photo size. The picture steps leave
 * their input unchanged, so they can be chained. pdfFirstPage() and preparePhoto() start from a
 * path instead and return null on failure.
 */
#include "base/files/photopreparation.h"

#include "base/files/filereader.h"
#include "base/files/pdfmodule.h"
#include "tl/generated/tl.h"

#include <QBuffer>
#include <QPainter>

namespace cvd::net {

namespace {

constexpr int JpegQuality = 84;

} // namespace

QImage opaqueImage(const QImage& image)
{
    if (!image.hasAlphaChannel()) {
        return image;
    }
    QImage opaque(image.size(), QImage::Format_RGB32);
    // A new QImage holds uninitialized pixels, so the white has to be in place before the picture
    // is blended over it.
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

QImage fitInto(const QImage& image, int side)
{
    // With side 1280, a 4000 x 3000 image becomes 1280 x 960, while one of 800 x 600 is returned
    // as it is, never enlarged.
    if (image.width() <= side && image.height() <= side) {
        return image;
    }
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QByteArray encodeJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", JpegQuality)) {
        return {};
    }
    return bytes;
}

tl::Ptr<tl::TLPhotoSize> cachedPhotoSize(const QString& type, const QImage& image, const QByteArray& bytes)
{
    auto size = tl::Ptr<tl::TL_photoSizeCached>::create();
    size->type = type;
    size->location = tl::Ptr<tl::TL_fileLocation>::create();
    // The dimensions come from the image but the bytes are stored as given, so the caller must
    // pass the encoding of this same image.
    size->width = image.width();
    size->height = image.height();
    size->bytes = tl::core::TLstring::fromBytes(bytes);
    return size;
}

tl::Ptr<tl::TLPhotoSize> emptyPhotoSize(const QString& type)
{
    auto size = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    size->type = type;
    return size;
}

QImage pdfFirstPage(const QString& path, int side)
{
    return PdfModule::instance().firstPage(path, side);
}

QSharedPointer<FileReader> preparePhoto(const QString& path, bool photoExpected)
{
    auto reader = QSharedPointer<FileReader>::create(path);
    const int mode = photoExpected ? FileReader::PhotoExpected : FileReader::Automatic;
    // Reading can succeed for a file that is no photo, so the kind is checked too.
    if (!reader->initialize(mode) || reader->kind() != FileReader::Photo) {
        return {};
    }
    return reader;
}

} // namespace cvd::net
