#pragma once

#include "base/objects/filelocation.h"
#include "core/decodelimit.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <functional>
#include <memory>

template <typename T> class QFutureWatcher;

namespace cvd::base {

// An image the client shows: encoded bytes, the decoded pixmap, rendered variants by size and
// effects, and a failure mark. Decoded pixels of all photos count against one process-wide budget.
// A photo whose bytes were received decodes them on the picture thread: until the image is back, its
// variants are the white placeholder, not kept.
class AbstractPhoto
{
public:
    enum Effect : uint
    {
        RoundedCorners = 0x1,
        RoundedCornersSmall = 0x2,
        Circle = 0x4,
        Blur = 0x8,
        IgnoreAspectRatio = 0x10,
    };

    static constexpr qint64 MemoryBudget = 0x4800000;
    // Images that would decode to more than this many MiB are refused.
    static constexpr int DecodeLimitMiB = cvd::DecodeLimitMiB;
    // Received pictures decode with their longer side at most this many pixels: an ordinary photo
    // whole, a larger one at what a screen shows of it.
    static constexpr int DecodedSide = 2560;

    virtual ~AbstractPhoto();

    AbstractPhoto(const AbstractPhoto&) = delete;
    AbstractPhoto& operator=(const AbstractPhoto&) = delete;

    // Makes the data present if possible; answers whether it is present now.
    virtual bool load(bool localOnly, const QString& path) = 0;
    virtual void cancel() = 0;
    virtual bool isLoading() const = 0;
    virtual bool isLoaded() const = 0;
    virtual int loadedBytes() const = 0;
    virtual int totalBytes() const { return int(m_bytes.size()); }
    virtual void setLoadedCallback(std::function<void(qint64)> callback);

    // False at once for a failed photo; otherwise loaded, or what a load answers.
    bool ensureLoaded();

    QPixmap pixmap(int width, int height, uint flags);
    QPixmap circlePixmap(int diameter);
    QPixmap roundedPixmap(int width, int height, int cornerKind, bool ignoreAspectRatio);
    // Releases the decoded pixmap and the variants; the encoded bytes stay (made from them when needed).
    void unload();

    QByteArray data() const { return m_bytes; }
    const FileLocation& location() const { return m_location; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isFailed() const { return m_failed; }

    // Bytes of decoded pixels held by all photos.
    static qint64 decodedBytes();
    // Over the budget, runs the handler that releases decoded photos (the application manager's).
    static void checkMemory();
    static void setPurgeHandler(std::function<void()> handler);

    // The raster formats received pictures are read in, by the image reader's names. Bytes of any
    // other format (SVG, SVGZ, ...) are never handed to a decoder.
    static const QList<QByteArray>& receivedFormats();
    // The format of receivedFormats() the bytes hold, asking only those formats' readers; empty
    // for any other bytes.
    static QByteArray receivedFormat(const QByteArray& bytes);
    // Decodes bytes of a received format with the allocation limit, at most DecodedSide a side;
    // a null image when the bytes are of no such format (logged), broken or too large.
    static QImage decode(const QByteArray& bytes);

    // True while the bytes are being decoded on the picture thread.
    bool isDecoding() const { return m_decoding != nullptr; }

protected:
    struct DeleteLater
    {
        void operator()(QFutureWatcher<QImage>* watcher) const;
    };
    using Decoding = std::unique_ptr<QFutureWatcher<QImage>, DeleteLater>;

    AbstractPhoto(const FileLocation& location, int width, int height, const QByteArray& bytes);

    // Decodes the bytes on the picture thread; done gets the image (null when refused) on this
    // thread, unless the returned watch was dropped first.
    static Decoding decodeAway(const QByteArray& bytes, std::function<void(const QImage&)> done);
    // Whether the bytes are decoded away from the GUI thread, and decoded() follows once the
    // image is the photo's pixmap.
    virtual bool decodesAway() const { return false; }
    virtual void decoded() {}

    void setPixmap(const QPixmap& pixmap);
    void setBytes(const QByteArray& bytes);
    void setSize(int width, int height);
    void setFailed(bool failed) { m_failed = failed; }
    bool hasPixmap() const { return !m_pixmap.isNull(); }

private:
    struct Variant
    {
        QPixmap pixmap;
        int width = 0;
        int height = 0;
    };

    static quint64 variantKey(int width, int height, uint flags);
    QPixmap render(int width, int height, uint flags);
    void takeDecoded(const QImage& image);
    void unloadDecoded();
    static void addDecoded(qint64 bytes);
    static qint64 pixelBytes(int width, int height) { return qint64(width) * height * 4; }

    FileLocation m_location;
    int m_width = 0;
    int m_height = 0;
    QByteArray m_bytes;
    bool m_failed = false;
    // The bytes gave no image: not decoded again until they change.
    bool m_undecodable = false;
    Decoding m_decoding;
    QPixmap m_pixmap;
    QHash<quint64, Variant> m_cache;
};

} // namespace cvd::base
