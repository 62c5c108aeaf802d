#include "base/context/webpagesmanager.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvwebpagemedia.h"
#include "base/objects/mediaprobe.h"

#include "tests/base/support/cachedcontext.h"
#include "tests/base/support/manualloader.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"

#include <QTest>
#include <QThread>

#include <atomic>

using namespace cvd::base;

namespace {

tl::TL_audio voice(qint32 duration)
{
    tl::TL_audio audio;
    audio.id = 0x7000000000000abcLL;
    audio.accessHash = 31;
    audio.date = 1700000000;
    audio.duration = duration;
    audio.mimeType = "audio/ogg";
    audio.size = 4000;
    audio.dcId = 3;
    return audio;
}

tl::Ptr<tl::opengraph::TLWebPage> page(int state, qint64 id = 42)
{
    switch (state) {
    case CVWebpageMedia::Loaded: {
        auto loaded = tl::Ptr<tl::opengraph::TL_webPage>::create();
        loaded->id = id;
        loaded->title = "Title";
        loaded->url = "https://example.org/a";
        loaded->description = "About";
        loaded->image = tl::Ptr<tl::TL_photoEmpty>::create();
        return loaded;
    }
    case CVWebpageMedia::Pending: {
        auto pending = tl::Ptr<tl::opengraph::TL_webPagePending>::create();
        pending->id = id;
        pending->url = "https://example.org/p";
        return pending;
    }
    case CVWebpageMedia::Unavailable: {
        auto unavailable = tl::Ptr<tl::opengraph::TL_webPageUnavailable>::create();
        unavailable->id = id;
        unavailable->url = "https://example.org/u";
        return unavailable;
    }
    default: {
        auto empty = tl::Ptr<tl::opengraph::TL_webPageEmpty>::create();
        empty->id = id;
        return empty;
    }
    }
}

} // namespace

class TestAudioWebpage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void audioFromSchema();
    void durationFromBytes_data();
    void durationFromBytes();
    void emptyBytesAreNotCached();
    void cachedAudioIsDownloaded();
    void uncachableAudioStillLoads();
    void previewStates_data();
    void previewStates();
    void pendingThenLoaded();
    void loadedPreviewAsSchema();
    void previewAsksItsManager();
    void anUnsentUrlRequestFails();

private:
    QList<ManualLoader*> m_loaders;
    // Where the last duration probe ran.
    std::atomic<QThread*> m_probeThread = nullptr;
};

void TestAudioWebpage::init()
{
    m_probeThread = nullptr;
    FilesLoader::setFactory(
        [this](const FileLocation&, qint32, const QString& path, int kind, FilesLoader::Finished finished) {
            return std::make_unique<ManualLoader>(&m_loaders, path, kind, std::move(finished));
        });
    MediaProbe::setProbes({[this](const QByteArray& data) {
                               m_probeThread = QThread::currentThread();
                               return data == "4999 ms" ? 4999 : 0;
                           },
                           {},
                           {},
                           {}});
}

void TestAudioWebpage::cleanup()
{
    FilesLoader::setFactory({});
    MediaProbe::setProbes({});
}

void TestAudioWebpage::audioFromSchema()
{
    CachedContext context;
    tl::TL_audio object = voice(12);
    CVAudioMedia audio(object, context.model());
    QCOMPARE(audio.id(), qint64(0x7000000000000abcLL));
    QCOMPARE(audio.mimeType(), QStringLiteral("audio/ogg"));
    QCOMPARE(audio.duration(), 12);
    QCOMPARE(audio.dcId(), 3);
    QCOMPARE(audio.size(), 4000);

    const auto media = audio.toTLMessageMedia();
    const auto* back = media->asMessageMediaAudio();
    QVERIFY(back);
    QCOMPARE(back->audio->id.value, object.id.value);
    QCOMPARE(back->audio->duration.value, 12);
    QCOMPARE(back->audio->mimeType.toQString(), QStringLiteral("audio/ogg"));
    const auto input = audio.toTLInputMedia();
    QCOMPARE(input->asInputMediaAudio()->accessHash.value, 31);

    // A string without value is an empty type, not an exception.
    object.mimeType = tl::core::TLstring();
    audio.updateFromTL(object);
    QVERIFY(audio.mimeType().isEmpty());
}

void TestAudioWebpage::durationFromBytes_data()
{
    QTest::addColumn<qint32>("schemaDuration");
    QTest::addColumn<qint32>("duration");
    QTest::newRow("unknown: read from the bytes") << 0 << 4;
    QTest::newRow("known: kept") << 9 << 9;
}

void TestAudioWebpage::durationFromBytes()
{
    QFETCH(qint32, schemaDuration);
    QFETCH(qint32, duration);
    CachedContext context;
    CVAudioMedia audio(voice(schemaDuration), context.model());
    audio.download(QString());
    QCOMPARE(m_loaders.size(), 1);
    QCOMPARE(m_loaders[0]->cacheKind(), int(FilesLoader::AudioCache));
    m_loaders[0]->finish("4999 ms");
    // The bytes are read off the GUI thread.
    QTRY_COMPARE(audio.duration(), duration);
    QCOMPARE(m_probeThread != nullptr && m_probeThread != QThread::currentThread(), schemaDuration == 0);
    QVERIFY(audio.isDownloaded());
    QCOMPARE(audio.localData(), QByteArray("4999 ms"));
    QCOMPARE(context.cache.getAudio(audio.id()), QByteArray("4999 ms"));
}

void TestAudioWebpage::emptyBytesAreNotCached()
{
    CachedContext context;
    CVAudioMedia audio(voice(0), context.model());
    audio.download(QString());
    m_loaders[0]->finish(QByteArray());
    QVERIFY(!context.cache.hasAudio(audio.id()));
    QVERIFY(!audio.isDownloaded());
    QCOMPARE(audio.duration(), 0);
}

void TestAudioWebpage::cachedAudioIsDownloaded()
{
    CachedContext context;
    CVAudioMedia audio(voice(3), context.model());
    QVERIFY(!audio.isDownloaded());
    context.cache.putAudio(audio.id(), "cached");
    QVERIFY(audio.isDownloaded());
    QVERIFY(context.cache.documentPath(audio.id()).isEmpty());
    QCOMPARE(audio.localData(), QByteArray("cached"));
}

void TestAudioWebpage::uncachableAudioStillLoads()
{
    CachedContext context;
    context.blockStores();
    CVAudioMedia audio(voice(0), context.model());
    audio.download(QString());
    m_loaders[0]->finish("4999 ms");
    QVERIFY(!audio.isFailed());
    QTRY_COMPARE(audio.duration(), 4);
    QVERIFY(!audio.isDownloaded());
}

void TestAudioWebpage::previewStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("description");
    QTest::newRow("loaded") << int(CVWebpageMedia::Loaded) << "Title"
                            << "https://example.org/a"
                            << "About";
    QTest::newRow("pending") << int(CVWebpageMedia::Pending) << "Getting Link Info..."
                             << "https://example.org/p"
                             << "...";
    QTest::newRow("unavailable") << int(CVWebpageMedia::Unavailable) << "Web Page Unavailable"
                                 << "https://example.org/u"
                                 << "...";
    QTest::newRow("empty") << int(CVWebpageMedia::Empty) << "Web Page Empty"
                           << ""
                           << "...";
}

void TestAudioWebpage::previewStates()
{
    QFETCH(int, state);
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(QString, description);
    TestContext context;
    const CVWebpageMedia preview(*page(state), context.model());
    QCOMPARE(preview.state(), state);
    QCOMPARE(preview.title(), title);
    QCOMPARE(preview.url(), url);
    QCOMPARE(preview.description(), description);
    QVERIFY(!preview.hasImage());
    QCOMPARE(preview.isDownloaded(), state == CVWebpageMedia::Loaded);
    QCOMPARE(preview.toTLInputMedia()->asInputMediaWebPage()->webPageId.value, 42);
    const auto media = preview.toTLMessageMedia();
    const auto& back = media->asMessageMediaWebPage()->webPage;
    QCOMPARE(back->id.value, 42);
    QCOMPARE(CVWebpageMedia(*back, context.model()).state(), state);
}

void TestAudioWebpage::pendingThenLoaded()
{
    TestContext context;
    CVWebpageMedia preview(*page(CVWebpageMedia::Pending), context.model());
    auto loaded = page(CVWebpageMedia::Loaded).staticCast<tl::opengraph::TL_webPage>();
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = 77;
    loaded->image = photo;
    preview.updateFromTL(*loaded);
    QCOMPARE(preview.state(), int(CVWebpageMedia::Loaded));
    QCOMPARE(preview.title(), QStringLiteral("Title"));
    QVERIFY(preview.hasImage());
    QCOMPARE(preview.image(), context.model()->photo(77));

    preview.updateFromTL(*page(CVWebpageMedia::Empty));
    QVERIFY(preview.url().isEmpty());
    QVERIFY(!preview.hasImage());
}

void TestAudioWebpage::loadedPreviewAsSchema()
{
    TestContext context;
    const CVWebpageMedia preview(*page(CVWebpageMedia::Loaded), context.model());
    const auto media = preview.toTLMessageMedia();
    const auto* loaded = media->asMessageMediaWebPage()->webPage->asWebPage();
    QVERIFY(loaded);
    QVERIFY(loaded->image);
    QVERIFY(loaded->image->asPhotoEmpty());
    QCOMPARE(loaded->title.toQString(), QStringLiteral("Title"));
}

void TestAudioWebpage::previewAsksItsManager()
{
    TestContext context;
    CVWebpageMedia* preview = context.model()->addWebpage(*page(CVWebpageMedia::Pending, 5), true);
    QVERIFY(!preview->isDownloading());
    QCOMPARE(context.existingWebpagesManager(), nullptr);
    preview->download(QStringLiteral("/ignored"));
    QVERIFY(context.existingWebpagesManager() != nullptr);
    // Without a service the request is never sent: the preview is given up, not left loading.
    QVERIFY(!context.existingWebpagesManager()->isLoading(5));
    QVERIFY(!preview->isDownloading());
    QCOMPARE(preview->state(), int(CVWebpageMedia::Unavailable));
}

void TestAudioWebpage::anUnsentUrlRequestFails()
{
    struct Failures : WebpagesSubscriber
    {
        void onWebpageLoaded(const QString&, CVWebpageMedia*) override {}
        void onWebpageLoadFailed(const QString& url) override { urls.append(url); }
        void onWebpageUpdated(CVWebpageMedia*) override {}
        QStringList urls;
    } failures;
    TestContext context;
    WebpagesManager* manager = context.webpagesManager();
    manager->addSubscriber(&failures);
    manager->loadByUrl(QStringLiteral("https://example.org/x"));
    manager->loadByUrl(QStringLiteral("https://example.org/x"));
    // Each try fails on its own: nothing stays pending for the URL.
    QCOMPARE(failures.urls, QStringList(2, QStringLiteral("https://example.org/x")));
    manager->removeSubscriber(&failures);
}

QTEST_MAIN(TestAudioWebpage)

#include "tst_audiowebpage.moc"
