/*
 * Checks how photos are scaled, cached, decoded, purged and downloaded, from plain local pictures
 * up to avatar owners and organization logos. Downloads go to hand-driven loaders kept in
 * m_loaders, so a test decides when one finishes or fails. Received bytes decode on a picture
 * thread and the answer is taken in the event loop: a first paint gives a white placeholder, a
 * QTRY_ check lets the answer in, and a later paint shows the picture. Decoded bytes, effects, the
 * purge handler and the loader factory are shared by all photos, so tests put back what they
 * install, and cleanup() expects the byte count at zero.
 */
#include "base/objects/avatarowner.h"
#include "base/objects/cvorganization.h"
#include "base/objects/mediaprobe.h"
#include "base/objects/photoeffects.h"
#include "base/objects/photolocal.h"
#include "base/objects/photoremote.h"
#include "base/objects/picturethreadseam.h"
#include "base/objects/videofileprobe.h"

#include "tests/base/support/manualloader.h"
#include "tests/base/support/photodecodes.h"
#include "tests/base/support/pngbytes.h"
#include "tests/base/support/svgbytes.h"
#include "tests/support/logcapture.h"
#include "tl/generated/tl.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <vector>

using namespace cvd::base;

namespace {

// Red tells these pixmaps from the encoded pictures, which the tests expect to come back blue.
QPixmap filled(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::red);
    return pixmap;
}

QByteArray png(int width, int height)
{
    return encodedImage(width, height, "PNG");
}

// A PNG with a colour table, of the colour all over: small to hold and write at any size.
QByteArray tablePng(QSize size, QColor colour = Qt::blue, QImage::Format format = QImage::Format_Mono)
{
    QImage image(size, format);
    // Entry 0 is the asked colour with its alpha and entry 1 an unused red; filling with index 0
    // then paints the whole image. At one bit a pixel 8000 × 8000 takes 8 MB here, against 256 MB
    // at four bytes a pixel.
    image.setColorTable({colour.rgba(), qRgb(255, 0, 0)});
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A JPEG whose frame header announces the size over 1 × 1 of data.
QByteArray jpegAnnouncing(QSize size)
{
    QByteArray bytes = encodedImage(1, 1, "JPEG");
    // The frame header starts at this marker: two marker bytes, two of length and one of sample
    // precision, so the height sits at offset 5 and the width at 7, both big-endian. With no such
    // marker the result is empty.
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    if (frame < 0) {
        return {};
    }
    qToBigEndian(quint16(size.height()), bytes.data() + frame + 5);
    qToBigEndian(quint16(size.width()), bytes.data() + frame + 7);
    return bytes;
}

QColor centre(const QPixmap& pixmap)
{
    // QColor made from a pixel value drops the alpha and counts as opaque, so checks through this
    // helper compare colour alone. The pixmap must not be empty, or there is no middle pixel to
    // read.
    return QColor(pixmap.toImage().pixel(pixmap.width() / 2, pixmap.height() / 2));
}

// Stands in for a row's owner: it counts the update requests and keeps the last value passed,
// which the avatar tests expect to be the photo's file id, such as 12 for FileLocation{3, 12, 5}.
class CountingOwner : public AvatarOwner
{
public:
    void requestUpdate(quint64 value) override
    {
        ++updates;
        last = value;
    }
    int updates = 0;
    quint64 last = 0;
};

} // namespace

class TestPhotos : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void variants_data();
    void variants();
    void cachedVariant();
    void effectsAreTheInstalledOnes();
    void placeholderAtTheAskedSize_data();
    void placeholderAtTheAskedSize();
    void placeholderMadeOnce();
    void memoryBudget();
    void unloadKeepsPixmapBytes();
    void destructorReleasesMemory();
    void decodeRefusesHugeImages();
    void largePicturesDecodeAtTheBound_data();
    void largePicturesDecodeAtTheBound();
    void aLargePhotoStaysWithinTheBudget();
    void receivedFormats_data();
    void receivedFormats();
    void receivedBytesDecodeAway();
    void picturesDecodeWhileTheProbeThreadIsBusy();
    void droppedDecodesDoNotRun_data();
    void droppedDecodesDoNotRun();
    void refusedBytesDecodeOnce_data();
    void refusedBytesDecodeOnce();
    void localFile();
    void remoteLoad();
    void remoteFailures_data();
    void remoteFailures();
    void avatarNotifiesOnce();
    void avatarRepaintsOnceDecoded();
    void avatarReplacedWhileLoading();
    void avatarDestroyedWhileLoading();
    void placeholderColors_data();
    void placeholderColors();
    void organizationLogos();

private:
    // Downloads under way, in the order they were asked for. The pointers do not own: the loader
    // belongs to whoever called the factory, and it leaves the list when it finishes or fails, so
    // first() then means the next one.
    QList<ManualLoader*> m_loaders;
};

void TestPhotos::init()
{
    // The factory ignores what is asked for and keeps just the callback, so nothing touches a
    // network or disk. It captures this, which is why cleanup() has to take it out again.
    FilesLoader::setFactory(
        [this](const FileLocation&, qint32, const QString&, int, FilesLoader::Finished finished) {
            return std::make_unique<ManualLoader>(&m_loaders, std::move(finished));
        });
}

void TestPhotos::cleanup()
{
    FilesLoader::setFactory({});
    // The count spans all photos of the process. A photo that kept its pixels past its test would
    // shift the exact byte counts that later tests compare.
    QCOMPARE(AbstractPhoto::decodedBytes(), qint64(0));
}

void TestPhotos::variants_data()
{
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QSize>("result");
    // An asked size of 0 × 0 means the picture's own size.
    QTest::newRow("own size") << QSize(40, 30) << QSize(0, 0) << 0u << QSize(40, 30);
    QTest::newRow("square of a wide photo is cropped")
        << QSize(400, 200) << QSize(100, 100) << 0u << QSize(100, 100);
    // A square fitted into 100 × 50 is limited by the height and comes out 50 × 50. The next row
    // asks the same with the stretching flag and gets the full 100 × 50.
    QTest::newRow("aspect kept") << QSize(400, 400) << QSize(100, 50) << 0u << QSize(50, 50);
    QTest::newRow("stretched") << QSize(400, 400) << QSize(100, 50) << 0x10u << QSize(100, 50);
    // A negative side yields an empty pixmap, not the own size that zero stands for.
    QTest::newRow("no size") << QSize(40, 30) << QSize(-1, 10) << 0u << QSize(0, 0);
}

void TestPhotos::variants()
{
    QFETCH(QSize, own);
    QFETCH(QSize, asked);
    QFETCH(uint, flags);
    QFETCH(QSize, result);
    PhotoLocal photo(1, filled(own.width(), own.height()));
    QCOMPARE(photo.pixmap(asked.width(), asked.height(), flags).size(), result);
}

void TestPhotos::cachedVariant()
{
    PhotoLocal photo(1, filled(400, 200));
    const QPixmap first = photo.pixmap(100, 100, AbstractPhoto::RoundedCorners);
    const qint64 afterFirst = AbstractPhoto::decodedBytes();
    const QPixmap second = photo.pixmap(100, 100, AbstractPhoto::RoundedCorners);
    // Equal cache keys mean that both pixmaps share one content, so the second call returned the
    // kept variant. The unchanged byte count says the same for memory: the variant is counted
    // once.
    QCOMPARE(second.cacheKey(), first.cacheKey());
    QCOMPARE(AbstractPhoto::decodedBytes(), afterFirst);
    // Making a variant must leave the source picture whole.
    QCOMPARE(photo.pixmap(0, 0, 0).size(), QSize(400, 200));
}

// The effects are the toolkit's, installed at start-up: blur first, then the circle or one of
// the corner masks; without them a variant is the plain picture.
void TestPhotos::effectsAreTheInstalledOnes()
{
    QStringList applied;
    // The installed effects hold a reference to applied, a local of this test. They have to go
    // when it returns, also after a failed check, or a later paint would write to a dead list.
    const auto uninstall = qScopeGuard([] { PhotoEffects::install({}); });
    PhotoEffects::install({
        [&applied](const QImage& image) {
            applied.append(QStringLiteral("blur %1x%2").arg(image.width()).arg(image.height()));
            return image;
        },
        [&applied](QImage& image) {
            applied.append(QStringLiteral("circle %1x%2").arg(image.width()).arg(image.height()));
            // The filled picture is opaque and may come in a format without alpha, where a
            // transparent fill would read back as opaque. Converting first gives the alpha check
            // below something to see.
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        },
        [&applied](QImage& image, int mask) {
            applied.append(
                QStringLiteral("corners %1x%2 %3").arg(image.width()).arg(image.height()).arg(mask));
        },
    });
    PhotoLocal photo(1, filled(300, 200));
    // With size 0 the circle takes the shorter side of the picture: 300 × 200 gives 200 × 200.
    const QImage round = photo.circlePixmap(0).toImage();
    QCOMPARE(round.size(), QSize(200, 200));
    QCOMPARE(qAlpha(round.pixel(100, 100)), 0);
    photo.pixmap(60, 40, AbstractPhoto::Blur | AbstractPhoto::Circle);
    photo.pixmap(60, 40, AbstractPhoto::RoundedCorners);
    // 300 × 200 and 60 × 40 have the same proportions, so the ignore flag does not alter the size
    // here. What differs from the line above is the mask number handed to the corner effect, 1
    // instead of 0.
    photo.pixmap(60, 40, AbstractPhoto::RoundedCornersSmall | AbstractPhoto::IgnoreAspectRatio);
    QCOMPARE(applied, (QStringList{"circle 200x200", "blur 60x40", "circle 60x40", "corners 60x40 0",
                                   "corners 60x40 1"}));

    // Installing an empty set takes the effects out. The check uses a new photo, since the first
    // one already holds variants made with the effects.
    PhotoEffects::install({});
    PhotoLocal plain(1, filled(300, 200));
    const QImage untouched = plain.pixmap(60, 40, AbstractPhoto::Blur | AbstractPhoto::Circle).toImage();
    QCOMPARE(qAlpha(untouched.pixel(0, 0)), 255);
    // The list still has its five entries, so the removed effects were not called for the plain
    // photo.
    QCOMPARE(applied.size(), 5);
}

void TestPhotos::placeholderAtTheAskedSize_data()
{
    // The announced size comes with the photo and no bytes back it up. The placeholder has to take
    // its shape from it without allocating an image that large: 8000 × 8000 alone would be 256 MB.
    QTest::addColumn<QSize>("announced");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QSize>("result");
    QTest::newRow("small, from a large announcement")
        << QSize(8000, 8000) << QSize(40, 40) << 0u << QSize(40, 40);
    QTest::newRow("past what one image can hold")
        << QSize(100000000, 100000000) << QSize(40, 40) << 0u << QSize(40, 40);
    QTest::newRow("square of a wide one") << QSize(400, 200) << QSize(100, 100) << 0u << QSize(100, 100);
    QTest::newRow("stretched") << QSize(400, 400) << QSize(100, 50) << 0x10u << QSize(100, 50);
    // Fitting 90000000 × 300 to a width of 60 leaves a height of 60 × 300 / 90000000 = 0.0002,
    // which is raised to 1 so that there is still something to paint.
    QTest::newRow("aspect kept, wide") << QSize(90000000, 300) << QSize(60, 30) << 0u << QSize(60, 1);
    QTest::newRow("a circle") << QSize(100000000, 90000000) << QSize(40, 40) << 0x4u << QSize(40, 40);
}

void TestPhotos::placeholderAtTheAskedSize()
{
    QFETCH(QSize, announced);
    QFETCH(QSize, asked);
    QFETCH(uint, flags);
    QFETCH(QSize, result);
    // Nothing downloaded: the photo draws its white placeholder.
    PhotoRemote photo(FileLocation{3, 40, 5}, announced.width(), announced.height(), 100);
    const QImage image = photo.pixmap(asked.width(), asked.height(), flags).toImage();
    QCOMPARE(image.size(), result);
    QCOMPARE(QColor(image.pixel(result.width() / 2, result.height() / 2)), QColor(Qt::white));
}

// A placeholder once made is kept: painted again while the picture decodes, and by another photo of
// the same shape not yet downloaded, it is the same pixmap, counted against no photo's budget while
// the decode runs. Effects installed since make it again.
void TestPhotos::placeholderMadeOnce()
{
    // The event loop does not run in this test before the checks are done, so the answer of the
    // decode cannot be taken and the photo stays in its decoding state throughout.
    PhotoRemote decoding(FileLocation{3, 41, 5}, 800, 600, png(80, 60), [](qint64) {});
    const QPixmap first = decoding.pixmap(400, 300, AbstractPhoto::RoundedCorners);
    QVERIFY(decoding.isDecoding());
    QCOMPARE(decoding.pixmap(400, 300, AbstractPhoto::RoundedCorners).cacheKey(), first.cacheKey());
    QCOMPARE(AbstractPhoto::decodedBytes(), qint64(0));
    PhotoRemote waiting(FileLocation{3, 42, 5}, 800, 600, 100);
    QCOMPARE(waiting.pixmap(400, 300, AbstractPhoto::RoundedCorners).cacheKey(), first.cacheKey());
    // The size is part of what tells placeholders apart: 400 × 400 is made anew although photo and
    // flags are the same.
    QVERIFY(decoding.pixmap(400, 400, AbstractPhoto::RoundedCorners).cacheKey() != first.cacheKey());
    // Even installing an empty set outdates the kept placeholders, because their masks may have
    // come from the effects before.
    PhotoEffects::install({});
    PhotoRemote later(FileLocation{3, 43, 5}, 800, 600, 100);
    QVERIFY(later.pixmap(400, 300, AbstractPhoto::RoundedCorners).cacheKey() != first.cacheKey());
    waitForPhotoDecodes();
    decoding.unload();
    waiting.unload();
    later.unload();
}

void TestPhotos::memoryBudget()
{
    int purges = 0;
    AbstractPhoto::setPurgeHandler([&purges] { ++purges; });
    {
        // 4 × 3000 × 1600 × 4 bytes = 73.2 MiB of decoded pixels, above the 72 MiB budget.
        QList<std::shared_ptr<PhotoLocal>> photos;
        // Three pictures take 3 × 3000 × 1600 × 4 = 57600000 bytes, about 54.9 MiB, so the first
        // check stays under the budget and must not purge.
        for (int i = 0; i < 3; ++i) {
            photos.append(std::make_shared<PhotoLocal>(1, filled(3000, 1600)));
        }
        AbstractPhoto::checkMemory();
        QCOMPARE(purges, 0);
        photos.append(std::make_shared<PhotoLocal>(1, filled(3000, 1600)));
        QCOMPARE(AbstractPhoto::decodedBytes(), qint64(4) * 3000 * 1600 * 4);
        AbstractPhoto::checkMemory();
        QCOMPARE(purges, 1);
        // The handler here just counts and frees nothing, so it is this unload that brings the
        // total back to three pictures and keeps the next check quiet.
        photos.first()->unload();
        AbstractPhoto::checkMemory();
        QCOMPARE(purges, 1);
    }
    // The handler refers to the local counter and has to be removed before the counter goes.
    AbstractPhoto::setPurgeHandler({});
}

void TestPhotos::unloadKeepsPixmapBytes()
{
    PhotoLocal photo(1, filled(64, 48));
    // A photo made from a pixmap has no encoded bytes at first. Unloading would lose the picture
    // for good, so it leaves bytes behind in data(), from which the later paint gets its 64 × 48
    // back while the photo still counts as loaded.
    QVERIFY(photo.data().isEmpty());
    photo.pixmap(32, 24, 0);
    photo.unload();
    QCOMPARE(AbstractPhoto::decodedBytes(), qint64(0));
    QVERIFY(photo.isLoaded());
    QVERIFY(!photo.data().isEmpty());
    QCOMPARE(photo.pixmap(0, 0, 0).size(), QSize(64, 48));
}

void TestPhotos::destructorReleasesMemory()
{
    {
        PhotoLocal photo(1, filled(100, 100));
        photo.pixmap(50, 50, AbstractPhoto::Blur);
        // The source and its variant are both counted at four bytes a pixel: 40000 + 10000 =
        // 50000.
        QCOMPARE(AbstractPhoto::decodedBytes(), qint64(100 * 100 * 4 + 50 * 50 * 4));
    }
    QCOMPARE(AbstractPhoto::decodedBytes(), qint64(0));
}

void TestPhotos::decodeRefusesHugeImages()
{
    // 12000 × 12000 pixels: 576 MB decoded.
    QByteArray bytes = jpegAnnouncing(QSize(12000, 12000));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Makes sure that the altered header is read as meant. Together with the accepted format
    // below, it shows that the null result is due to the size and not to bytes that were broken in
    // some other way.
    QCOMPARE(QImageReader(&buffer).size(), QSize(12000, 12000));
    QCOMPARE(AbstractPhoto::receivedFormat(bytes), QByteArray("jpeg"));
    QVERIFY(AbstractPhoto::decode(bytes).isNull());
    // An ordinary picture still decodes, so the refusal above is not a decoder that refuses
    // everything.
    QVERIFY(!AbstractPhoto::decode(png(10, 10)).isNull());
}

// Received pictures are read only in the raster formats the service carries; the others are
// refused by their format, never handed to a decoder.
// Pictures larger than the bound decode scaled to it, keeping their shape; those within it decode
// whole, pixel for pixel as the format's reader gives them.
void TestPhotos::largePicturesDecodeAtTheBound_data()
{
    // The longer side is brought to 2560 and the other follows in proportion: 8000 × 2000 becomes
    // 2560 × 640, since 2000 × 2560 / 8000 = 640.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("decoded");
    // Not checked when invalid.
    QTest::addColumn<QColor>("colour");
    const QColor blue(Qt::blue);
    QTest::newRow("PNG of 8000 x 8000") << tablePng(QSize(8000, 8000)) << QSize(2560, 2560) << blue;
    QTest::newRow("wide PNG") << tablePng(QSize(8000, 2000)) << QSize(2560, 640) << blue;
    // The proportional side is rounded down: 1000 × 2560 / 6000 = 426.7 gives 426. The wide WebP
    // below goes from 42.7 to 42 in the same way.
    QTest::newRow("tall PNG of 256 colours")
        << tablePng(QSize(1000, 6000), blue, QImage::Format_Indexed8) << QSize(426, 2560) << blue;
    QTest::newRow("see-through PNG") << tablePng(QSize(4000, 3000), QColor(0, 0, 255, 128))
                                     << QSize(2560, 1920) << QColor(0, 0, 255, 128);
    // One line scaled down would be 0.4 pixels high; it is kept at 1, as a height of 0 would make
    // the image empty.
    QTest::newRow("a line of a PNG") << tablePng(QSize(6000, 1)) << QSize(2560, 1) << blue;
    QTest::newRow("true-colour PNG") << encodedImage(8000, 200, "PNG") << QSize(2560, 64) << blue;
    // Only the header speaks of 8000 × 8000, while the data behind it is that of a single pixel.
    // The colour is therefore left unchecked by passing an invalid one.
    QTest::newRow("JPEG of 8000 x 8000")
        << jpegAnnouncing(QSize(8000, 8000)) << QSize(2560, 2560) << QColor();
    QTest::newRow("wide JPEG") << encodedImage(8000, 300, "JPEG") << QSize(2560, 96) << blue;
    QTest::newRow("wide WebP") << encodedImage(6000, 100, "WEBP") << QSize(2560, 42) << blue;
    QTest::newRow("ordinary PNG") << png(1280, 960) << QSize(1280, 960) << blue;
    QTest::newRow("ordinary JPEG") << encodedImage(1600, 1200, "JPEG") << QSize(1600, 1200) << blue;
    // A longer side of exactly 2560 is still within the bound, so this picture is not scaled.
    QTest::newRow("PNG at the bound") << tablePng(QSize(2560, 1440)) << QSize(2560, 1440) << blue;
}

void TestPhotos::largePicturesDecodeAtTheBound()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, decoded);
    QFETCH(QColor, colour);
    const QImage image = AbstractPhoto::decode(bytes);
    QCOMPARE(image.size(), decoded);
    if (colour.isValid()) {
        const QColor shown = image.pixelColor(decoded.width() / 2, decoded.height() / 2);
        // The four channel differences are added up and may reach 6 in all, which leaves room for
        // the lossy formats and for rounding while scaling. Alpha is included, so the see-through
        // row would fail if it came back opaque.
        QVERIFY2(qAbs(shown.red() - colour.red()) + qAbs(shown.green() - colour.green()) +
                         qAbs(shown.blue() - colour.blue()) + qAbs(shown.alpha() - colour.alpha()) <=
                     6,
                 qPrintable(shown.name(QColor::HexArgb)));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // When the size in the file equals the decoded one, no scaling took place and the result must
    // match a plain read exactly. For the scaled rows there is nothing to compare.
    if (reader.size() == decoded) {
        QCOMPARE(image, reader.read());
    }
}

// A received photo of 8000 × 8000 shown in a chat holds its decoded picture at the bound and its
// variant: within the budget, so no purge follows its paint.
void TestPhotos::aLargePhotoStaysWithinTheBudget()
{
    int purges = 0;
    AbstractPhoto::setPurgeHandler([&purges] { ++purges; });
    const auto restore = qScopeGuard([] { AbstractPhoto::setPurgeHandler({}); });
    int told = 0;
    PhotoRemote photo(FileLocation{3, 84, 5}, 8000, 8000, tablePng(QSize(8000, 8000)),
                      [&told](qint64) { ++told; });
    // This paint returns the placeholder and starts the decode; without it no answer would ever
    // come for the wait below.
    photo.pixmap(400, 400, 0);
    QTRY_COMPARE(told, 1);
    QCOMPARE(centre(photo.pixmap(400, 400, 0)), QColor(Qt::blue));
    // 2560 × 2560 × 4 + 400 × 400 × 4 = 26854400 bytes, about 25.6 MiB of the 72 MiB budget. Held
    // whole, the picture would take 256000000 bytes and go over it alone. The exact sum also shows
    // that the placeholder is not counted.
    QCOMPARE(AbstractPhoto::decodedBytes(), qint64(2560 * 2560 * 4 + 400 * 400 * 4));
    AbstractPhoto::checkMemory();
    QCOMPARE(purges, 0);
    photo.unload();
}

void TestPhotos::receivedFormats_data()
{
    // An empty format marks the rows that must be refused. BMP is among them although the toolkit
    // can read it, so being readable is not enough to be accepted.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG") << png(6, 4) << QByteArray("png");
    QTest::newRow("JPEG") << encodedImage(6, 4, "JPEG") << QByteArray("jpeg");
    // The toolkit writes no GIF: a 1 × 1 one by hand.
    QTest::newRow("GIF") << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04"
                                       "\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                                       "D\x01\x00;",
                                       43)
                         << QByteArray("gif");
    QTest::newRow("WebP") << encodedImage(6, 4, "WEBP") << QByteArray("webp");
    QTest::newRow("SVG") << svgBytes() << QByteArray();
    QTest::newRow("SVGZ") << svgzBytes() << QByteArray();
    QTest::newRow("BMP") << encodedImage(6, 4, "BMP") << QByteArray();
    QTest::newRow("no picture") << QByteArray("%PDF-1.4\n") << QByteArray();
}

void TestPhotos::receivedFormats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    // A picture that could not be encoded would leave empty bytes, and a row that expects a
    // refusal would then pass without testing its format.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(AbstractPhoto::receivedFormat(bytes), format);
    QCOMPARE(AbstractPhoto::decode(bytes).isNull(), format.isEmpty());
    // Ties the list of accepted formats to what detection answers: a name that is detected is
    // listed, and the empty answer is not.
    QCOMPARE(AbstractPhoto::receivedFormats().contains(format), !format.isEmpty());
}

// A received photo paints its placeholder until its bytes, decoded on the picture thread, are back;
// one decode at a time, told as a load is. After a purge the next paint decodes it away again.
void TestPhotos::receivedBytesDecodeAway()
{
    int told = 0;
    // The callback is handed the file id of the photo's location, here 80.
    PhotoRemote photo(FileLocation{3, 80, 5}, 40, 30, png(40, 30), [&told](qint64 id) {
        QCOMPARE(id, qint64(80));
        ++told;
    });
    // The second round starts after an unload and must go exactly like the first, which shows that
    // the encoded bytes outlive the purge.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(centre(photo.pixmap(0, 0, 0)), QColor(Qt::white));
        QVERIFY(photo.isDecoding());
        // Another size asked for meanwhile gets a placeholder of its own and joins the running
        // decode. A second decode would push told past round + 1.
        QCOMPARE(centre(photo.pixmap(20, 15, 0)), QColor(Qt::white));
        QCOMPARE(AbstractPhoto::decodedBytes(), qint64(0));
        QTRY_COMPARE(told, round + 1);
        QVERIFY(!photo.isDecoding());
        const QPixmap shown = photo.pixmap(20, 15, 0);
        QCOMPARE(shown.size(), QSize(20, 15));
        QCOMPARE(centre(shown), QColor(Qt::blue));
        // The whole picture and the one variant are counted: 4800 + 1200 = 6000 bytes.
        QCOMPARE(AbstractPhoto::decodedBytes(), qint64(40 * 30 * 4 + 20 * 15 * 4));
        photo.unload();
        QCOMPARE(AbstractPhoto::decodedBytes(), qint64(0));
    }
    // A purge while the decode is under way drops it: nothing comes back unasked. The picture
    // thread takes one decode after the other, so once a later one is back the dropped one is done.
    photo.pixmap(0, 0, 0);
    photo.unload();
    QVERIFY(!photo.isDecoding());
    int later = 0;
    PhotoRemote other(FileLocation{3, 82, 5}, 10, 10, png(10, 10), [&later](qint64) { ++later; });
    other.pixmap(0, 0, 0);
    QTRY_COMPARE(later, 1);
    // Still the two answers of the rounds above: the decode dropped by the unload did not report.
    // The 400 bytes checked next belong to the other photo alone.
    QCOMPARE(told, 2);
    QCOMPARE(AbstractPhoto::decodedBytes(), qint64(10 * 10 * 4));
    other.unload();
}

// While the probe thread is held by a video's probe, received pictures decode on their own
// thread: a photo painted then shows once decoded, away from the painting thread.
void TestPhotos::picturesDecodeWhileTheProbeThreadIsBusy()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("held"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The held probe raises entered once it runs and then blocks on released. The test thus knows
    // that the probe thread is occupied and decides when it goes on.
    QSemaphore entered;
    QSemaphore released;
    MediaProbe::Probes probes;
    probes.fileAttributes = [&](const QString&) {
        entered.release();
        released.acquire();
        return VideoAttributes{};
    };
    MediaProbe::setProbes(std::move(probes));
    // Guards run in reverse order of declaration. The release guard below therefore lets the probe
    // go and waits for it first; then the probes are replaced, and the semaphores they refer to
    // are destroyed last.
    const auto restore = qScopeGuard([&] { MediaProbe::setProbes({}); });
    QFuture<VideoAttributes> held = probeVideoFile(path, 8);
    entered.acquire();
    const auto release = qScopeGuard([&] {
        released.release();
        held.waitForFinished();
    });

    int told = 0;
    PhotoRemote photo(FileLocation{3, 83, 5}, 40, 30, png(40, 30), [&told](qint64) { ++told; });
    QCOMPARE(centre(photo.pixmap(20, 15, 0)), QColor(Qt::white));
    QVERIFY(photo.isDecoding());
    QTRY_COMPARE(told, 1);
    QCOMPARE(centre(photo.pixmap(20, 15, 0)), QColor(Qt::blue));
    // This blocks for the result without running the event loop. If the decode were queued behind
    // the held probe, it would never return.
    QCOMPARE(decodePicture(png(4, 4)).result().size(), QSize(4, 4));
    // Confirms that the probe was blocked all along, without which the decodes above would prove
    // nothing.
    QVERIFY(!held.isFinished());
    photo.unload();
}

// Photos dropped while their decodes wait for the picture thread, held here: those decodes are not
// run, so an ordinary photo asked for next comes as soon as the thread is free. Each decode that runs
// over the SVG bytes logs its refusal: the count is of the decodes run.
void TestPhotos::droppedDecodesDoNotRun_data()
{
    QTest::addColumn<bool>("samePhoto");
    QTest::newRow("ten photos painted and dropped") << false;
    QTest::newRow("one photo painted and dropped ten times") << true;
}

void TestPhotos::droppedDecodesDoNotRun()
{
    QFETCH(bool, samePhoto);
    const QString refused =
        QStringLiteral("AbstractPhoto::decode() refused bytes of no received image format");
    LogCapture log;
    QSemaphore entered;
    QSemaphore released;
    // Occupies the picture thread, so the decodes asked for below can do no more than queue up.
    // Waiting on entered makes sure that the thread is taken before the first of them is asked
    // for.
    QFuture<void> held = onPictureThread([&] {
        entered.release();
        released.acquire();
    });
    entered.acquire();
    // Covers an early return on a failed check: the blocked task refers to the local semaphores
    // and has to finish before they go. It is not const, because dismiss() is called on it later.
    auto release = qScopeGuard([&] {
        released.release();
        held.waitForFinished();
    });
    std::vector<std::unique_ptr<PhotoRemote>> dropped;
    for (int i = 0; i < 10; ++i) {
        // Either a new photo in each of the ten passes or the first one used again. The vector
        // keeps them alive to the end, so it is unload() that drops the decodes here, not the
        // destructor.
        if (!samePhoto || dropped.empty()) {
            dropped.push_back(
                std::make_unique<PhotoRemote>(FileLocation{3, 90 + i, 5}, 8, 8, svgBytes(), [](qint64) {}));
        }
        PhotoRemote& photo = *dropped.back();
        photo.pixmap(0, 0, 0);
        QVERIFY(photo.isDecoding());
        photo.unload();
        QVERIFY(!photo.isDecoding());
    }
    int told = 0;
    PhotoRemote ordinary(FileLocation{3, 89, 5}, 40, 30, png(40, 30), [&told](qint64) { ++told; });
    QCOMPARE(centre(ordinary.pixmap(0, 0, 0)), QColor(Qt::white));
    // From here on the thread is freed by hand, and the guard would release the semaphore a second
    // time.
    release.dismiss();
    released.release();
    QTRY_COMPARE(told, 1);
    // Counted as soon as the ordinary photo is back, when anything queued ahead of it would have
    // run already. The second count, after waiting for the remaining decodes, catches those that
    // merely ran late.
    QCOMPARE(log.count("WARN", nullptr, refused), 0);
    waitForPhotoDecodes();
    QCOMPARE(log.count("WARN", nullptr, refused), 0);
    QCOMPARE(centre(ordinary.pixmap(0, 0, 0)), QColor(Qt::blue));
    ordinary.unload();
}

// An SVG photo from outside is refused by its format on its first paint, logged once, and never
// decoded again: the placeholder stays. A paint before the decode answers starts no second one.
void TestPhotos::refusedBytesDecodeOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("SVG") << svgBytes();
    QTest::newRow("SVGZ") << svgzBytes();
}

void TestPhotos::refusedBytesDecodeOnce()
{
    QFETCH(QByteArray, bytes);
    LogCapture log;
    int told = 0;
    PhotoRemote photo(FileLocation{3, 81, 5}, 8, 8, bytes, [&told](qint64) { ++told; });
    QCOMPARE(centre(photo.pixmap(0, 0, 0)), QColor(Qt::white));
    // The picture thread held behind the decode: it has run, its answer not yet taken, when the
    // photo paints again.
    QSemaphore entered;
    QSemaphore released;
    // Queued after the photo's decode, so once this task has entered, that decode is over. Its
    // answer still waits for the event loop, which has not run yet.
    QFuture<void> held = onPictureThread([&] {
        entered.release();
        released.acquire();
    });
    entered.acquire();
    QCOMPARE(centre(photo.pixmap(4, 4, 0)), QColor(Qt::white));
    released.release();
    held.waitForFinished();
    // The decoding state ends when the answer is taken, not when the work is done. That is what
    // kept the paint in between from starting another decode.
    QVERIFY(photo.isDecoding());
    QTRY_VERIFY(!photo.isDecoding());
    QCOMPARE(centre(photo.pixmap(0, 0, 0)), QColor(Qt::white));
    // The paint just before started nothing: a refusal is remembered, or else each repaint would
    // decode and log again.
    QVERIFY(!photo.isDecoding());
    // A refusal is not told to the callback, as there is no new picture to repaint for.
    QCOMPARE(told, 0);
    QCOMPARE(log.count("WARN", nullptr, "AbstractPhoto::decode() refused bytes of no received image format"),
             1);
}

void TestPhotos::localFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png(20, 10));
    file.close();
    PhotoLocal photo(1, path);
    // A photo given a path does not read the file until it is asked to load, and its width is
    // known from then on.
    QVERIFY(!photo.isLoaded());
    QVERIFY(photo.ensureLoaded());
    QCOMPARE(photo.width(), 20);
    PhotoLocal missing(1, dir.filePath("none.png"));
    QVERIFY(!missing.ensureLoaded());
    QVERIFY(missing.isFailed());
    // The failure sticks: asking again answers false too.
    QVERIFY(!missing.ensureLoaded());
}

void TestPhotos::remoteLoad()
{
    int called = 0;
    PhotoRemote photo(FileLocation{3, 77, 5}, 0, 0, 100, [&called](qint64 id) {
        QCOMPARE(id, qint64(77));
        ++called;
    });
    // False means not available yet, but the call has started the download. Asking again while it
    // runs must not start a second one.
    QVERIFY(!photo.ensureLoaded());
    QVERIFY(photo.isLoading());
    QCOMPARE(m_loaders.size(), 1);
    QVERIFY(!photo.ensureLoaded());
    QCOMPARE(m_loaders.size(), 1);
    m_loaders.first()->finish(png(30, 20));
    QVERIFY(m_loaders.isEmpty());
    // The size is the decoded picture's, found away from this thread before the bytes are kept.
    QVERIFY(photo.isLoading());
    QVERIFY(!photo.isLoaded());
    QVERIFY(!photo.ensureLoaded());
    QVERIFY(m_loaders.isEmpty());
    // With a size of 0 × 0 given, the photo has to decode the bytes to learn its size, and it
    // counts as loading until that answer comes through the event loop.
    QTRY_COMPARE(called, 1);
    QVERIFY(!photo.isLoading());
    QVERIFY(photo.isLoaded());
    QCOMPARE(QSize(photo.width(), photo.height()), QSize(30, 20));

    // Bytes given at construction make the photo loaded at once without a loader. They need not be
    // a picture: the size is given, so loading does not look into them.
    PhotoRemote inline_(FileLocation{3, 78, 5}, 4, 4, QByteArray("xyz"));
    QVERIFY(inline_.ensureLoaded());
    QVERIFY(m_loaders.isEmpty());
}

void TestPhotos::remoteFailures_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("failed");
    // A time-out leaves the photo unfailed, so the next ensureLoaded() asks for a new download.
    // Any row marked failed must not ask again.
    QTest::newRow("time-out retries") << "LOCAL_REQUEST_TIMEOUT" << false;
    QTest::newRow("other errors are final") << "FILE_NOT_FOUND" << true;
}

void TestPhotos::remoteFailures()
{
    QFETCH(QString, error);
    QFETCH(bool, failed);
    LogCapture log;
    // The id 0x1f is there for the log check below, which expects the location's second number in
    // hexadecimal.
    PhotoRemote photo(FileLocation{3, 0x1f, 5}, 10, 10, 100);
    photo.ensureLoaded();
    m_loaders.first()->fail(error);
    QCOMPARE(photo.isFailed(), failed);
    QVERIFY(log.contains(
        "ERROR", nullptr,
        QStringLiteral("CVRemotePhoto::onLoadFinished() location(3:0x1f) error(%1)").arg(error)));
    photo.ensureLoaded();
    QCOMPARE(m_loaders.size(), failed ? 0 : 1);

    // Undecodable bytes of a photo of unknown size fail it: not loaded, and not asked for again.
    PhotoRemote unknown(FileLocation{3, 9, 5}, 0, 0, 3);
    unknown.ensureLoaded();
    // In the time-out row the retry of the first photo is still in the list. The counts are
    // therefore compared with this one, and the loader to finish is the last, not the first.
    const qsizetype loaders = m_loaders.size();
    m_loaders.last()->finish("bad");
    QTRY_VERIFY(!unknown.isLoading());
    QVERIFY(!unknown.isLoaded());
    QVERIFY(unknown.isFailed());
    QVERIFY(!unknown.ensureLoaded());
    // Calling load() directly does not get round the failed state either.
    QVERIFY(!unknown.load(true, QString()));
    QCOMPARE(m_loaders.size(), loaders - 1);
}

void TestPhotos::avatarNotifiesOnce()
{
    CountingOwner owner;
    QVERIFY(owner.photo(64).isNull());
    auto photo = QSharedPointer<PhotoRemote>::create(FileLocation{3, 12, 5}, 10, 10, 100);
    owner.setAvatarPhoto(photo);
    // Setting a photo neither notifies nor downloads it. The first photo() call starts the
    // download and returns null until the bytes are there.
    QCOMPARE(owner.updates, 0);
    QVERIFY(owner.photo(0).isNull());
    QCOMPARE(m_loaders.size(), 1);
    m_loaders.first()->finish(png(10, 10));
    // The size was given, so no decode is needed to finish the load, and the notice comes within
    // finish() itself, without waiting for the event loop.
    QCOMPARE(owner.updates, 1);
    QCOMPARE(owner.last, quint64(12));
    QCOMPARE(owner.photo(0), photo.staticCast<AbstractPhoto>());
}

// The owner's rows paint the placeholder until the downloaded picture is decoded; the decode
// tells the owner too, also after a purge.
void TestPhotos::avatarRepaintsOnceDecoded()
{
    CountingOwner owner;
    auto photo = QSharedPointer<PhotoRemote>::create(FileLocation{3, 13, 5}, 10, 10, 100);
    owner.setAvatarPhoto(photo);
    owner.photo(0);
    m_loaders.first()->finish(png(10, 10));
    QCOMPARE(owner.updates, 1);
    for (int decodes = 1; decodes <= 2; ++decodes) {
        QCOMPARE(centre(owner.photo(0)->circlePixmap(10)), QColor(Qt::white));
        // One update came from the download and one comes from each decode, so the count is 2
        // after the first round and 3 after the second.
        QTRY_COMPARE(owner.updates, 1 + decodes);
        QCOMPARE(centre(owner.photo(0)->circlePixmap(10)), QColor(Qt::blue));
        // Throws the pixels away so that the next round has to decode again, and leaves the byte
        // count at zero after the last one.
        photo->unload();
    }
    QCOMPARE(owner.last, quint64(13));
}

void TestPhotos::avatarReplacedWhileLoading()
{
    CountingOwner owner;
    auto first = QSharedPointer<PhotoRemote>::create(FileLocation{3, 1, 5}, 10, 10, 100);
    owner.setAvatarPhoto(first);
    owner.photo(0);
    auto second = QSharedPointer<PhotoRemote>::create(FileLocation{3, 2, 5}, 10, 10, 100);
    owner.setAvatarPhoto(second);
    owner.photo(0);
    QCOMPARE(m_loaders.size(), 2);
    // The test still holds the replaced photo, so its download completes, but the owner has let go
    // of it and must not be told.
    m_loaders.first()->finish(png(10, 10));
    QCOMPARE(owner.updates, 0);
    // The finished loader has left the list, so first() is now that of the second photo.
    m_loaders.first()->finish(png(10, 10));
    QCOMPARE(owner.updates, 1);
    QCOMPARE(owner.last, quint64(2));
}

void TestPhotos::avatarDestroyedWhileLoading()
{
    auto photo = QSharedPointer<PhotoRemote>::create(FileLocation{3, 1, 5}, 10, 10, 100);
    {
        CountingOwner owner;
        owner.setAvatarPhoto(photo);
        owner.photo(0);
    }
    // The photo outlives its owner. Finishing must complete the load without calling into the
    // destroyed owner.
    m_loaders.first()->finish(png(10, 10));
    QVERIFY(photo->isLoaded());
}

// The index is |d| mod 8 of the first 8 bytes of the MD5 digest of the id's 8 little-endian bytes,
// read as a little-endian signed number; the digests were worked out apart from the code.
void TestPhotos::placeholderColors_data()
{
    // The row names carry the eight digest bytes in hexadecimal. Read with the lowest byte first,
    // a positive number leaves its first byte mod 8: for id 0 that is 0x7d = 125, and 125 mod 8 =
    // 5.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("positive");
    QTest::addColumn<int>("index");
    QTest::newRow("0: 7dea362b3fac8e00") << qint64(0) << true << 5;
    QTest::newRow("1: 33cdeccccebe8032") << qint64(1) << true << 3;
    QTest::newRow("42: e8bdc34458096e6d") << qint64(42) << true << 0;
    QTest::newRow("77: c77470074c926972") << qint64(77) << true << 7;
    // Digests whose number is negative: its absolute value counts, not the unsigned word.
    QTest::newRow("-5: e692e210482b918e") << qint64(-5) << true << 2;
    // The last byte 0xab has its top bit set, so the number is negative. The first byte 0x19
    // leaves 1, and taking the absolute value turns that into 8 − 1 = 7; the unsigned word would
    // give 1.
    QTest::newRow("123456789012: 19a3e5fab5cebaab") << qint64(123456789012) << true << 7;
    QTest::newRow("the smallest id: b64ce5221a4762a0") << std::numeric_limits<qint64>::min() << true << 2;
    // Without the sign flag the id is negated first.
    QTest::newRow("-(42): 2d8f6662f904471a") << qint64(42) << false << 5;
    QTest::newRow("-(1): c2cb56f4c5bf656f") << qint64(1) << false << 2;
}

void TestPhotos::placeholderColors()
{
    QFETCH(qint64, id);
    QFETCH(bool, positive);
    QFETCH(int, index);
    QCOMPARE(avatarColorIndex(id, positive), index);
}

void TestPhotos::organizationLogos()
{
    // Builds one entry of a logo's size list. A cached entry carries its bytes, the other kind
    // only a location. The return type is spelled out because the two branches return different
    // pointer types.
    const auto size = [](const char* type, int width, bool cached) -> tl::Ptr<tl::TLPhotoSize> {
        auto location = tl::Ptr<tl::TL_fileLocation>::create();
        location->fileId = width;
        if (cached) {
            auto s = tl::Ptr<tl::TL_photoSizeCached>::create();
            s->type = type;
            s->location = location;
            s->width = width;
            s->bytes = "data";
            return s;
        }
        auto s = tl::Ptr<tl::TL_photoSize>::create();
        s->type = type;
        s->location = location;
        s->width = width;
        return s;
    };
    auto logo = tl::Ptr<tl::TL_photo>::create();
    logo->sizes = {size("a", 64, true), size("c", 320, true), size("z", 999, true)};
    CVOrganization organization(nullptr, 3, "Org", "", "", "", false, {}, {}, logo, 3);
    // The smallest usable entry that covers the asked width is taken: 64 is too small for 100, so
    // 320 answers. For 500 none is large enough and the largest, 320, is used; the entry of type z
    // is passed over although it is 999 wide.
    QCOMPARE(organization.photo(100)->width(), 320);
    QCOMPARE(organization.photo(500)->width(), 320);
    QCOMPARE(organization.photo(32)->width(), 64);

    auto partly = tl::Ptr<tl::TL_photo>::create();
    partly->sizes = {size("a", 64, false), size("b", 160, true)};
    organization.setPhoto(partly);
    // The 64 wide entry would cover 50, but it has no bytes with it, so the cached 160 is chosen.
    QCOMPARE(organization.photo(50)->width(), 160);

    // An empty photo object takes the logo away instead of leaving the previous one in place.
    organization.setPhoto(tl::Ptr<tl::TL_photoEmpty>::create());
    QVERIFY(organization.photo(50).isNull());
}

// Pixmaps need a GUI application, which this main function creates.
QTEST_MAIN(TestPhotos)
#include "tst_photos.moc"
