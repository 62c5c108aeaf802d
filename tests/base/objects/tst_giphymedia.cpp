/*
 * Drives CVGiphyMedia through its download sources with hand-answered loaders and checks which
 * source is asked, in what order, and what state is left behind. A download() call starts one
 * source, and when that source fails the GIF stays failed until the next call moves on. For a
 * message GIF the path is the local GIF cache, then a rendition's URL, then the service's stored
 * file; a GIF found in the picker goes through URLs alone. Requests land in lists held by the test
 * object, where a case answers them with finish() or fail(). Failures show at once, but received
 * bytes are decoded on another thread, so success has to be waited for.
 */
#include "base/objects/cvgiphymedia.h"
#include "base/objects/giphymediaowner.h"
#include "base/objects/mediaprobe.h"
#include "base/objects/photolocal.h"
#include "core/deploymentsettings.h"

#include "tests/base/support/cachedcontext.h"
#include "tests/base/support/manualhttploader.h"
#include "tests/base/support/manualloader.h"
#include "tests/base/support/pngbytes.h"
#include "tests/support/logcapture.h"
#include "tl/generated/gif.h"
#include "tl/generated/tl.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace cvd::base;

namespace {

// A loader that answers a cache-only start from the GIF cache at once, as the file transfers do.
class GifLoader : public ManualLoader
{
public:
    GifLoader(QList<ManualLoader*>* made, const FileLocation& location, qint32 size, const QString& path,
              int kind, Finished finished, const DataCache* cache)
        : ManualLoader(made, path, kind, std::move(finished))
        , location(location)
        , expectedSize(size)
        , m_cache(cache)
    {}

    // A cache-only start is answered before start() returns, so the caller sees the outcome as
    // soon as download() comes back. A miss is reported with the LOADER_START_FAILED error. Any
    // other start is left pending until the test calls finish() or fail().
    void start(bool localOnly) override
    {
        this->localOnly = localOnly;
        if (!localOnly) {
            ManualLoader::start(false);
            return;
        }
        // An empty array counts as a miss, so an entry without bytes and an absent entry look the
        // same here.
        const QByteArray bytes = m_cache->getGiphy(cacheKey());
        if (bytes.isEmpty()) {
            fail(QStringLiteral("LOADER_START_FAILED"));
        } else {
            finish(bytes);
        }
    }

    const FileLocation location;
    const qint32 expectedSize;
    bool localOnly = false;

private:
    const DataCache* m_cache;
};

// Records the ids of tiles it is told to repaint, so a case can check that a picker GIF reported
// its change to its owner.
class TileOwner : public GiphyMediaOwner
{
public:
    void updateTile(qint64 id) override { updated.append(id); }
    QList<qint64> updated;
};

// Builds one rendition whose URLs carry the type letter, so a URL seen in a request tells which
// rendition was chosen and whether its video or GIF form was taken. The host can be changed while
// the path stays the same.
tl::Ptr<tl::TLGiphyResourceSize> rendition(const QString& type, const QString& host = "media.example")
{
    auto size = tl::Ptr<tl::TL_giphyResourceSize>::create();
    size->type = type;
    size->url = QStringLiteral("https://%1/%2.mp4").arg(host, type);
    size->gifUrl = QStringLiteral("https://%1/%2.gif").arg(host, type);
    auto file = tl::Ptr<tl::TL_fileLocation>::create();
    // The file id also encodes the type: "x" is 120 in Unicode, so its file id is 7120. The type
    // must not be empty, as its first character is read.
    file->fileId = 7000 + type.at(0).unicode();
    file->accessHash = 55;
    size->file = file;
    // Wider than 32 bits on purpose. The media object keeps a qint32, so 0x100000123 is cut to its
    // low half, 0x123, which the cases expect as the loader's size.
    size->fileSize = 0x100000123LL;
    size->width = 200;
    size->height = 100;
    return size;
}

tl::TL_messageMediaGiphy messageGif(const QStringList& types, bool sticker = false)
{
    tl::TL_messageMediaGiphy gif;
    gif.id = "gif-1";
    gif.isSticker = sticker;
    for (const QString& type : types) {
        gif.sizes.append(rendition(type));
    }
    return gif;
}

// A picker result in three renditions that carry URLs but no stored file, so once the URLs have
// failed there is nothing left to ask.
tl::gif::TL_foundGif foundGif()
{
    tl::gif::TL_foundGif gif;
    gif.id = "found-1";
    for (const char* type : {"s", "m", "x"}) {
        auto size = tl::Ptr<tl::gif::TL_foundGifSize>::create();
        size->type = type;
        size->url = QStringLiteral("https://media.example/%1.mp4").arg(QLatin1String(type));
        size->gifUrl = QStringLiteral("https://media.example/%1.gif").arg(QLatin1String(type));
        size->width = 100;
        size->height = 100;
        gif.sizes.append(size);
    }
    return gif;
}

} // namespace

// Qt Test calls init() and cleanup() around every test function, and again around every row of a
// data-driven one. A slot ending in _data supplies the rows for the slot of the same name.
class TestGiphyMedia : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void renditionSlots_data();
    void renditionSlots();
    void messageSourcesInOrder_data();
    void messageSourcesInOrder();
    void everySourceFailedStaysFailed();
    void pickerTriesFourUrls();
    void onlyHttpsIsFetched_data();
    void onlyHttpsIsFetched();
    void onlyTheServicesHostsAreAsked_data();
    void onlyTheServicesHostsAreAsked();
    void undecodableBytesStayFailed();
    void undecodableStoredFileStaysFailed();
    void bytesAreDecodedOffTheGuiThread();
    void missingRenditionFallsBack();
    void noRenditionFails();
    void sameRenditionKeepsBytes();
    void resetKeepsFailure();
    void schemaForms();

private:
    CachedContext m_context;
    // A loader is gone from this list once it has finished or failed, so an empty list means
    // nothing is pending. m_http differs: answered requests stay in it, so its size counts the
    // requests made so far in a case.
    QList<ManualLoader*> m_loaders;
    QList<QSharedPointer<ManualHttpLoader>> m_http;
    cvd::config::DeploymentSettings m_settings;
};

void TestGiphyMedia::init()
{
    m_context.clearGifs();
    m_http.clear();
    ManualLoader::cached().clear();
    // The factory captures this and passes on pointers to members of the test object, which is why
    // cleanup() takes it out again.
    FilesLoader::setFactory([this](const FileLocation& location, qint32 size, const QString& path, int kind,
                                   FilesLoader::Finished finished) {
        return std::make_unique<GifLoader>(&m_loaders, location, size, path, kind, std::move(finished),
                                           &m_context.cache);
    });
    ManualHttpLoader::install(&m_http);
    // The current settings are saved before they are replaced, so that cleanup() can put them
    // back. The copy differs in its GIF hosts alone, which must include media.example or the URLs
    // built above would be refused.
    m_settings = cvd::config::DeploymentSettings::current();
    cvd::config::DeploymentSettings service = m_settings;
    service.gifServiceHosts = {QStringLiteral("media.example")};
    cvd::config::DeploymentSettings::setCurrent(service);
}

void TestGiphyMedia::cleanup()
{
    cvd::config::DeploymentSettings::setCurrent(m_settings);
    FilesLoader::setFactory({});
    ManualHttpLoader::uninstall();
    // A case may install a probe that captures its own locals by reference, so it must not stay in
    // place for the next case.
    MediaProbe::setProbes({});
}

// Slots 0, 1 and 2 stand for small, medium and large, and a dash marks an empty one. Upper-case
// types count only when no known lower-case type is present: with "m" and "X" the X is dropped,
// giving "-m-", while the unknown "q" does not stop X from filling slot 2.
void TestGiphyMedia::renditionSlots_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("filled");
    QTest::newRow("lower case") << QStringList{"s", "m", "x"} << "smx";
    QTest::newRow("upper case only") << QStringList{"S", "M", "X"} << "SMX";
    QTest::newRow("lower case wins") << QStringList{"m", "X"} << "-m-";
    QTest::newRow("unknown lower case type") << QStringList{"q", "X"} << "--X";
    QTest::newRow("none") << QStringList{} << "---";
}

void TestGiphyMedia::renditionSlots()
{
    QFETCH(QStringList, types);
    QFETCH(QString, filled);
    const CVGiphyMedia gif(messageGif(types), m_context.model());
    QString taken;
    for (int index = 0; index < CVGiphyMedia::SlotCount; ++index) {
        const GiphyResource* resource = gif.resource(index);
        taken += resource ? resource->type : QStringLiteral("-");
    }
    QCOMPARE(taken, filled);
    if (const GiphyResource* large = gif.resource(2)) {
        QCOMPARE(large->fileSize, qint32(0x123));
        QCOMPARE(large->accessHash, 55);
    }
}

void TestGiphyMedia::messageSourcesInOrder_data()
{
    QTest::addColumn<bool>("sticker");
    QTest::addColumn<QString>("url");
    QTest::newRow("gif: video url") << false << "https://media.example/x.mp4";
    QTest::newRow("sticker: gif url") << true << "https://media.example/x.gif";
}

void TestGiphyMedia::messageSourcesInOrder()
{
    QFETCH(bool, sticker);
    QFETCH(QString, url);
    const LogCapture log;
    CVGiphyMedia gif(messageGif({"s", "m", "x"}, sticker), m_context.model());

    // The first call looks in the local cache alone. A miss leaves the GIF failed, yet logs
    // nothing, since it is the normal case for a GIF not seen before.
    gif.download(QString());
    QCOMPARE(gif.taskKind(), 0);
    QVERIFY(gif.isFailed());
    QVERIFY(m_loaders.isEmpty());
    QVERIFY(log.lines().isEmpty());

    gif.download(QString());
    QCOMPARE(m_http.size(), 1);
    QCOMPARE(m_http[0]->url(), url);
    QCOMPARE(m_http[0]->timeoutMs, 5000);
    QVERIFY(gif.isDownloading());
    QVERIFY(!gif.isFailed());
    // Two bytes received out of an announced ten; the total comes from the request, not from the
    // rendition's own file size.
    m_http[0]->progress("ab", 10);
    QCOMPARE(gif.loadedSize(), 2);
    QCOMPARE(gif.size(), 10);

    m_http[0]->finish(pngBytes());
    // The decode result comes back through the event loop, so the check has to spin it; a plain
    // QVERIFY here would run too early.
    QTRY_VERIFY(gif.isDownloaded());
    QVERIFY(gif.preview());
    QCOMPARE(gif.thumbnail()->width(), 4);
    QCOMPARE(m_context.cache.getGiphy(gif.id()), pngBytes());

    // Once cached, a new object of the same GIF finds its bytes without the network.
    CVGiphyMedia again(messageGif({"s", "m", "x"}, sticker), m_context.model());
    again.download(QString());
    QTRY_VERIFY(again.isDownloaded());
    QCOMPARE(m_http.size(), 1);
}

void TestGiphyMedia::everySourceFailedStaysFailed()
{
    const LogCapture log;
    CVGiphyMedia gif(messageGif({"s", "m", "x"}), m_context.model());
    // Two calls are needed to reach the network: the first misses the cache, the second asks for
    // the URL.
    gif.download(QString());
    gif.download(QString());
    m_http[0]->fail(QStringLiteral("Http connection timeout"));
    QVERIFY(gif.isFailed());
    QVERIFY(log.contains(
        "ERROR", nullptr,
        "giphy url download failed: https://media.example/x.mp4 , error: Http connection timeout"));

    gif.download(QString());
    QCOMPARE(m_loaders.size(), 1);
    auto* stored = static_cast<GifLoader*>(m_loaders[0]);
    // 7000 plus 120 for "x" gives 7120, so the stored file belongs to the same rendition as the
    // URL that failed.
    QCOMPARE(stored->location.fileId, 7000 + 'x');
    QCOMPARE(stored->location.accessHash, 55);
    QCOMPARE(stored->expectedSize, qint32(0x123));
    QCOMPARE(stored->cacheKey(), gif.id());
    QCOMPARE(stored->cacheKind(), int(FilesLoader::GifCache));
    QVERIFY(!stored->localOnly);
    stored->fail(QStringLiteral("FILE_NOT_FOUND"));
    QVERIFY(gif.isFailed());

    // With cache, URL and stored file used up, further calls must neither start over nor clear the
    // failure.
    for (int i = 0; i < 3; ++i) {
        gif.download(QString());
    }
    QVERIFY(gif.isFailed());
    QVERIFY(!gif.isDownloading());
    QCOMPARE(m_http.size(), 1);
    QVERIFY(m_loaders.isEmpty());
}

void TestGiphyMedia::pickerTriesFourUrls()
{
    TileOwner owner;
    CVGiphyMedia gif(foundGif(), false, &owner, m_context.model());
    // A picker GIF starts from the medium rendition, whereas a message GIF prefers the large one.
    QCOMPARE(gif.selectedIndex(), 1);
    QCOMPARE(gif.id(), CVGiphyMedia::idFromString("found-1"));
    // Both video URLs come before either GIF URL, and within each form medium comes before large.
    const QStringList expected{"https://media.example/m.mp4", "https://media.example/x.mp4",
                               "https://media.example/m.gif", "https://media.example/x.gif"};
    for (int i = 0; i < expected.size(); ++i) {
        gif.download(QString());
        // The very first call already makes a request, so unlike a message GIF there is no cache
        // lookup ahead of the URLs. Picker requests also get a longer timeout, 8000 ms against
        // 5000.
        QCOMPARE(m_http.size(), i + 1);
        QCOMPARE(m_http[i]->url(), expected[i]);
        QCOMPARE(m_http[i]->timeoutMs, 8000);
        m_http[i]->fail(QStringLiteral("refused"));
    }
    gif.download(QString());
    gif.download(QString());
    QCOMPARE(m_http.size(), expected.size());
    QVERIFY(gif.isFailed());
    // The picker's tile is repainted; no message refresh is asked for.
    QVERIFY(owner.updated.contains(gif.id()));
    QVERIFY(m_context.cache.getGiphy(gif.id()).isEmpty());
}

void TestGiphyMedia::onlyHttpsIsFetched_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("http") << "http://media.example/x.mp4";
    QTest::newRow("ftp") << "ftp://media.example/x.mp4";
    QTest::newRow("no scheme") << "media.example/x.mp4";
}

void TestGiphyMedia::onlyHttpsIsFetched()
{
    QFETCH(QString, url);
    tl::TL_messageMediaGiphy object = messageGif({"x"});
    // The list holds base-class pointers; the downcast is valid because rendition() creates this
    // concrete type.
    static_cast<tl::TL_giphyResourceSize*>(object.sizes[0].data())->url = url;
    CVGiphyMedia gif(object, m_context.model());
    gif.download(QString());
    gif.download(QString());
    // The refusal happens before a request object is made, and it counts as a failed source like
    // any other.
    QVERIFY(m_http.isEmpty());
    QVERIFY(gif.isFailed());
    // The next source is still tried.
    gif.download(QString());
    QCOMPARE(m_loaders.size(), 1);
}

// The whole host name is compared, ignoring case and port. A name that merely begins with the
// allowed one, or holds it in the user part or the path, is another host.
void TestGiphyMedia::onlyTheServicesHostsAreAsked_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("asked");
    QTest::newRow("the service's host") << "https://media.example/x.mp4" << true;
    QTest::newRow("its name in capitals") << "https://MEDIA.Example/x.mp4" << true;
    QTest::newRow("another port") << "https://media.example:8443/x.mp4" << true;
    QTest::newRow("another host") << "https://tracker.example/x.mp4" << false;
    QTest::newRow("a name below it") << "https://media.example.tracker.example/x.mp4" << false;
    QTest::newRow("its name as the user") << "https://media.example@tracker.example/x.mp4" << false;
    QTest::newRow("its name in the path") << "https://tracker.example/media.example/x.mp4" << false;
}

void TestGiphyMedia::onlyTheServicesHostsAreAsked()
{
    QFETCH(QString, url);
    QFETCH(bool, asked);
    tl::TL_messageMediaGiphy object = messageGif({"x"});
    static_cast<tl::TL_giphyResourceSize*>(object.sizes[0].data())->url = url;
    CVGiphyMedia gif(object, m_context.model());
    gif.download(QString());
    gif.download(QString());
    QCOMPARE(m_http.size(), asked ? 1 : 0);
    if (!asked) {
        // The service's own file is asked for next.
        QVERIFY(gif.isFailed());
        gif.download(QString());
        QCOMPARE(m_loaders.size(), 1);
        QCOMPARE(static_cast<GifLoader*>(m_loaders[0])->location.fileId, 7000 + 'x');
    }
}

void TestGiphyMedia::undecodableBytesStayFailed()
{
    const LogCapture log;
    CVGiphyMedia gif(messageGif({"x"}), m_context.model());
    gif.download(QString());
    gif.download(QString());
    m_http[0]->finish("not an image");
    // The bytes arrived without a network error, so the failure appears only after the decode has
    // been tried. Nothing may be cached then, or the bad bytes would be found again by the next
    // lookup.
    QTRY_VERIFY(gif.isFailed());
    QVERIFY(!gif.isDownloaded());
    QVERIFY(!gif.preview());
    QVERIFY(m_context.cache.getGiphy(gif.id()).isEmpty());
    QVERIFY(log.contains("WARN", nullptr,
                         "CVGiphyMedia::onLoaded() getting gif video attributes is failed ( url: "
                         "https://media.example/x.mp4 )"));
}

void TestGiphyMedia::undecodableStoredFileStaysFailed()
{
    CVGiphyMedia gif(messageGif({"x"}), m_context.model());
    gif.download(QString());
    gif.download(QString());
    m_http[0]->fail(QStringLiteral("refused"));
    gif.download(QString());
    // The stored file arrives in the GIF cache, but its bytes are no picture.
    m_context.cache.putGiphy(gif.id(), "garbage");
    m_loaders[0]->finish("garbage");
    QTRY_VERIFY(gif.isFailed());
    QVERIFY(!gif.isDownloaded());

    m_context.cache.putGiphy(gif.id(), pngBytes());
    CVGiphyMedia good(messageGif({"x"}), m_context.model());
    // A new object with the same id succeeds from its first call, the cache lookup, because the
    // entry now holds a real picture.
    good.download(QString());
    QTRY_VERIFY(good.isDownloaded());
}

void TestGiphyMedia::bytesAreDecodedOffTheGuiThread()
{
    // The probe holds the bytes until the test lets them go.
    QSemaphore entered;
    QSemaphore proceed;
    // Written on the decoding thread and read on the GUI thread. It is set before entered is
    // released, so its value is in place once the test has acquired that semaphore.
    std::atomic<QThread*> probeThread = nullptr;
    MediaProbe::setProbes({{},
                           [&](const QByteArray&) {
                               probeThread = QThread::currentThread();
                               entered.release();
                               // The wait is bounded, so a check that fails before proceed is
                               // released cannot hold the decoding thread forever.
                               proceed.tryAcquire(1, 5000);
                               VideoAttributes attributes;
                               // Six pixels wide, while the picture in pngBytes() is four, so the
                               // width checked at the end proves that the preview came from this
                               // probe.
                               attributes.firstFrame = QImage(6, 4, QImage::Format_RGB32);
                               attributes.width = 6;
                               attributes.height = 4;
                               return attributes;
                           },
                           {},
                           {}});
    CVGiphyMedia gif(messageGif({"x"}), m_context.model());
    gif.download(QString());
    gif.download(QString());
    m_http[0]->finish(pngBytes());
    QVERIFY(entered.tryAcquire(1, 5000));
    // While the bytes are read the GUI thread goes on, the GIF still downloading; they are stored
    // once they decode.
    QVERIFY(probeThread != QThread::currentThread());
    QVERIFY(gif.isDownloading());
    QVERIFY(!gif.isDownloaded());
    QVERIFY(!gif.preview());
    QVERIFY(m_context.cache.getGiphy(gif.id()).isEmpty());
    proceed.release();
    QTRY_VERIFY(gif.isDownloaded());
    QVERIFY(!gif.isDownloading());
    QVERIFY(gif.preview());
    QCOMPARE(gif.thumbnail()->width(), 6);
    QCOMPARE(m_context.cache.getGiphy(gif.id()), pngBytes());
}

void TestGiphyMedia::missingRenditionFallsBack()
{
    CVGiphyMedia gif(messageGif({"s", "m"}), m_context.model());
    gif.download(QString());
    // The large slot is empty, so the choice falls to medium, and this is settled by the cache
    // step, before any URL is asked.
    QCOMPARE(gif.selectedIndex(), 1);
    gif.download(QString());
    QCOMPARE(m_http.size(), 1);
    QCOMPARE(m_http[0]->url(), QStringLiteral("https://media.example/m.mp4"));
    m_http[0]->finish(pngBytes());
    QTRY_VERIFY(gif.isDownloaded());
    QCOMPARE(gif.selectedResource()->type, QStringLiteral("m"));
}

void TestGiphyMedia::noRenditionFails()
{
    CVGiphyMedia gif(messageGif({}), m_context.model());
    // With no rendition to choose, the first call fails without creating even a cache loader.
    gif.download(QString());
    QVERIFY(gif.isFailed());
    QVERIFY(!gif.selectedResource());
    QVERIFY(gif.localData().isEmpty());
    QVERIFY(m_loaders.isEmpty());
    QVERIFY(m_http.isEmpty());
}

void TestGiphyMedia::sameRenditionKeepsBytes()
{
    CVGiphyMedia gif(messageGif({"x"}), m_context.model());
    gif.download(QString());
    gif.download(QString());
    m_http[0]->finish(pngBytes());
    QTRY_VERIFY(gif.isDownloaded());

    // The same path on another host and the same size: the bytes are kept.
    tl::TL_messageMediaGiphy moved = messageGif({});
    moved.sizes.append(rendition("x", "cdn.example"));
    // Both URLs have the path /x.mp4 and both sizes are 200 by 100, so the update is taken as the
    // same rendition and the downloaded state survives.
    gif.updateFromTL(moved);
    QVERIFY(gif.isDownloaded());

    tl::TL_messageMediaGiphy resized = messageGif({"x"});
    // The path is unchanged and only the width goes from 200 to 400, which is enough to make it a
    // different rendition and drop the bytes.
    static_cast<tl::TL_giphyResourceSize*>(resized.sizes[0].data())->width = 400;
    gif.updateFromTL(resized);
    QVERIFY(!gif.isDownloaded());
}

void TestGiphyMedia::resetKeepsFailure()
{
    CVGiphyMedia gif(messageGif({"x"}), m_context.model());
    gif.download(QString());
    gif.download(QString());
    m_http[0]->finish(pngBytes());
    QTRY_VERIFY(gif.isDownloaded());
    gif.reset();
    QVERIFY(!gif.isDownloaded());
    QVERIFY(!gif.preview());
    QVERIFY(gif.tasks().isEmpty());

    CVGiphyMedia failed(messageGif({"x"}), m_context.model());
    // The first GIF stored its picture under the same id; without clearing it, the cache lookup
    // below would succeed and there would be no failure to keep.
    m_context.clearGifs();
    failed.download(QString());
    QVERIFY(failed.isFailed());
    failed.reset();
    QVERIFY(failed.isFailed());
    failed.download(QString());
    // The one request counted here is the first GIF's. After a failed lookup, reset() keeps the
    // failure, and the following download() adds no request.
    QVERIFY(m_http.size() == 1);
}

void TestGiphyMedia::schemaForms()
{
    const CVGiphyMedia empty(messageGif({}), m_context.model());
    QVERIFY(empty.toTLMessageMedia()->asMessageMediaEmpty());

    tl::TL_messageMediaGiphy noId = messageGif({"x"});
    noId.id = "";
    QVERIFY(CVGiphyMedia(noId, m_context.model()).toTLInputMedia().isNull());

    const CVGiphyMedia sticker(messageGif({"s", "x"}, true), m_context.model());
    const auto input = sticker.toTLInputMedia();
    QCOMPARE(input->asInputMediaGiphy()->id.toQString(), QStringLiteral("gif-1"));
    QVERIFY(input->asInputMediaGiphy()->isSticker.value);
    const auto media = sticker.toTLMessageMedia();
    // Two sizes go out because just the small and large slots are filled; the empty medium slot is
    // left out.
    QCOMPARE(media->asMessageMediaGiphy()->sizes.size(), 2);

    TileOwner owner;
    const CVGiphyMedia copy(sticker, &owner, m_context.model());
    QCOMPARE(copy.idString(), QStringLiteral("gif-1"));
    QVERIFY(copy.isSticker());
    // A copy made for an owner starts at the medium index as a picker GIF does, even though this
    // sticker has no medium rendition.
    QCOMPARE(copy.selectedIndex(), 1);
    QCOMPARE(copy.id(), sticker.id());
    QVERIFY(copy.resource(2));
}

// Supplies the application object whose event loop the waiting checks rely on. The moc file is
// included below because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_MAIN(TestGiphyMedia)

#include "tst_giphymedia.moc"
