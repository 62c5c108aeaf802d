#pragma once

#include "tl/core/tlptr.h"

#include <QByteArray>
#include <QImage>
#include <QSharedPointer>
#include <QString>

namespace tl {
class TLPhotoSize;
}

namespace cvd::net {

class FileReader;

// Largest side of a prepared photo and of its default thumbnail, in pixels.
inline constexpr int PhotoSide = 1280;
inline constexpr int ThumbnailSide = 320;

// The image with its transparent parts drawn over white; unchanged without an alpha channel.
QImage opaqueImage(const QImage& image);
// Scaled smoothly to fit a square of the side when larger, keeping the aspect ratio.
QImage fitInto(const QImage& image, int side);
// JPEG at the quality of prepared photos; empty when it cannot be encoded.
QByteArray encodeJpeg(const QImage& image);
// A size of the given type with the zero location.
tl::Ptr<tl::TLPhotoSize> cachedPhotoSize(const QString& type, const QImage& image, const QByteArray& bytes);
tl::Ptr<tl::TLPhotoSize> emptyPhotoSize(const QString& type);
// The first page of a PDF file drawn on white, fitted into a square of the side; null when the
// file is no PDF with a page of positive size, or the PDF module is missing.
QImage pdfFirstPage(const QString& path, int side);

// A reader initialized from the picture file when it gives a photo; null otherwise.
QSharedPointer<FileReader> preparePhoto(const QString& path, bool photoExpected);

} // namespace cvd::net
