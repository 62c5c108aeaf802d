/*
 * Turns encoded image bytes into a bounded pixmap and then into sized, cropped and masked variants
 * kept per photo. A request goes from pixmap() to render(), which decodes in place or starts a
 * decode elsewhere and paints white until takeDecoded() brings the image. Pixmaps and variants are
 * counted in one shared byte total, so whatever is added must later be subtracted with the same
 * dimensions. checkMemory() compares that total with the budget and leaves the releasing to an
 * installed handler.
 */
#include "base/objects/abstractphoto.h"

#include "base/objects/photoeffects.h"
#include "base/objects/videofileprobe.h"
#include "core/applog.h"

#include <QBuffer>
#include <QCache>
#include <QFutureWatcher>
#include <QImageReader>

namespace cvd::base {

namespace {

// Changed only through addDecoded(); an addition without its matching subtraction would shift the
// total for the rest of the process.
qint64 g_decodedBytes = 0;

std::function<void()>& purgeHandler()
{
    static std::function<void()> handler;
    return handler;
}

Qt::AspectRatioMode aspectMode(uint flags)
{
    return (flags & AbstractPhoto::IgnoreAspectRatio) ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio;
}

// The size of a source once cropped and scaled for the variant of the width, height and flags.
QSize fittedSize(QSize source, int width, int height, uint flags)
{
    if (source == QSize(width, height)) {
        return source;
    }
    if (width == height && source.width() != source.height()) {
        const int side = qMin(source.width(), source.height());
        source = QSize(side, side);
    }
    const QSize scaled = source.scaled(width, height, aspectMode(flags));
    return QSize(qMax(scaled.width(), 1), qMax(scaled.height(), 1));
}

// The size within DecodedSide a side, of the same shape; a size within it, or none, as it is.
QSize boundedSize(QSize size)
{
    const int side = AbstractPhoto::DecodedSide;
    if (size.width() <= side && size.height() <= side) {
        return size;
    }
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The readers that scale well while they decode: JPEG of every kind and PNG of 8-bit colour. The
// others decode the whole picture and scale it down after, or give wrong colours.
bool scalesWhileDecoding(const QByteArray& format, QImage::Format pixels)
{
    return format == "jpeg" ||
           (format == "png" && (pixels == QImage::Format_RGB32 || pixels == QImage::Format_ARGB32));
}

QImage scaledToTheBound(QImage image)
{
    const QSize bounded = boundedSize(image.size());
    if (bounded == image.size()) {
        return image;
    }
    // Smooth scaling of a picture with a colour table loses its colours and transparency.
    if (image.colorCount() > 0) {
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    }
    // The bounded size already has the picture's shape, so the ratio is not applied a second time,
    // which could round a side differently.
    return image.scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// White placeholders by the size they are made at, the variant's size and its flags: every photo of
// that shape paints the same one until its picture is back, frame after frame.
constexpr int PlaceholdersKiB = 16 * 1024;

QCache<QString, QPixmap>& placeholders()
{
    // Costs are counted in KiB, so the cache holds up to 16 MiB of placeholders and evicts older
    // ones beyond that.
    static QCache<QString, QPixmap> cache(PlaceholdersKiB);
    return cache;
}

} // namespace

AbstractPhoto::AbstractPhoto(const FileLocation& location, int width, int height, const QByteArray& bytes)
    : m_location(location)
    , m_width(width)
    , m_height(height)
    , m_bytes(bytes)
{}

AbstractPhoto::~AbstractPhoto()
{
    // Gives this photo's pixels back to the shared total and drops a pending decode, whose
    // callback points at this object. Unlike unload(), it does not encode a pixmap that has no
    // bytes.
    unloadDecoded();
}

// The callback is discarded here; a subclass that announces its loads has to override this.
void AbstractPhoto::setLoadedCallback(std::function<void(qint64)>) {}

bool AbstractPhoto::ensureLoaded()
{
    if (m_failed) {
        return false;
    }
    if (isLoaded()) {
        return true;
    }
    return load(false, QString());
}

quint64 AbstractPhoto::variantKey(int width, int height, uint flags)
{
    // Height fills bits 0 to 23, width bits 24 to 47 and the flags start at bit 48. A 100x50
    // circle is 4 << 48 | 100 << 24 | 50. The masks keep an oversized side from spilling into the
    // neighbouring field.
    return ((quint64(quint32(width)) << 24) & 0xFFFFFFFFFFFFULL) | (quint64(quint32(height)) & 0xFFFFFF) |
           (quint64(flags) << 48);
}

QPixmap AbstractPhoto::pixmap(int width, int height, uint flags)
{
    // Zero means the photo's own side. It is resolved before the key is built, so a request for 0
    // and one for the actual size share a variant.
    if (width == 0) {
        width = m_width;
    }
    if (height == 0) {
        height = m_height;
    }
    const quint64 key = variantKey(width, height, flags);
    const auto found = m_cache.constFind(key);
    if (found != m_cache.cend() && !found->pixmap.isNull() && found->width != 0 && found->height != 0) {
        return found->pixmap;
    }
    const QPixmap result = render(width, height, flags);
    // What was rendered is only the placeholder; keeping it would add pixels to the total for a
    // picture about to be replaced.
    if (isDecoding()) {
        return result;
    }
    Variant& variant = m_cache[key];
    if (!variant.pixmap.isNull() && variant.width != 0 && variant.height != 0) {
        addDecoded(-pixelBytes(variant.width, variant.height));
    }
    variant = Variant{result, width, height};
    if (!result.isNull()) {
        // Counted by the requested size, not the pixmap's, which may be smaller when the ratio is
        // kept. unloadDecoded() subtracts by the same stored numbers, so 100x100 adds and later
        // removes 40000 bytes.
        addDecoded(pixelBytes(width, height));
    }
    return result;
}

QPixmap AbstractPhoto::circlePixmap(int diameter)
{
    const int d = diameter == 0 ? qMin(m_width, m_height) : diameter;
    return pixmap(d, d, Circle);
}

QPixmap AbstractPhoto::roundedPixmap(int width, int height, int cornerKind, bool ignoreAspectRatio)
{
    // Corner kind 0 becomes RoundedCorners (1) and kind 1 RoundedCornersSmall (2); -1 gives no
    // corners. Larger kinds would run into the bits of other effects.
    return pixmap(width, height, uint(cornerKind + 1) | (ignoreAspectRatio ? IgnoreAspectRatio : 0u));
}

// Picks a source (pixmap, fresh decode or white), then crops, scales and applies effects in that
// order, so corners and circles are cut at the final size.
QPixmap AbstractPhoto::render(int width, int height, uint flags)
{
    if (width <= 0 || height <= 0) {
        return {};
    }
    QPixmap source = m_pixmap;
    if (source.isNull() && !m_bytes.isEmpty() && !m_undecodable) {
        if (decodesAway()) {
            // One decode at a time: repeated paints while it runs fall through to the placeholder.
            // The callback holds a bare this, which is why dropping m_decoding must also cut the
            // connection.
            if (!isDecoding()) {
                m_decoding = decodeAway(m_bytes, [this](const QImage& image) { takeDecoded(image); });
            }
        } else if (const QImage decoded = decode(m_bytes); !decoded.isNull()) {
            setPixmap(QPixmap::fromImage(decoded));
            source = m_pixmap;
        }
    }
    QString placeholderKey;
    if (source.isNull()) {
        // White all over: made at the size the variant ends with, never at the announced one,
        // which may be huge.
        const QSize fitted = fittedSize(QSize(qMax(m_width, 1), qMax(m_height, 1)), width, height, flags);
        // The fitted size alone is not enough: the requested size, the flags and the value of
        // PhotoEffects::installs() also separate placeholders, so one is reused only under the
        // same effects value.
        placeholderKey = QStringLiteral("%1x%2 %3x%4 %5 %6")
                             .arg(fitted.width())
                             .arg(fitted.height())
                             .arg(width)
                             .arg(height)
                             .arg(flags)
                             .arg(PhotoEffects::installs());
        if (const QPixmap* made = placeholders().object(placeholderKey)) {
            // Returned by value, because the cache owns the object and may delete it on a later
            // insert.
            return *made;
        }
        source = QPixmap(fitted);
        source.fill(Qt::white);
    }
    if (QSize(width, height) != source.size()) {
        // A square request takes the centre of the picture: 300x200 is cut to 200x200 starting at
        // x 50, y 0.
        if (width == height && source.width() != source.height()) {
            const int side = qMin(source.width(), source.height());
            source = source.copy((source.width() - side) / 2, (source.height() - side) / 2, side, side);
        }
        source = source.scaled(width, height, aspectMode(flags), Qt::SmoothTransformation);
    }
    // The ratio flag needs no pixel work, so a variant with no other flag skips the conversion to
    // an image and back.
    if ((flags & 0xFFFF & ~uint(IgnoreAspectRatio)) != 0) {
        const PhotoEffects::Effects& effects = PhotoEffects::effects();
        QImage image = source.toImage();
        if ((flags & Blur) && effects.blur) {
            image = effects.blur(image);
        }
        // Circle wins over rounded corners, and the normal corners, passed as 0, win over the
        // small ones, passed as 1.
        if (flags & Circle) {
            if (effects.cutToCircle) {
                effects.cutToCircle(image);
            }
        } else if (flags & (RoundedCorners | RoundedCornersSmall)) {
            if (effects.roundCorners) {
                effects.roundCorners(image, (flags & RoundedCorners) ? 0 : 1);
            }
        }
        source = QPixmap::fromImage(image);
    }
    if (!placeholderKey.isEmpty()) {
        const qint64 bytes = pixelBytes(source.width(), source.height());
        // The cache takes ownership and may delete the new object at once if its cost exceeds the
        // whole limit, so the function returns its own copy. A 100x100 placeholder costs 39; the
        // minimum of 1 keeps tiny ones from counting as free.
        placeholders().insert(placeholderKey, new QPixmap(source), int(qMax<qint64>(bytes / 1024, 1)));
    }
    return source;
}

void AbstractPhoto::takeDecoded(const QImage& image)
{
    // Cleared first, so isDecoding() is already false when decoded() runs and the variants it
    // leads to are kept.
    m_decoding.reset();
    if (image.isNull()) {
        m_undecodable = true;
        return;
    }
    // The variants kept so far were placeholders.
    unloadDecoded();
    // Must follow unloadDecoded(), which would otherwise drop the new pixmap as well.
    setPixmap(QPixmap::fromImage(image));
    decoded();
}

void AbstractPhoto::unload()
{
    // A photo that has only a pixmap is encoded first, since the pixmap is about to go and
    // render() will need bytes to rebuild it.
    if (m_bytes.isEmpty() && !m_pixmap.isNull()) {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::WriteOnly);
        m_pixmap.save(&buffer, "JPG", 84);
    }
    unloadDecoded();
}

void AbstractPhoto::unloadDecoded()
{
    // A decode under way would bring back what is let go of here.
    m_decoding.reset();
    if (!m_pixmap.isNull()) {
        addDecoded(-pixelBytes(m_pixmap.width(), m_pixmap.height()));
        m_pixmap = QPixmap();
    }
    for (const Variant& variant : std::as_const(m_cache)) {
        if (!variant.pixmap.isNull() && variant.width != 0 && variant.height != 0) {
            addDecoded(-pixelBytes(variant.width, variant.height));
        }
    }
    m_cache.clear();
}

// Swaps the pixmap and its share of the total; variants rendered earlier stay in the cache.
void AbstractPhoto::setPixmap(const QPixmap& pixmap)
{
    if (!m_pixmap.isNull()) {
        addDecoded(-pixelBytes(m_pixmap.width(), m_pixmap.height()));
    }
    m_pixmap = pixmap;
    if (!m_pixmap.isNull()) {
        addDecoded(pixelBytes(m_pixmap.width(), m_pixmap.height()));
    }
}

void AbstractPhoto::setBytes(const QByteArray& bytes)
{
    m_bytes = bytes;
    // New bytes get a fresh attempt, and the decode of the old ones is dropped so that its result
    // cannot become this photo's picture.
    m_undecodable = false;
    m_decoding.reset();
}

void AbstractPhoto::setSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

const QList<QByteArray>& AbstractPhoto::receivedFormats()
{
    static const QList<QByteArray> formats{"jpeg", "png", "gif", "webp"};
    return formats;
}

QByteArray AbstractPhoto::receivedFormat(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    for (const QByteArray& format : receivedFormats()) {
        // Each probe may have moved the read position, so every reader starts from the beginning.
        buffer.seek(0);
        QImageReader reader(&buffer, format);
        // Without this the reader could settle on a format other than the one named, and the list
        // would no longer limit what is decoded.
        reader.setAutoDetectImageFormat(false);
        if (reader.canRead()) {
            return format;
        }
    }
    return {};
}

// Large pictures that scale while decoding are read straight to the bounded size; the others are
// read whole and scaled after. A 5000x4000 JPEG comes out as 2560x2048.
QImage AbstractPhoto::decode(const QByteArray& bytes)
{
    const QByteArray format = receivedFormat(bytes);
    if (format.isEmpty()) {
        log(nullptr, LogLevel::Warn, 0, "AbstractPhoto::decode() refused bytes of no received image format");
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(DecodeLimitMiB);
    const QSize size = reader.size();
    // The size comes from the reader before any pixels are decoded. An unknown size is left
    // unchanged by boundedSize() and so takes this branch too.
    if (boundedSize(size) == size || !scalesWhileDecoding(format, reader.imageFormat())) {
        return scaledToTheBound(reader.read());
    }
    // Only the scaled picture is allocated, but the decoder still reads every pixel: the whole one
    // stays within the limit.
    if (pixelBytes(size.width(), size.height()) > qint64(DecodeLimitMiB) * 1024 * 1024) {
        return {};
    }
    reader.setScaledSize(boundedSize(size));
    return reader.read();
}

AbstractPhoto::Decoding AbstractPhoto::decodeAway(const QByteArray& bytes,
                                                  std::function<void(const QImage&)> done)
{
    Decoding watcher(new QFutureWatcher<QImage>());
    QFutureWatcher<QImage>* answer = watcher.get();
    // Connected before the future is set, so that a decode finishing at once is still reported.
    // The watcher is also the receiver, which ties the callback to the watcher's lifetime.
    QObject::connect(answer, &QFutureWatcherBase::finished, answer,
                     [answer, done = std::move(done)] { done(answer->result()); });
    answer->setFuture(decodePicture(bytes));
    return watcher;
}

void AbstractPhoto::DeleteLater::operator()(QFutureWatcher<QImage>* watcher) const
{
    // A decode still waiting for the picture thread is not run: its answer would go nowhere.
    if (!watcher->isFinished()) {
        watcher->cancel();
    }
    // Dropped from its own signal too: it goes once the signal is over.
    watcher->disconnect();
    watcher->deleteLater();
}

qint64 AbstractPhoto::decodedBytes()
{
    return g_decodedBytes;
}

void AbstractPhoto::addDecoded(qint64 bytes)
{
    g_decodedBytes += bytes;
}

void AbstractPhoto::checkMemory()
{
    // The budget of 0x4800000 bytes is 72 MiB, and reaching it exactly purges nothing. Adding
    // pixels does not trigger this check, so it has to be called.
    if (g_decodedBytes > MemoryBudget && purgeHandler()) {
        purgeHandler()();
    }
}

void AbstractPhoto::setPurgeHandler(std::function<void()> handler)
{
    // Replaces the previous handler; an empty function turns purging off.
    purgeHandler() = std::move(handler);
}

} // namespace cvd::base
