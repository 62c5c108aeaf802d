/*
 * Turns images and pixmaps into the shapes the widgets and photo objects need. The three photo
 * effects work on QImage pixels: the blur runs blurLine over rows and then over columns, while the
 * circle and the rounded corners scale pixels by the alpha of a mask. installPhotoEffects hands
 * these three to the base layer as function pointers. The corner masks come from guiStyle() at the
 * time of the call, so the style must hold its images before corners can be rounded.
 */
#include "gui/style/imagehelpers.h"

#include "base/objects/cvanonymouschat.h"
#include "base/objects/photoeffects.h"
#include "gui/qr/qrmodule.h"
#include "gui/style/guistyle.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace cvd::gui {

namespace {

// Keeps the low byte of each 16-bit lane. After a shift of the whole word, the low bits of one
// lane sit in the top of the lane below, and this mask removes them.
constexpr quint64 LaneMask = 0x00ff00ff00ff00ffULL;
// Corner sets of the style for mask index 0 and 1; both must stay below GuiStyle::CornerSetCount.
constexpr int PhotoMaskSets[2] = {6, 7};

// The four bytes of a pixel spread into four 16-bit lanes.
inline quint64 spread(quint32 p)
{
    // 0xff102030 becomes 0x00ff001000200030, which leaves eight spare bits above each byte for
    // sums.
    return (quint64(p & 0xff)) | (quint64((p >> 8) & 0xff) << 16) | (quint64((p >> 16) & 0xff) << 32) |
           (quint64(p >> 24) << 48);
}

inline quint32 pack(quint64 lanes)
{
    return quint32(lanes & 0xff) | quint32((lanes >> 16) & 0xff) << 8 | quint32((lanes >> 32) & 0xff) << 16 |
           quint32((lanes >> 48) & 0xff) << 24;
}

// The triangle kernel is a box of four convolved with a box of four: a running box sum B(j) of
// p[j..j+3] and a running sum of four boxes S(i) = B(i-3) + ... + B(i). Each lane stays below
// 16 x 255 plus one box, so the packed sums never carry into each other.
void blurLine(const quint64* in, int inStride, quint64* out, int n)
{
    // Positions outside the line read its first or last pixel, which repeats the edges. n must be
    // at least 1, and inStride is the distance between neighbours: 1 along a row, the image width
    // down a column.
    const auto at = [in, n, inStride](int j) {
        return in[size_t(std::clamp(j, 0, n - 1)) * size_t(inStride)];
    };
    quint64 boxes[4];
    // Starts with B(-3) to B(0), the four boxes that make up S(0).
    for (int k = 0; k < 4; ++k) {
        const int j = k - 3;
        boxes[k] = at(j) + at(j + 1) + at(j + 2) + at(j + 3);
    }
    quint64 sum = boxes[0] + boxes[1] + boxes[2] + boxes[3];
    quint64 box = boxes[3];
    int oldest = 0;
    for (int i = 0; i < n; ++i) {
        // The weights 1 2 3 4 3 2 1 add up to 16, so the shift by 4 divides by their sum: a line
        // of 255 sums to 4080 and gives 255 again.
        out[i] = (sum >> 4) & LaneMask;
        // Steps from B(i) to B(i+1): p[i+4] enters and p[i] leaves. The sum then gains this box
        // and loses B(i-3), which the ring holds at oldest, so it must be read before the new box
        // overwrites it.
        box = box + at(i + 4) - at(i);
        sum = sum + box - boxes[oldest];
        boxes[oldest] = box;
        oldest = (oldest + 1) & 3;
    }
}

} // namespace

QImage readImageFile(const QString& path, const char* format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QImage();
    }
    // The reader only borrows the file, which therefore has to outlive it.
    QImageReader reader(&file, format);
    // Probing would load and ask every image plugin, even for a format named.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage blurImage(const QImage& source)
{
    QImage image =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // A null image also leaves here. A small one has been converted to RGB32 but is not blurred.
    if (w < 8 || h < 8) {
        return image;
    }
    // Holds the row results as spread lanes, eight bytes a pixel, so the column pass needs no
    // second unpacking. The line buffer serves as input for rows and as output for columns, hence
    // the larger of the two sides.
    const auto buffer = std::make_unique<quint64[]>(size_t(w) * size_t(h));
    const auto line = std::make_unique<quint64[]>(size_t(std::max(w, h)));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            line[size_t(x)] = spread(row[x]);
        }
        blurLine(line.get(), 1, buffer.get() + size_t(y) * size_t(w), w);
    }
    for (int x = 0; x < w; ++x) {
        blurLine(buffer.get() + x, w, line.get(), h);
        for (int y = 0; y < h; ++y) {
            // Writing into the image is possible because the row pass has already read all of it.
            // scanLine detaches shared pixel data, so the caller's source stays as it was.
            reinterpret_cast<quint32*>(image.scanLine(y))[x] = pack(line[size_t(y)]);
        }
    }
    return image;
}

void cutImageToCircle(QImage& image)
{
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends this painter before the mask is drawn onto the image.
        QPainter painter(&mask);
        // A new QImage has undefined pixels; Source mode overwrites them with transparency instead
        // of blending with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(mask.rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(mask.rect()));
    }
    QPainter painter(&image);
    // DestinationIn multiplies the image by the mask's alpha, so the antialiased rim of the
    // ellipse fades out smoothly.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
}

void roundImageCorners(QImage& image, int maskIndex)
{
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const CornerImageSet& set = guiStyle().cornerImages(PhotoMaskSets[maskIndex == 0 ? 0 : 1]);
    const QImage& first = set.images[0];
    const int cw = first.width();
    const int ch = first.height();
    // Without masks, or when two do not fit side by side in both directions, the corners stay
    // square; the format has changed by then all the same. The first mask's size places all four,
    // so the images of a set must be equal in size.
    if (first.isNull() || image.width() < 2 * cw || image.height() < 2 * ch) {
        return;
    }
    const QPoint origins[4] = {QPoint(0, 0), QPoint(image.width() - cw, 0), QPoint(0, image.height() - ch),
                               QPoint(image.width() - cw, image.height() - ch)};
    for (int corner = 0; corner < 4; ++corner) {
        const QImage mask = set.images[size_t(corner)].convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < mask.height(); ++y) {
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            auto* p = reinterpret_cast<QRgb*>(image.scanLine(origins[corner].y() + y)) + origins[corner].x();
            for (int x = 0; x < mask.width(); ++x) {
                // Adding 1 lets a shift replace the division by 255: alpha 255 gives 256 and keeps
                // a value, alpha 0 gives 1 and turns even 255 into 0, alpha 127 halves 200 to 100.
                // Colours and alpha shrink together, as premultiplied pixels require.
                const quint32 f = quint32(qAlpha(m[x])) + 1;
                const QRgb v = p[x];
                p[x] = qRgba(int(quint32(qRed(v)) * f >> 8), int(quint32(qGreen(v)) * f >> 8),
                             int(quint32(qBlue(v)) * f >> 8), int(quint32(qAlpha(v)) * f >> 8));
            }
        }
    }
}

QPixmap makeQrPixmap(const QString& text, int size)
{
    QByteArray svg;
    if (QrModule::instance().toSvg(text, guiStyle().metric(Metric::Spacing2), &svg) ==
        QrModule::Result::NoModule) {
        return QPixmap();
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::white);
    QSvgRenderer renderer(svg);
    // The white square is already filled, so it is what remains when the SVG cannot be loaded.
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    return pixmap;
}

QPixmap recolored(const QPixmap& pixmap, const QColor& color)
{
    QPixmap result = pixmap;
    QPainter painter(&result);
    // SourceIn takes the colour from the fill and multiplies it by the alpha already there. A
    // pixmap without transparency becomes a plain rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    painter.end();
    return result;
}

QString anonymousChatVisitId(const base::CVChatPeer* peer)
{
    if (!peer || peer->peerId().kind != base::PeerId::AnonymousChat) {
        return QString();
    }
    const base::anonymous::CVAnonymousChat* chat = peer->asAnonymousChat();
    return chat ? chat->metadataValue(QStringLiteral("visitId")) : QString();
}

void installPhotoEffects()
{
    // The functions are matched by position, so their order must follow the fields of the struct.
    base::PhotoEffects::install({&blurImage, &cutImageToCircle, &roundImageCorners});
}

} // namespace cvd::gui
