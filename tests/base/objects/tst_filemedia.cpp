/*
 * Tests document media from the schema object to the finished file: which class is made, what is
 * read from and written back to the schema, how downloads run and what is probed from the file
 * afterwards. init() installs a factory whose ManualLoader objects put themselves in m_loaders,
 * and the tests drive them by hand with progress(), finish() and fail(). Results are read from the
 * media, from a MediaMember that records notifications, and from captured log lines. The probing
 * tests replace MediaProbe's functions and wait with QTRY_COMPARE, as the answer comes from
 * another thread.
 */
#include "base/files/datacache.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvdocumentmediaaudio.h"
#include "base/objects/cvdocumentmediavideo.h"
#include "base/objects/downloadname.h"
#include "base/objects/mediaprobe.h"
#include "base/objects/photoremote.h"

#include "tests/base/support/cachedcontext.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/manualloader.h"
#include "tests/support/logcapture.h"
#include "tl/generated/tl.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace cvd::base;

namespace {

// Records the context's notices about file media. A pointer is appended per call, so comparing a
// list with one entry also catches a notice sent twice. The media are not owned; the pointers
// serve for identity alone.
class MediaMember : public ContextMember
{
public:
    using ContextMember::ContextMember;
    void onFileMediaLoaded(CVFileMedia* media) override { loaded.append(media); }
    void onFileMediaLoadFailed(CVFileMedia* media) override { failed.append(media); }
    QList<CVFileMedia*> loaded;
    QList<CVFileMedia*> failed;
};

// Where downloadsFolder() makes its folder, without making it.
QString plainDownloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/Corvani");
}

// Wraps a name in the schema attribute that carries it, since a document has no name field of its
// own here.
tl::Ptr<tl::TLDocumentAttribute> fileName(const QString& name)
{
    auto attribute = tl::Ptr<tl::TL_documentAttributeFilename>::create();
    attribute->fileName = name;
    return attribute;
}

// The 90x50 thumbnail "s" stored in file 9001.
tl::Ptr<tl::TL_photoSize> smallThumb()
{
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    location->fileId = 9001;
    auto thumb = tl::Ptr<tl::TL_photoSize>::create();
    thumb->type = "s";
    thumb->location = location;
    thumb->width = 90;
    thumb->height = 50;
    return thumb;
}

// The common starting point of the tests, which then change or append what they need. Its
// thumbnail is the empty kind, so media made from it has none, and the negative access hash shows
// whether the sign survives conversion.
tl::TL_document document(const QString& mime, const QString& name = QString())
{
    tl::TL_document object;
    object.id = 501;
    object.accessHash = -77;
    object.date = 1700000000;
    object.mimeType = mime;
    object.size = 2048;
    object.dcId = 2;
    auto thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    thumb->type = "s";
    object.thumb = thumb;
    // An empty name adds no attribute at all, which is how the tests describe a document sent
    // without a name.
    if (!name.isEmpty()) {
        object.attributes.append(fileName(name));
    }
    object.doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
    return object;
}

} // namespace

// QTest runs init() and cleanup() around every test function, and around every row of a
// table-driven one, so each row starts with a fresh factory and an empty download folder.
class TestFileMedia : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void classByMimeType_data();
    void classByMimeType();
    void classByAttributes_data();
    void classByAttributes();
    void fromSchema();
    void laterUpdateKeepsAttributes();
    void documentTypes_data();
    void documentTypes();
    void asSchema();
    void typeNames_data();
    void typeNames();
    void downloadOnce();
    void downloadToPath();
    void cancelLeavesIdle();
    void cacheHitCompletesAtOnce();
    void failedDownload();
    void downloadWithoutLoaderFails();
    void defaultDownloadNames();
    void senderNameStaysInFolder();
    void neverDownloadsIntoTheHomeFolder();
    void loadedSizeWhileUploading();
    void audioDurationFromFile();
    void videoAttributesFromFile_data();
    void videoAttributesFromFile();
    void videoProbeLeavesTheGuiThreadFree();

private:
    // Holds plain addresses; the loaders themselves are handed on in a unique_ptr. A loader leaves
    // the list when it finishes or is cancelled, so tests read what they need from it first.
    // Neither init() nor cleanup() clears the list: a loader still running at the end of a test
    // has to leave it when its media is destroyed, or first() in the next test would find a stale
    // one.
    QList<ManualLoader*> m_loaders;
};

void TestFileMedia::init()
{
    // Non-empty cached bytes make a download complete at once, so leftovers from another test
    // would keep its loaders out of m_loaders.
    ManualLoader::cached().clear();
    FilesLoader::setFactory(
        [this](const FileLocation&, qint32, const QString& path, int kind, FilesLoader::Finished finished) {
            // The loader gets the list's address to enter itself there. The callback is moved in,
            // as the loader is the one that will report the end of the download.
            return std::make_unique<ManualLoader>(&m_loaders, path, kind, std::move(finished));
        });
}

void TestFileMedia::cleanup()
{
    // The factory captures this, so it is taken out again before the test object goes.
    FilesLoader::setFactory({});
    ManualLoader::cached().clear();
    // Two removals because the path may hold either kind of entry: a plain file after
    // neverDownloadsIntoTheHomeFolder(), a folder after other tests. Files left behind would
    // change the numbers expected by defaultDownloadNames().
    QFile::remove(plainDownloadsFolder());
    QDir(plainDownloadsFolder()).removeRecursively();
}

// The leading "image/", "video/" and "audio/" match in any case, but the two whole types with a
// class of their own, image/gif and application/ogg, match exactly. So Image/GIF misses the GIF
// test and falls through to Image, and application/OGG ends as Other.
void TestFileMedia::classByMimeType_data()
{
    QTest::addColumn<QString>("mime");
    QTest::addColumn<int>("kind");
    QTest::newRow("IMAGE/PNG") << "IMAGE/PNG" << int(CVDocumentMedia::Image);
    QTest::newRow("image/gif") << "image/gif" << int(CVDocumentMedia::Video);
    QTest::newRow("Image/GIF (the GIF test is exact)") << "Image/GIF" << int(CVDocumentMedia::Image);
    QTest::newRow("application/ogg") << "application/ogg" << int(CVDocumentMedia::Audio);
    QTest::newRow("application/OGG") << "application/OGG" << int(CVDocumentMedia::Other);
    QTest::newRow("VIDEO/MP4") << "VIDEO/MP4" << int(CVDocumentMedia::Video);
    QTest::newRow("audio/mpeg") << "audio/mpeg" << int(CVDocumentMedia::Audio);
    QTest::newRow("application/pdf") << "application/pdf" << int(CVDocumentMedia::Other);
    QTest::newRow("empty") << "" << int(CVDocumentMedia::Other);
}

void TestFileMedia::classByMimeType()
{
    QFETCH(QString, mime);
    QFETCH(int, kind);
    CachedContext context;
    const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(document(mime), context.model()));
    QCOMPARE(media->kind(), kind);
    // The type is kept as it was sent; ignoring case affects the choice of class, not the stored
    // text.
    QCOMPARE(media->mimeType(), mime);
}

// The attribute outranks the MIME type: video/x-msvideo with an audio attribute becomes Audio. An
// empty attribute column adds neither, which leaves the MIME type to decide.
void TestFileMedia::classByAttributes_data()
{
    QTest::addColumn<QString>("mime");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("kind");
    QTest::newRow("a song in AVI") << "video/x-msvideo"
                                   << "audio" << int(CVDocumentMedia::Audio);
    QTest::newRow("a song of no known type") << "application/octet-stream"
                                             << "audio" << int(CVDocumentMedia::Audio);
    QTest::newRow("a video in MXF") << "application/mxf"
                                    << "video" << int(CVDocumentMedia::Video);
    QTest::newRow("a song in MP4") << "audio/mp4"
                                   << "audio" << int(CVDocumentMedia::Audio);
    QTest::newRow("a video in MP4") << "video/mp4"
                                    << "video" << int(CVDocumentMedia::Video);
    QTest::newRow("an archive") << "application/x-tar"
                                << "" << int(CVDocumentMedia::Other);
}

void TestFileMedia::classByAttributes()
{
    QFETCH(QString, mime);
    QFETCH(QString, attribute);
    QFETCH(int, kind);
    CachedContext context;
    // The name attribute comes first in the list, so the audio or video attribute has to be found
    // behind it.
    tl::TL_document object = document(mime, "file");
    if (attribute == QLatin1String("audio")) {
        auto audio = tl::Ptr<tl::TL_documentAttributeAudio>::create();
        audio->duration = 3;
        object.attributes.append(audio);
    } else if (attribute == QLatin1String("video")) {
        auto video = tl::Ptr<tl::TL_documentAttributeVideo>::create();
        video->duration = 3;
        video->w = 64;
        video->h = 48;
        object.attributes.append(video);
    }
    const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(object, context.model()));
    QCOMPARE(media->kind(), kind);
    QCOMPARE(media->mimeType(), mime);
}

void TestFileMedia::fromSchema()
{
    CachedContext context;
    tl::TL_document object = document("video/mp4", "clip.mp4");
    auto video = tl::Ptr<tl::TL_documentAttributeVideo>::create();
    video->duration = 20;
    video->w = 1280;
    video->h = 720;
    object.attributes.append(video);
    // The animated mark comes on top of the video attribute; it sets a flag and must not change
    // the class or the size read before it.
    object.attributes.append(tl::Ptr<tl::TL_documentAttributeAnimated>::create());
    object.thumb = smallThumb();
    const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(object, context.model()));
    // The cast is unchecked and relies on video/mp4 with a video attribute giving the video class,
    // which classByAttributes() covers.
    auto* v = static_cast<CVDocumentMediaVideo*>(media.get());
    QCOMPARE(v->id(), 501);
    QCOMPARE(v->accessHash(), -77);
    QCOMPARE(v->date(), 1700000000);
    QCOMPARE(v->size(), 2048);
    QCOMPARE(v->dcId(), 2);
    QCOMPARE(v->fileName(), QStringLiteral("clip.mp4"));
    QVERIFY(v->isAnimated());
    QCOMPARE(v->duration(), 20);
    QCOMPARE(v->width(), 1280);
    QCOMPARE(v->height(), 720);
    QVERIFY(v->thumbnail());
    // The thumbnail's file id counts as a file of this document; 9002 belongs to nothing here and
    // shows that the ids are really compared.
    QVERIFY(v->hasPhotoFile(9001));
    QVERIFY(!v->hasPhotoFile(9002));
    QVERIFY(v->isMediaData());
}

void TestFileMedia::laterUpdateKeepsAttributes()
{
    CachedContext context;
    tl::TL_document first = document("audio/ogg", "talk.ogg");
    auto audio = tl::Ptr<tl::TL_documentAttributeAudio>::create();
    audio->duration = 61;
    first.attributes.append(audio);
    auto preview = tl::Ptr<tl::TL_documentAttributeTextPreview>::create();
    preview->text = "hello";
    first.attributes.append(preview);
    const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(first, context.model()));
    auto* a = static_cast<CVDocumentMediaAudio*>(media.get());
    QCOMPARE(a->duration(), 61);

    // Same id, but no name, no preview and no audio attribute. What the update carries replaces
    // the old value, as with the size, and what it leaves out stays as it was.
    tl::TL_document later = document("audio/ogg");
    later.size = 4096;
    a->updateFromTL(later);
    QCOMPARE(a->size(), 4096);
    QCOMPARE(a->fileName(), QStringLiteral("talk.ogg"));
    QCOMPARE(a->textPreview(), QStringLiteral("hello"));
    QCOMPARE(a->duration(), 61);
    QVERIFY(a->thumbnail().isNull());
}

// The five schema types map to the numbers 0 to 4. Each pointer is converted to the base type
// first, because a QTest row must hold exactly the type its column was declared with.
void TestFileMedia::documentTypes_data()
{
    QTest::addColumn<tl::Ptr<tl::TLDocumentType>>("type");
    QTest::addColumn<qint32>("expected");
    QTest::newRow("minutes") << tl::Ptr<tl::TLDocumentType>(
                                    tl::Ptr<tl::TL_documentTypeMeetingMinutes>::create())
                             << qint32(0);
    QTest::newRow("presentation") << tl::Ptr<tl::TLDocumentType>(
                                         tl::Ptr<tl::TL_documentTypeMeetingPresentation>::create())
                                  << qint32(1);
    QTest::newRow("report") << tl::Ptr<tl::TLDocumentType>(
                                   tl::Ptr<tl::TL_documentTypeMeetingReport>::create())
                            << qint32(2);
    QTest::newRow("KPI") << tl::Ptr<tl::TLDocumentType>(tl::Ptr<tl::TL_documentTypeMeetingKPI>::create())
                         << qint32(3);
    QTest::newRow("file") << tl::Ptr<tl::TLDocumentType>(tl::Ptr<tl::TL_documentTypeFile>::create())
                          << qint32(4);
}

void TestFileMedia::documentTypes()
{
    QFETCH(tl::Ptr<tl::TLDocumentType>, type);
    QFETCH(qint32, expected);
    CachedContext context;
    tl::TL_document object = document("application/pdf", "minutes.pdf");
    object.doctype = type;
    const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(object, context.model()));
    QCOMPARE(media->documentType(), expected);
    // The schema form carries the same type back.
    const auto message = media->toTLMessageMedia();
    // asDocument() gives a plain pointer into the object that message holds, so message has to
    // stay in scope while doc is used.
    const auto* doc = message->asMessageMediaDocument()->document->asDocument();
    QCOMPARE(doc->doctype->typeId(), type->typeId());
}

void TestFileMedia::asSchema()
{
    CachedContext context;
    tl::TL_document object = document("application/zip");
    // Goes in but is not expected back: the attribute list written below is empty, as the animated
    // mark is not carried over.
    object.attributes.append(tl::Ptr<tl::TL_documentAttributeAnimated>::create());
    const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(object, context.model()));

    const auto input = media->toTLInputMedia();
    QCOMPARE(input->asInputMediaDocument()->id.value, 501);
    QCOMPARE(input->asInputMediaDocument()->accessHash.value, -77);

    const auto message = media->toTLMessageMedia();
    const auto* doc = message->asMessageMediaDocument()->document->asDocument();
    QCOMPARE(doc->id.value, 501);
    QCOMPARE(doc->accessHash.value, -77);
    QCOMPARE(doc->date.value, 1700000000);
    QCOMPARE(doc->mimeType.toQString(), QStringLiteral("application/zip"));
    QCOMPARE(doc->size.value, 2048);
    QCOMPARE(doc->dcId.value, 2);
    // The thumbnail came in as the empty kind with type "s"; it goes out as the empty kind again,
    // but with the type "full".
    QCOMPARE(doc->thumb->asPhotoSizeEmpty()->type.toQString(), QStringLiteral("full"));
    QVERIFY(doc->attributes.isEmpty());

    // With a name the written list holds exactly that one attribute, so a reader of the schema
    // form can get the name back.
    const std::unique_ptr<CVDocumentMedia> named(
        CVDocumentMedia::create(document("application/zip", "a.zip"), context.model()));
    const auto namedMessage = named->toTLMessageMedia();
    const auto& attributes = namedMessage->asMessageMediaDocument()->document->asDocument()->attributes;
    QCOMPARE(attributes.size(), 1);
    QCOMPARE(attributes.at(0)->asDocumentAttributeFilename()->fileName.toQString(), QStringLiteral("a.zip"));
}

// The file name wins when there is one. Without it the text depends on the class, and an image
// gets the same plain "Document" as other files.
void TestFileMedia::typeNames_data()
{
    QTest::addColumn<QString>("mime");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("video with name") << "video/mp4"
                                     << "clip.mp4"
                                     << "clip.mp4";
    QTest::newRow("video") << "video/mp4"
                           << ""
                           << "Video document";
    QTest::newRow("audio") << "audio/mpeg"
                           << ""
                           << "Audio document";
    QTest::newRow("image") << "image/png"
                           << ""
                           << "Document";
    QTest::newRow("other") << "text/plain"
                           << ""
                           << "Document";
    QTest::newRow("other with name") << "text/plain"
                                     << "notes.txt"
                                     << "notes.txt";
    // A name that would read backwards or hide a part shows those characters as "_".
    QTest::newRow("other with an override")
        << "text/html" << QStringLiteral("report\u202Egnp.html") << "report_gnp.html";
    QTest::newRow("image with a zero-width space")
        << "image/png" << QStringLiteral("a\u200Bb.png") << "a_b.png";
    QTest::newRow("video with an isolate") << "video/mp4" << QStringLiteral("clip\u2067.mp4") << "clip_.mp4";
    QTest::newRow("audio with a line separator")
        << "audio/mpeg" << QStringLiteral("a\u2028b.mp3") << "a_b.mp3";
}

void TestFileMedia::typeNames()
{
    QFETCH(QString, mime);
    QFETCH(QString, name);
    QFETCH(QString, typeName);
    CachedContext context;
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document(mime, name), context.model()));
    QCOMPARE(media->typeName(), typeName);
}

void TestFileMedia::downloadOnce()
{
    CachedContext context;
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain", "a.txt"), context.model()));
    // The second call comes while the first download still runs and has to be ignored; a second
    // loader would write the same document twice.
    media->download(QString());
    media->download(QString());
    QCOMPARE(m_loaders.size(), 1);
    QVERIFY(media->isDownloading());
    QCOMPARE(m_loaders.first()->cacheKind(), int(FilesLoader::AudioCache));
}

void TestFileMedia::downloadToPath()
{
    CachedContext context;
    MediaMember member(&context);
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.txt");
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain", "a.txt"), context.model()));
    media->download(path);
    ManualLoader* loader = m_loaders.first();
    // Three bytes have arrived, so loadedSize() is 3 while the download is still open; finish()
    // then delivers the whole content, not a remainder.
    loader->progress("abc");
    QCOMPARE(media->loadedSize(), 3);
    loader->finish("abcdef");
    QVERIFY(m_loaders.isEmpty());
    QVERIFY(!media->isDownloading());
    QVERIFY(!media->isFailed());
    // The finished path is recorded under the document's id, so another media object made with id
    // 501 in this context can find the file, as audioDurationFromFile() does.
    QCOMPARE(context.cache.documentPath(501), path);
    QVERIFY(media->isDownloaded());
    QCOMPARE(media->localData(), QByteArray("abcdef"));
    QCOMPARE(member.loaded, QList<CVFileMedia*>({media.get()}));
    QVERIFY(member.failed.isEmpty());

    // The answer depends on the file itself: once it is deleted, the media no longer counts as
    // downloaded and has no data, although its download succeeded.
    QFile::remove(path);
    QVERIFY(!media->isDownloaded());
    QVERIFY(media->localData().isEmpty());
}

void TestFileMedia::cancelLeavesIdle()
{
    CachedContext context;
    MediaMember member(&context);
    QTemporaryDir dir;
    const QString path = dir.filePath("partial.bin");
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain", "a.txt"), context.model()));
    media->cancelDownload(); // nothing runs: nothing happens
    media->download(path);
    // The target file exists from the start of the download, before any bytes arrive, so
    // cancelling has something to remove.
    QVERIFY(QFile::exists(path));
    media->cancelDownload();
    QVERIFY(m_loaders.isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(!media->isDownloading());
    QVERIFY(!media->isFailed());
    QVERIFY(!media->isDownloaded());
    // A cancel is neither success nor failure, so the member hears nothing and the media can be
    // downloaded anew.
    QVERIFY(member.loaded.isEmpty());
    QVERIFY(member.failed.isEmpty());
}

void TestFileMedia::cacheHitCompletesAtOnce()
{
    CachedContext context;
    MediaMember member(&context);
    ManualLoader::cached() = "cached bytes";
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain"), context.model()));
    // The qualified call goes past the document's own download(), which would turn the empty path
    // into a file in the download folder. Here the empty path is passed on and the cached bytes
    // end the download inside this call.
    static_cast<CVFileMedia*>(media.get())->CVFileMedia::download(QString());
    QCOMPARE(member.loaded, QList<CVFileMedia*>({media.get()}));
    QVERIFY(m_loaders.isEmpty());
    QVERIFY(!media->isDownloading());
}

void TestFileMedia::failedDownload()
{
    CachedContext context;
    MediaMember member(&context);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.bin");
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain"), context.model()));
    // Has to exist before the failure, since it counts the lines logged during its lifetime.
    const LogCapture log;
    media->download(path);
    m_loaders.first()->fail("FILE_ID_INVALID");
    QVERIFY(media->isFailed());
    // A failed download leaves no partial file at the target, just like a cancelled one.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(member.failed, QList<CVFileMedia*>({media.get()}));
    QVERIFY(member.loaded.isEmpty());
    QCOMPARE(log.count("ERROR", "filemedia", "file media download failed: FILE_ID_INVALID"), 1);

    // The flag stays while a new download runs and goes with its success.
    media->download(path);
    QVERIFY(media->isFailed());
    m_loaders.first()->finish("ok");
    QVERIFY(!media->isFailed());
}

void TestFileMedia::downloadWithoutLoaderFails()
{
    // Takes out the factory that init() has just installed. The download then fails within the
    // call itself, but goes the usual way of a failure: flag, notice and one log line.
    FilesLoader::setFactory({});
    CachedContext context;
    MediaMember member(&context);
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain"), context.model()));
    const LogCapture log;
    QTemporaryDir dir;
    media->download(dir.filePath("x.bin"));
    QVERIFY(media->isFailed());
    QCOMPARE(member.failed, QList<CVFileMedia*>({media.get()}));
    QCOMPARE(log.count("ERROR", "filemedia", "file media download failed: no file loader"), 1);
}

void TestFileMedia::defaultDownloadNames()
{
    CachedContext context;
    // The names build on each other: three nameless documents become "document", "document (1)"
    // and "document (2)", and the second report.final.pdf gets its number before the last
    // extension. ".profile" and "ends." lose their outer dots.
    const QStringList names = {"", "", "", "report.final.pdf", "report.final.pdf", ".profile", "ends."};
    const QStringList expected = {
        "document", "document (1)", "document (2)", "report.final.pdf", "report.final (1).pdf",
        "profile",  "ends"};
    for (int i = 0; i < names.size(); ++i) {
        tl::TL_document object = document("text/plain", names.at(i));
        // A separate id per round keeps the path recorded for one document from being found for
        // the next.
        object.id = 600 + i;
        const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(object, context.model()));
        media->download(QString());
        QCOMPARE(m_loaders.size(), 1);
        // Read before finish(), which takes the loader off the list.
        const QString path = m_loaders.first()->path();
        QCOMPARE(QFileInfo(path).fileName(), expected.at(i));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(downloadsFolder()).absoluteFilePath());
        // The finished file stays in the folder and so occupies its name for the following rounds.
        m_loaders.first()->finish("x");
    }
}

void TestFileMedia::senderNameStaysInFolder()
{
    CachedContext context;
    // The sender's folders are dropped, leaving "passwd", and the file has to land directly in the
    // download folder, not two levels above it.
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain", "../../etc/passwd"), context.model()));
    media->download(QString());
    const QString path = m_loaders.first()->path();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("passwd"));
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(downloadsFolder()).absoluteFilePath());
}

void TestFileMedia::neverDownloadsIntoTheHomeFolder()
{
    // A plain file where the download folder belongs: the folder cannot be made.
    QDir(plainDownloadsFolder()).removeRecursively();
    // The parent folder may not exist yet in the new home, and without it the blocking file could
    // not be created.
    QVERIFY(QDir().mkpath(QFileInfo(plainDownloadsFolder()).absolutePath()));
    QFile blocker(plainDownloadsFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogCapture log;
    CachedContext context;
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain", ".bash_aliases"), context.model()));
    media->download(QString());
    QCOMPARE(m_loaders.size(), 1);
    // Into the organization's cache, as when every name is taken.
    QCOMPARE(m_loaders.first()->path(), QString());
    // Both spellings are checked, the name as sent and the name without its dot, since a fallback
    // to the home folder could have used either.
    QVERIFY(!QFileInfo::exists(QDir::home().filePath(".bash_aliases")));
    QVERIFY(!QFileInfo::exists(QDir::home().filePath("bash_aliases")));
    QCOMPARE(log.count("ERROR", "filemedia",
                       QStringLiteral("downloadsFolder() cannot make %1").arg(plainDownloadsFolder())),
             1);
}

void TestFileMedia::loadedSizeWhileUploading()
{
    CachedContext context;
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("text/plain"), context.model()));
    // loadedSize() serves both directions: while uploading it gives the bytes sent. Those 700
    // bytes must not make the media look downloaded.
    media->setUploadProgress(700);
    QCOMPARE(media->loadedSize(), 700);
    QVERIFY(!media->isDownloaded());
    QCOMPARE(media->isFailed(), false);
}

void TestFileMedia::audioDurationFromFile()
{
    // Written on the probe's thread and read on the test's, hence atomic.
    std::atomic<QThread*> probeThread = nullptr;
    // The third function reads a sound's length in milliseconds; the others stay empty as this
    // test does not need them. The function refers to the local probeThread, so it has to be taken
    // out again before the test returns.
    MediaProbe::setProbes({{},
                           {},
                           [&](const QString& path) {
                               probeThread = QThread::currentThread();
                               if (path.endsWith("beep.ogg")) {
                                   // The explicit qint64 is needed here and below, because the
                                   // returns of a lambda without a declared type must agree.
                                   return qint64(400);
                               }
                               return path.endsWith("talk.ogg") ? qint64(4999) : qint64(0);
                           },
                           {}});
    CachedContext context;
    QTemporaryDir dir;
    const QString path = dir.filePath("talk.ogg");
    // Without an audio attribute the duration is read once the file is there.
    const std::unique_ptr<CVDocumentMedia> media(
        CVDocumentMedia::create(document("audio/ogg"), context.model()));
    auto* audio = static_cast<CVDocumentMediaAudio*>(media.get());
    QCOMPARE(audio->duration(), 0);
    audio->download(path);
    m_loaders.first()->finish("ogg bytes");
    // The length arrives later through the event loop, which QTRY_COMPARE keeps running while it
    // waits. 4999 ms gives 4, so audio lengths are cut to whole seconds, not rounded.
    QTRY_COMPARE(audio->duration(), 4);

    // A document whose file is already recorded reads it when made.
    const std::unique_ptr<CVDocumentMedia> known(
        CVDocumentMedia::create(document("audio/ogg"), context.model()));
    QTRY_COMPARE(static_cast<CVDocumentMediaAudio*>(known.get())->duration(), 4);
    QVERIFY(probeThread != nullptr && probeThread != QThread::currentThread());

    // A sound under a second still has a length that plays.
    tl::TL_document beep = document("audio/ogg");
    // Under id 501 the media would find talk.ogg already recorded and read 4 seconds from it.
    beep.id = 502;
    const std::unique_ptr<CVDocumentMedia> shortSound(CVDocumentMedia::create(beep, context.model()));
    auto* shortAudio = static_cast<CVDocumentMediaAudio*>(shortSound.get());
    shortAudio->download(dir.filePath("beep.ogg"));
    m_loaders.last()->finish("ogg bytes");
    // 400 ms would be cut to 0, which reads as an unknown length, so anything above zero gives at
    // least 1.
    QTRY_COMPARE(shortAudio->duration(), 1);
    MediaProbe::setProbes({});
}

// Frames are shrunk to 320 on the longer side: 640x480 is halved to 320x240, and 100x800 becomes
// 40x320. 200x100 already fits and is not enlarged. Unlike audio, lengths are rounded: 1500 ms
// gives 2 and 1499 ms gives 1.
void TestFileMedia::videoAttributesFromFile_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<QSize>("thumbnail");
    QTest::addColumn<qint32>("duration");
    QTest::newRow("large frame scaled to 320") << QSize(640, 480) << qint64(1500) << QSize(320, 240) << 2;
    QTest::newRow("tall frame") << QSize(100, 800) << qint64(1499) << QSize(40, 320) << 1;
    QTest::newRow("small frame kept") << QSize(200, 100) << qint64(0) << QSize(200, 100) << 0;
    QTest::newRow("no frame keeps the sender's thumbnail") << QSize() << qint64(3000) << QSize(90, 50) << 3;
    // However short, a clip has a length that plays; a forged one is clamped, not wrapped.
    QTest::newRow("a clip under half a second") << QSize(200, 100) << qint64(400) << QSize(200, 100) << 1;
    // 9.2e15 ms are 9.2e12 seconds, far above what a qint32 holds, so the largest qint32 is
    // expected.
    QTest::newRow("a length of 9.2e12 seconds")
        << QSize(200, 100) << qint64(9'200'000'000'000'000) << QSize(200, 100) << 2147483647;
}

void TestFileMedia::videoAttributesFromFile()
{
    QFETCH(QSize, frame);
    QFETCH(qint64, durationMs);
    QFETCH(QSize, thumbnail);
    QFETCH(qint32, duration);
    std::atomic<QThread*> probeThread = nullptr;
    MediaProbe::setProbes({{}, {}, {}, [&](const QString&) {
                               probeThread = QThread::currentThread();
                               VideoAttributes attributes;
                               // A default QSize is invalid, so that row leaves firstFrame null
                               // and the sender's 90x50 thumbnail has to remain.
                               if (frame.isValid()) {
                                   attributes.firstFrame = QImage(frame, QImage::Format_RGB32);
                                   attributes.firstFrame.fill(Qt::blue);
                               }
                               // Differs from every frame size in the table, so the video's size
                               // must come from these fields and not from the frame.
                               attributes.width = 1920;
                               attributes.height = 1080;
                               attributes.durationMs = durationMs;
                               return attributes;
                           }});
    CachedContext context;
    QTemporaryDir dir;
    tl::TL_document object = document("video/mp4");
    object.thumb = smallThumb();
    const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(object, context.model()));
    auto* video = static_cast<CVDocumentMediaVideo*>(media.get());
    video->download(dir.filePath("clip.mp4"));
    m_loaders.first()->finish("mp4 bytes");
    // The waiting check comes first. Size, length and thumbnail arrive together, so the checks
    // after it need no waiting of their own.
    QTRY_COMPARE(video->width(), 1920);
    QCOMPARE(video->height(), 1080);
    QCOMPARE(video->duration(), duration);
    QCOMPARE(QSize(video->thumbnail()->width(), video->thumbnail()->height()), thumbnail);
    QVERIFY(probeThread != nullptr && probeThread != QThread::currentThread());
    MediaProbe::setProbes({});
}

void TestFileMedia::videoProbeLeavesTheGuiThreadFree()
{
    // The probe holds each file until the test lets it go; the third read finds another size.
    QSemaphore entered;
    QSemaphore proceed;
    std::atomic<int> calls = 0;
    std::atomic<QThread*> probeThread = nullptr;
    MediaProbe::setProbes({{}, {}, {}, [&](const QString&) {
                               probeThread = QThread::currentThread();
                               // The atomic increment gives each read its own number: 1 for the
                               // deleted video, 2 for the kept one and 3 for the read after the
                               // update.
                               const int call = ++calls;
                               entered.release();
                               // The time limit lets the probe's thread go on after five seconds
                               // if the test has stopped early and releases nothing.
                               proceed.tryAcquire(1, 5000);
                               VideoAttributes attributes;
                               attributes.firstFrame = QImage(640, 480, QImage::Format_RGB32);
                               attributes.width = call == 3 ? 1280 : 1920;
                               attributes.height = 1080;
                               attributes.durationMs = 4000;
                               return attributes;
                           }});
    CachedContext context;
    QTemporaryDir dir;
    tl::TL_document object = document("video/mp4");
    // The sender's values differ from the probe's 1920, 1080 and 4 seconds, so each check below
    // shows which of the two is in force.
    auto sent = tl::Ptr<tl::TL_documentAttributeVideo>::create();
    sent->duration = 7;
    sent->w = 640;
    sent->h = 360;
    object.attributes.append(sent);
    object.thumb = smallThumb();

    // A video deleted while its file is read is told nothing.
    auto gone = std::unique_ptr<CVDocumentMedia>(CVDocumentMedia::create(object, context.model()));
    gone->download(dir.filePath("gone.mp4"));
    m_loaders.first()->finish("mp4 bytes");
    // Without this wait the video might be deleted before its file is read at all, and the case
    // would go untested.
    QVERIFY(entered.tryAcquire(1, 5000));
    gone.reset();

    // While the probe runs, the download has ended on the GUI thread and the sender's attributes
    // stand; then the file's replace them, thumbnail and all.
    object.id = 502;
    const std::unique_ptr<CVDocumentMedia> media(CVDocumentMedia::create(object, context.model()));
    auto* video = static_cast<CVDocumentMediaVideo*>(media.get());
    video->download(dir.filePath("kept.mp4"));
    m_loaders.first()->finish("mp4 bytes");
    // Certain, not a matter of timing: the probe has no permit yet, so its result cannot have
    // arrived.
    QCOMPARE(video->width(), 640);
    QCOMPARE(video->duration(), 7);
    QVERIFY(probeThread != QThread::currentThread());
    // One permit for each read: the deleted video's, the kept one's and the one that the update
    // below will start.
    proceed.release(3);
    QTRY_COMPARE(video->width(), 1920);
    QCOMPARE(video->height(), 1080);
    QCOMPARE(video->duration(), 4);
    // The 640x480 frame is wider than tall, so its width is the side that is scaled to the limit.
    QCOMPARE(video->thumbnail()->width(), CVDocumentMediaVideo::ThumbnailSide);

    // A later document does not bring the sender's size back; the file is read again.
    media->updateFromTL(object);
    // Checked before the event loop runs again, so this is the value kept through the update:
    // neither the sender's 640 nor the third read's 1280.
    QCOMPARE(video->width(), 1920);
    QTRY_COMPARE(video->width(), 1280);
    // One read per download and one for the update; a higher count would mean that a file was read
    // twice for the same reason.
    QCOMPARE(calls, 3);
    MediaProbe::setProbes({});
}

// Written out in place of QTEST_MAIN because the environment has to be set before the application
// and the first QStandardPaths call. home is declared first, so it outlives the application and
// its folder is deleted last.
int main(int argc, char** argv)
{
    // Downloads go to the download folder of a home of the test's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    // On Linux the download folder can be set in a file under the configuration folder, so moving
    // HOME alone could still lead to the user's real downloads.
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    QGuiApplication app(argc, argv);
    TestFileMedia test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filemedia.moc"
