// The links of document, long-message and photo items: what a click does in each state of the
// media, what a downloaded program or script does instead of running, and what the save
// operations propose and write.
#include "base/objects/abstractphoto.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/downloadname.h"
#include "core/appsettings.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "gui/screens/uifacade.h"
#include "gui/text/audioitem.h"
#include "gui/text/giphyitem.h"
#include "gui/text/historyaudiolink.h"
#include "gui/text/historydocumentlink.h"
#include "gui/text/historygiphylink.h"
#include "gui/text/historylongmessagelink.h"
#include "gui/text/historyphotogallerylink.h"
#include "gui/text/historyphotolink.h"
#include "mmedia/player.h"
#include "platform/systemservices.h"

#include "tests/base/support/cachedcontext.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/manualhttploader.h"
#include "tests/base/support/manualloader.h"
#include "tests/base/support/pngbytes.h"
#include "tests/base/support/recordingboxes.h"
#include "tests/base/support/scripteddialogs.h"
#include "tests/gui/fakemediaitems.h"
#include "tests/gui/recordinglinkactions.h"
#include "tests/gui/recordingpreview.h"
#include "tests/mmedia/openalbackend.h"
#include "tests/mmedia/testtrack.h"
#include "tests/platform/recordingdesktopshell.h"
#include "tl/generated/tl.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace cvd;
using namespace cvd::base;

namespace {

// Stands in for a voice message row. It keeps a plain pointer, so the media must outlive the item.
// Two items over the same media still count as different targets, which voiceMessageClicks() uses
// to test equals().
class FakeAudioItem : public AudioItem
{
public:
    explicit FakeAudioItem(CVAudioMedia* audio)
        : m_audio(audio)
    {}
    CVAudioMedia* audio() const override { return m_audio; }

private:
    CVAudioMedia* m_audio;
};

// Stands in for a GIF row and counts the requests to stop its inline playback. The media is not
// owned and has to outlive the item.
class FakeGiphyItem : public GiphyItem
{
public:
    explicit FakeGiphyItem(CVGiphyMedia* giphy)
        : m_giphy(giphy)
    {}
    CVGiphyMedia* giphy() const override { return m_giphy; }
    void stopPlayback() override { ++stops; }

    int stops = 0;

private:
    CVGiphyMedia* m_giphy;
};

// A GIF of one rendition, fetched over HTTPS when the GIF cache does not have it.
tl::TL_messageMediaGiphy messageGif()
{
    // Both the GIF built for the failing download and the one built for the cached case come from
    // this function and so share this id. That is why bytes stored under the id of the first are
    // found for the second.
    tl::TL_messageMediaGiphy gif;
    gif.id = "gif-1";
    auto size = tl::Ptr<tl::TL_giphyResourceSize>::create();
    size->type = "x";
    // The host has to match the gifServiceHosts entry that giphyClicks() puts into the deployment
    // settings.
    size->url = QStringLiteral("https://media.example/x.mp4");
    size->width = 200;
    size->height = 100;
    gif.sizes.append(size);
    return gif;
}

// Files the desktop was asked to open.
class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by its name, so "take" must stay an invokable slot of a Q_OBJECT class.
    // An instance has to exist before the click under test, or a file URL would go to the real
    // desktop.
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "take"); }
    // Qt keeps a pointer to the handler object, so the registration is removed before the object
    // goes away.
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QStringList paths;

public slots:
    void take(const QUrl& url) { paths.append(url.toLocalFile()); }
};

// A photo of two sizes, with their bytes when cached.
std::unique_ptr<CVPhotoMedia> photoMedia(qint64 id, ContextModel* model, bool cached = false)
{
    tl::TL_photo photo;
    photo.id = id;
    for (const char* type : {"m", "y"}) {
        auto location = tl::Ptr<tl::TL_fileLocation>::create();
        // Gives each size its own file id. For photo 1 the sizes get 10 + 109 = 119 for "m" and 10
        // + 121 = 131 for "y". The letters lie 12 apart and photo ids step by 10, so an "m" and a
        // "y" never share an id.
        location->fileId = id * 10 + type[0];
        // "y" is the largest size, and photoClick() recognises it by its width of 1280.
        const int width = type[0] == 'y' ? 1280 : 320;
        if (cached) {
            auto size = tl::Ptr<tl::TL_photoSizeCached>::create();
            size->type = type;
            size->location = location;
            size->width = width;
            // photoSaveAs() compares the saved file with exactly these bytes. They need not decode
            // as a picture, since saving is expected to write them unchanged.
            size->bytes = "jpeg";
            photo.sizes.append(size);
        } else {
            auto size = tl::Ptr<tl::TL_photoSize>::create();
            size->type = type;
            size->location = location;
            size->width = width;
            photo.sizes.append(size);
        }
    }
    return std::make_unique<CVPhotoMedia>(photo, model);
}

// Names the track's state so that a failed comparison prints a word. A track that is neither
// playing nor paused counts as stopped.
QString playbackState(const mmedia::MediaTrackBase& track)
{
    if (track.isPlaying()) {
        return QStringLiteral("playing");
    }
    return track.isPaused() ? QStringLiteral("paused") : QStringLiteral("stopped");
}

// Builds the document that most tests here start from. The name travels as an attribute, as in a
// real message, and an empty name adds no attribute at all, which is the "no name" case of
// saveProposals().
tl::TL_document tlDocument(const QString& mime, const QString& name)
{
    tl::TL_document object;
    // The same id is repeated in storeCopy(), which files the cached path under it, and in the
    // track of documentPlayback(). If one of them changes without the others, the document no
    // longer finds its copy or its track.
    object.id = 501;
    object.mimeType = mime;
    object.size = 2048;
    auto thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    thumb->type = "s";
    object.thumb = thumb;
    if (!name.isEmpty()) {
        auto attribute = tl::Ptr<tl::TL_documentAttributeFilename>::create();
        attribute->fileName = name;
        object.attributes.append(attribute);
    }
    object.doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
    return object;
}

// A document the context's registry holds, as the documents of messages are.
CVDocumentMedia* registeredDocument(CachedContext& context, const QString& name)
{
    // The returned pointer belongs to the context's registry and dies with the context, so callers
    // must not delete it.
    return context.model()->addDocument(tl::Ptr<tl::TL_document>::create(tlDocument("text/plain", name)));
}

} // namespace

// Drives the links directly, without windows. Loaders, dialogs, message boxes, link actions, the
// desktop shell and the preview are replaced by recorders, and each test clicks or saves and then
// compares what the recorders hold. The data-driven tests join the effects they saw into one
// string, so an unexpected extra effect fails a row just as a missing one does.
class TestMediaLinks : public QObject
{
    Q_OBJECT

    OpenAlBackend m_backend{"null"};
    QList<ManualLoader*> m_loaders;
    QList<CVPhotoMedia*> m_previewed;
    QList<RecordingPreview::Request> m_requests;
    RecordingActions m_actions;
    RecordingBoxes m_boxes;
    ScriptedDialogs m_dialogs;
    // Not owned. SystemServices takes the shell in init(), and the pointer is replaced there
    // before each test function and each data row.
    RecordingDesktopShell* m_shell = nullptr;
    // Lives for the whole run, so files written by one row are still there for the next. Tests
    // that check whether a file was written have to allow for that.
    QTemporaryDir m_dir;

    // A downloaded copy of the document in the cache, with the given bytes.
    QString storeCopy(CachedContext& context, const QString& name, const QByteArray& bytes, bool executable)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return QString();
        }
        file.close();
        if (executable) {
            // Adds the owner's execute bit to the existing permissions, so the file stays readable
            // and writable.
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
        // This entry is what makes the document count as downloaded. The file alone, without its
        // path in the cache, would not be found.
        context.cache.setDocumentPath(501, path);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(mmedia::Player::initAudioPlayback()); }

    // Qt Test runs this before each test function and also before each row of a data-driven one,
    // so every row starts with empty recorders.
    void init()
    {
        // Every file download started by a test becomes a ManualLoader listed in m_loaders, which
        // moves only when the test tells it to. The lambda captures this object, so cleanup()
        // removes the factory again.
        FilesLoader::setFactory([this](const FileLocation&, qint32, const QString& path, int kind,
                                       FilesLoader::Finished finished) {
            return std::make_unique<ManualLoader>(&m_loaders, path, kind, std::move(finished));
        });
        auto shell = std::make_unique<RecordingDesktopShell>();
        // The pointer is taken before the shell is moved into SystemServices, because the
        // unique_ptr is empty afterwards.
        m_shell = shell.get();
        platform::SystemServices::install(nullptr, std::move(shell));
        m_actions.calls.clear();
        m_actions.savePath.clear();
        m_actions.openDialog = {};
        LinkActions::install(&m_actions);
        m_boxes.events.clear();
        ApiUi::setInstance(&m_boxes);
        m_dialogs.asked.clear();
        m_dialogs.pending = {};
        FileDialogs::setInstance(&m_dialogs);
        m_previewed.clear();
        m_requests.clear();
        // The preview is replaced by a recorder that notes the photos and the requests it is
        // given, so a test can check what would be shown, and in which order, without opening a
        // window.
        gui::UiFacade::instance()->setMediaPreviewFactory(
            [this] { return new RecordingPreview(&m_previewed, &m_requests); });
    }

    // Runs after each row even when a check in it failed, so shared state set by a test is put
    // back here rather than at the end of the test body.
    void cleanup()
    {
        // photoClick() switches this setting off for some of its rows, while the gallery test
        // needs it on.
        config::appSettings().setAutoPhotoDownload(true);
        LinkActions::install(nullptr);
        FileDialogs::setInstance(nullptr);
        ApiUi::setInstance(nullptr);
        FilesLoader::setFactory({});
        // The check for an empty folder matters: QDir treats an empty path as the current
        // directory, and removeRecursively() would then delete the directory the test runs in.
        if (const QString folder = downloadsFolder(); !folder.isEmpty()) {
            QDir(folder).removeRecursively();
        }
    }

    // "missing" needs no preparation, "downloading" starts a download before the click, and
    // "downloaded" stores the content as the cached copy. The content and the executable flag are
    // used only in that last state.
    void documentClick_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("result");
        const QByteArray text("plain words\n");
        QTest::newRow("missing file is downloaded") << "application/pdf"
                                                    << "a.pdf" << QByteArray() << false << "missing"
                                                    << "download";
        QTest::newRow("running download is cancelled") << "application/pdf"
                                                       << "a.pdf" << QByteArray() << false << "downloading"
                                                       << "cancelled";
        // The bytes are plain text although the document was sent as a PDF, and it is still
        // opened. The PNG row further down has the same bytes and expects a refusal.
        QTest::newRow("downloaded file is opened") << "application/pdf"
                                                   << "a.pdf" << text << false << "downloaded"
                                                   << "open";
        QTest::newRow("shell script") << "text/plain"
                                      << "run.sh" << text << false << "downloaded"
                                      << "folder";
        QTest::newRow("desktop entry") << "text/plain"
                                       << "app.desktop" << text << false << "downloaded"
                                       << "folder";
        // The upper-case suffix checks that the comparison of extensions ignores case.
        QTest::newRow("program, upper case") << "application/octet-stream"
                                             << "SETUP.EXE" << text << false << "downloaded"
                                             << "folder";
        QTest::newRow("shortcut") << "application/octet-stream"
                                  << "doc.lnk" << text << false << "downloaded"
                                  << "folder";
        // The name has no suffix and the MIME type is harmless, so only the leading "#!" of the
        // content can send this file to its folder.
        QTest::newRow("script by its content")
            << "text/plain"
            << "notes" << QByteArray("#!/bin/sh\necho hi\n") << false << "downloaded"
            << "folder";
        // Name, type and content are all harmless here. The execute bit alone has to keep the file
        // from being opened.
        QTest::newRow("executable bit") << "text/plain"
                                        << "notes.txt" << text << true << "downloaded"
                                        << "folder";
        // Launchers of remote code, software centres' references and packages, Windows consoles,
        // shell folders and help files, and disc images: shown in their folder, never opened.
        for (const char* launcher :
             {"app.jnlp", "app.flatpakref", "repo.flatpakrepo", "app.snap", "app.appref-ms",
              "app.application", "console.msc", "folder.library-ms", "shell.scf", "help.chm", "disk.iso"}) {
            QTest::newRow(launcher) << "application/octet-stream" << launcher << text << false << "downloaded"
                                    << "folder";
        }
        // The .txt suffix and the text type hide the launcher, so the row passes only if the
        // content itself is examined. The next row does the same for a software reference.
        QTest::newRow("a Java Web Start launcher by its content")
            << "text/plain"
            << "launch.txt" << QByteArray("<jnlp spec=\"1.0+\" codebase=\"https://example.org\">") << false
            << "downloaded"
            << "folder";
        QTest::newRow("a software centre's reference by its content")
            << "text/plain"
            << "repository.txt" << QByteArray("[Flatpak Ref]\nUrl=https://example.org/repo\n") << false
            << "downloaded"
            << "folder";
        QTest::newRow("a picture that is text") << "image/png"
                                                << "photo.png" << text << false << "downloaded"
                                                << "refused";
        // documentClick() gives the item no track, so there is nothing to play. The click must
        // then do nothing visible, rather than hand the file to the desktop.
        QTest::newRow("a playable document without its track") << "video/mp4"
                                                               << "clip.mp4" << text << false << "downloaded"
                                                               << "nothing";
    }

    void documentClick()
    {
        QFETCH(QString, mime);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(QString, state);
        QFETCH(QString, result);
        CachedContext context;
        // The media is created before the copy is put in the cache, so its download state cannot
        // be settled at creation. Declared after the context, it is also destroyed before it.
        const std::unique_ptr<CVDocumentMedia> media(
            CVDocumentMedia::create(tlDocument(mime, name), context.model()));
        FakeDocumentItem item(media.get(), media->kind() == CVDocumentMedia::Video);
        QString path;
        if (state == QLatin1String("downloading")) {
            media->download(QString());
        } else if (state == QLatin1String("downloaded")) {
            path = storeCopy(context, name, content, executable);
            QVERIFY(!path.isEmpty());
        }
        OpenedFiles opened;
        HistoryDocumentLink(&item).onClick();

        // Collects each visible effect of the click in a fixed order. A file that was both opened
        // and shown in its folder would give "open folder" and match no row.
        QStringList seen;
        // A download that was running and is not cancelled by the click also ends up here, giving
        // "download" where the row expects "cancelled".
        if (media->isDownloading()) {
            seen.append(QStringLiteral("download"));
        } else if (state == QLatin1String("downloading")) {
            seen.append(QStringLiteral("cancelled"));
        }
        if (!opened.paths.isEmpty()) {
            QCOMPARE(opened.paths, QStringList{path});
            seen.append(QStringLiteral("open"));
        }
        if (!m_shell->calls.isEmpty()) {
            QCOMPARE(m_shell->calls, QStringList{QStringLiteral("showItemInFolder ") + path});
            seen.append(QStringLiteral("folder"));
        }
        if (!m_boxes.events.isEmpty()) {
            QCOMPARE(
                m_boxes.events,
                QStringList{"error This file is not the kind of file it was sent as and is not opened."});
            seen.append(QStringLiteral("refused"));
        }
        QCOMPARE(seen.join(u' '), result == QLatin1String("nothing") ? QString() : result);
    }

    // A video row whose file plays nothing is opened with the desktop only when it is a video, as
    // the menu's "Open" checks it.
    void aVideoRowThatPlaysNothingOpensOnlyAVideo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("result");
        QTest::newRow("a page") << "clip.mp4" << QByteArray("<html><body>hi</body></html>\n") << "refused";
        // The MIME type stays video/mp4 while the name ends in .mov. The row shows that a real
        // video is opened with the desktop even when the built-in player cannot play it.
        QTest::newRow("a video not played here") << "clip.mov" << ::fixture("exotic_qtrle.mov") << "open";
    }

    void aVideoRowThatPlaysNothingOpensOnlyAVideo()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, result);
        // Guards against a fixture that could not be read. Empty content would otherwise make the
        // row test something else.
        QVERIFY(!content.isEmpty());
        CachedContext context;
        const std::unique_ptr<CVDocumentMedia> media(
            CVDocumentMedia::create(tlDocument(QStringLiteral("video/mp4"), name), context.model()));
        const QString path = storeCopy(context, name, content, false);
        QVERIFY(!path.isEmpty());
        // The copy has to be in the cache before the update, because the update is what makes the
        // media look at its file again.
        media->updateFromTL(tlDocument(QStringLiteral("video/mp4"), name));
        // The kind changes from the event loop rather than within the update, hence the wait.
        // Clicking earlier would test a video that is still believed to be playable.
        QTRY_COMPARE(media->kind(), int(CVDocumentMedia::Other));
        FakeDocumentItem item(media.get(), false);
        OpenedFiles opened;
        HistoryDocumentLink(&item).onClick();
        QVERIFY(m_shell->calls.isEmpty());
        if (result == QLatin1String("open")) {
            QCOMPARE(opened.paths, QStringList{path});
            QVERIFY(m_boxes.events.isEmpty());
        } else {
            QVERIFY(opened.paths.isEmpty());
            QCOMPARE(
                m_boxes.events,
                QStringList{"error This file is not the kind of file it was sent as and is not opened."});
        }
    }

    // Clicks on a downloaded audio or video document: each click's playback state, in turn.
    void documentPlayback_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("states");
        // Each entry of the list is the state expected after one more click. The first click
        // starts playback, the second pauses it and the third resumes it.
        QTest::newRow("audio plays, pauses and resumes")
            << "audio/wav"
            << "tone_s16_stereo_48k.wav" << int(mmedia::MediaTrackBase::Audio)
            << QStringList{"playing", "paused", "playing"};
        // A video playing in its row goes on; only the preview's video is paused.
        QTest::newRow("a video in its row goes on playing")
            << "video/mp4"
            << "video_h264_silent.mp4" << int(mmedia::MediaTrackBase::Video)
            << QStringList{"playing", "playing"};
    }

    void documentPlayback()
    {
        QFETCH(QString, mime);
        QFETCH(QString, fixture);
        QFETCH(int, kind);
        QFETCH(QStringList, states);
        CachedContext context;
        const std::unique_ptr<CVDocumentMedia> media(
            CVDocumentMedia::create(tlDocument(mime, fixture), context.model()));
        // The leading :: is needed because the local QString named fixture hides the function of
        // that name.
        const QByteArray bytes = ::fixture(fixture.toLatin1().constData());
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!storeCopy(context, fixture, bytes, false).isEmpty());
        FakeDocumentItem item(media.get(), true);
        // The track carries the id of the document from tlDocument(), and both are backed by the
        // same bytes.
        const auto track = QSharedPointer<TestTrack>::create(501, kind, bytes, 60, fixture);
        item.track = track;
        mmedia::Player* player = mmedia::Player::instance();
        OpenedFiles opened;
        for (const QString& expected : states) {
            // A new spy for each click counts only the pause commands of that click.
            QSignalSpy pauses(player, &mmedia::Player::pauseCmd);
            HistoryDocumentLink(&item).onClick();
            // Playback changes state asynchronously, so the state is polled.
            QTRY_COMPARE(playbackState(*track), expected);
            // A pause command has to appear exactly when "paused" is expected. For the second
            // click on the video the state is already "playing" and the comparison above passes at
            // once, so this check is what would notice a wrongly sent pause.
            QCOMPARE(pauses.isEmpty(), expected != QLatin1String("paused"));
        }
        QVERIFY(opened.paths.isEmpty());
        QVERIFY(m_shell->calls.isEmpty());
        // Stops and waits, so that the track is no longer playing when the media and the context
        // are destroyed.
        player->stop({});
        QTRY_VERIFY(track->isStopped());
    }

    // A proposal reads "save", the suggested file name, a bar and the dialog's filter. The
    // documents are all sent as text/plain, so the PDF filter in the second row can only come from
    // the file name.
    void saveProposals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("longMessage");
        QTest::addColumn<QString>("proposal");
        // Without a name the MIME type is not used either: the suggestion has no suffix and the
        // filter accepts all files.
        QTest::newRow("no name") << QString() << false << "save document|All files (*)";
        QTest::newRow("name with folders")
            << "../../etc/report.pdf" << false << "save report.pdf|PDF document (*.pdf)";
        // Each reserved character becomes one underscore. In "a<b>:c?.txt" the adjacent ">" and
        // ":" give two, which makes "a_b__c_.txt".
        QTest::newRow("reserved characters")
            << "a<b>:c?.txt" << false << "save a_b__c_.txt|plain text document (*.txt *.asc *,v)";
        // A long message is always proposed as document.txt, whatever name its document carries.
        QTest::newRow("long message")
            << "ignored.pdf" << true << "save document.txt|plain text document (*.txt *.asc *,v)";
    }

    void saveProposals()
    {
        QFETCH(QString, name);
        QFETCH(bool, longMessage);
        QFETCH(QString, proposal);
        CachedContext context;
        const std::unique_ptr<CVDocumentMedia> media(
            CVDocumentMedia::create(tlDocument("text/plain", name), context.model()));
        FakeDocumentItem item(media.get(), false);
        if (longMessage) {
            HistoryLongMessageLink(&item).saveAs();
        } else {
            HistoryDocumentLink(&item).saveAs();
        }
        QCOMPARE(m_actions.calls, QStringList{proposal});
    }

    void savingCopiesOrDownloads()
    {
        CachedContext context;
        CVDocumentMedia* media = registeredDocument(context, "a.txt");
        FakeDocumentItem item(media, false);

        // The document is not cached yet, so saving has to start a download straight to the chosen
        // path.
        m_actions.savePath = m_dir.filePath("first.txt");
        HistoryDocumentLink(&item).saveAs();
        QCOMPARE(m_loaders.size(), 1);
        QCOMPARE(m_loaders.first()->path(), m_actions.savePath);
        // Ends the download of the first step, so that the next save starts from a document that
        // is simply cached.
        media->cancelDownload();

        const QString cached = storeCopy(context, "a.txt", "abc", false);
        m_actions.savePath = m_dir.filePath("second.txt");
        HistoryDocumentLink(&item).saveAs();
        QFile copy(m_actions.savePath);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("abc"));

        // The target is the cached file itself. The save must stop with a message, since copying a
        // file onto itself could destroy the only copy. Comparing the whole list also shows that
        // the two saves before raised no box.
        m_actions.savePath = cached;
        HistoryDocumentLink(&item).saveAs();
        QCOMPARE(m_boxes.events, QStringList{"message File already exists."});

        // A copy that cannot be written is reported and leaves the target alone.
        m_boxes.events.clear();
        m_actions.savePath = m_dir.filePath("folder");
        QVERIFY(QDir(m_dir.path()).mkpath("folder"));
        // Remembered so that the last check can show that a failed copy does not fall back to a
        // download.
        const qsizetype loaders = m_loaders.size();
        HistoryDocumentLink(&item).saveAs();
        QCOMPARE(m_boxes.events, QStringList{"error Failed to save file."});
        QVERIFY(QFileInfo(m_actions.savePath).isDir());
        QCOMPARE(m_loaders.size(), loaders);
    }

    // init() cleared savePath, so no target is ever chosen. The dialog is asked for once, and
    // nothing may be loaded before it is answered.
    void cancelledDialogSavesNothing()
    {
        CachedContext context;
        FakeDocumentItem item(registeredDocument(context, "a.txt"), false);
        HistoryDocumentLink(&item).saveAs();
        QCOMPARE(m_actions.calls.size(), 1);
        QVERIFY(m_loaders.isEmpty());
    }

    void aDialogOutlivingItsDocumentSavesNothing()
    {
        // Held by pointer so that the context, and with it the registered document, can be
        // destroyed in the middle of the test.
        auto context = std::make_unique<CachedContext>();
        FakeDocumentItem item(registeredDocument(*context, "a.txt"), false);
        HistoryDocumentLink(&item).saveAs();
        QVERIFY(m_actions.openDialog);
        context.reset();
        // Answers the dialog after its document is gone. The callback has to notice this by
        // itself, and neither a download nor a file may result.
        m_actions.openDialog(m_dir.filePath("late.txt"));
        QVERIFY(m_loaders.isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath("late.txt")));
    }

    void photoSaveAs_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("result");
        // The text before the first dot is kept and .jpg is added, so "beach.day.png" becomes
        // "beach.jpg".
        QTest::newRow("caption up to its first dot") << "beach.day.png" << true << "saved.jpg"
                                                     << "beach.jpg"
                                                     << "written";
        QTest::newRow("no caption") << QString() << true << "saved.jpg"
                                    << "photo_"
                                    << "written";
        // Nothing stands before the first dot, so the proposal falls back to the generated name,
        // as it does without a caption. Only the "photo_" prefix is compared, because the rest of
        // the name is not fixed by the test.
        QTest::newRow("caption starting with a dot") << "../../etc/passwd" << true << "saved.jpg"
                                                     << "photo_"
                                                     << "written";
        // The folders are dropped first, leaving "a:b?", and then ":" and "?" each become an
        // underscore.
        QTest::newRow("caption with folders and reserved characters")
            << "home/user/a:b?" << true << "saved.jpg"
            << "a_b_.jpg"
            << "written";
        QTest::newRow("unloaded photo loads to the path") << "sea" << false << "saved.jpg"
                                                          << "sea.jpg"
                                                          << "loading";
        // The target is a directory that photoSaveAs() creates, so writing must fail. The
        // directory cannot be opened as a file either, which leaves the error as the only effect
        // seen.
        QTest::newRow("failed write is reported") << "sea" << true << "folder"
                                                  << "sea.jpg"
                                                  << "error Failed to save file.";
    }

    void photoSaveAs()
    {
        QFETCH(QString, caption);
        QFETCH(bool, loaded);
        QFETCH(QString, target);
        QFETCH(QString, proposal);
        QFETCH(QString, result);
        TestContext context;
        const std::unique_ptr<CVPhotoMedia> photo = photoMedia(3, context.model(), loaded);
        photo->setCaption(caption);
        FakePhotoItem item({photo.get()});
        HistoryPhotoLink(&item).saveAs();
        QCOMPARE(m_dialogs.asked.size(), 1);
        QVERIFY2(m_dialogs.asked.first().startsWith(proposal), qPrintable(m_dialogs.asked.first()));
        QVERIFY(m_dialogs.asked.first().endsWith(".jpg|Photo (*.jpg)"));

        const QString path = m_dir.filePath(target);
        QVERIFY(QDir(m_dir.path()).mkpath("folder"));
        // Several rows share saved.jpg in the same directory. A file left by an earlier row would
        // otherwise be taken for one written by this row.
        QFile::remove(path);
        // Answers the dialog as if the user had picked this path.
        m_dialogs.pending(path);
        // Starting from the recorded boxes makes any unexpected message part of the result, so it
        // fails the row.
        QStringList seen = m_boxes.events;
        QFile file(path);
        if (!m_loaders.isEmpty()) {
            QCOMPARE(m_loaders.size(), 1);
            QCOMPARE(m_loaders.first()->path(), path);
            QVERIFY(photo->largestPhoto(false)->isLoading());
            // Cancels the load, so that no loader is left running when the photo is destroyed.
            photo->largestPhoto(false)->cancel();
            seen.append(QStringLiteral("loading"));
        } else if (file.open(QIODevice::ReadOnly)) {
            QCOMPARE(file.readAll(), QByteArray("jpeg"));
            seen.append(QStringLiteral("written"));
        }
        QCOMPARE(seen.join(u' '), result);
    }

    void photoClick_data()
    {
        QTest::addColumn<bool>("autoDownload");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("result");
        // With automatic download on, an unloaded photo goes straight to the preview, and the
        // click itself must neither start loading nor repaint the row.
        QTest::newRow("automatic download previews at once") << true << "unloaded"
                                                             << "preview";
        QTest::newRow("unloaded photo starts loading") << false << "unloaded"
                                                       << "loading update";
        // Only the repaint remains to be seen, because the click ended the loading and opened no
        // preview.
        QTest::newRow("loading photo is cancelled") << false << "loading"
                                                    << "update";
        QTest::newRow("loaded photo previews") << false << "loaded"
                                               << "preview";
    }

    void photoClick()
    {
        QFETCH(bool, autoDownload);
        QFETCH(QString, state);
        QFETCH(QString, result);
        TestContext context;
        const std::unique_ptr<CVPhotoMedia> photo =
            photoMedia(1, context.model(), state == QLatin1String("loaded"));
        const QSharedPointer<AbstractPhoto> largest = photo->largestPhoto(false);
        QVERIFY(largest);
        QCOMPARE(largest->width(), 1280);
        if (state == QLatin1String("loading")) {
            largest->load(false, QString());
            QVERIFY(largest->isLoading());
        }
        // Confirms the starting state: sizes that arrive with their bytes count as loaded, the
        // others do not, even while loading.
        QCOMPARE(largest->isLoaded(), state == QLatin1String("loaded"));
        // Set just before the click, after any loading of the row has been started by hand.
        // cleanup() switches it back on.
        config::appSettings().setAutoPhotoDownload(autoDownload);
        FakePhotoItem item({photo.get()});
        HistoryPhotoLink(&item).onClick();

        QStringList seen;
        if (!m_previewed.isEmpty()) {
            QCOMPARE(m_previewed, QList<CVPhotoMedia*>{photo.get()});
            seen.append(QStringLiteral("preview"));
        }
        if (largest->isLoading()) {
            seen.append(QStringLiteral("loading"));
        }
        if (item.updates > 0) {
            QCOMPARE(item.updates, 1);
            seen.append(QStringLiteral("update"));
        }
        QCOMPARE(seen.join(u' '), result);
    }

    void galleryActsOnThePhotoAtItsIndex()
    {
        TestContext context;
        const std::unique_ptr<CVPhotoMedia> first = photoMedia(1, context.model());
        const std::unique_ptr<CVPhotoMedia> second = photoMedia(2, context.model());
        FakePhotoItem gallery({first.get(), second.get()});
        HistoryPhotoGalleryLink link(&gallery);
        // The gallery holds two photos, so -1 and 2 are out of range and their clicks must be
        // ignored. Index 1 then previews the second photo and index 0 the first, which fixes the
        // order compared below. The photos are not loaded, so the test relies on automatic
        // download being on.
        for (const qint32 index : {-1, 2, 1, 0}) {
            link.setIndex(index);
            link.onClick();
        }
        QCOMPARE(m_previewed, (QList<CVPhotoMedia*>{second.get(), first.get()}));
        // The preview pages from the photo's place in its gallery.
        QCOMPARE(m_requests.size(), 2);
        QCOMPARE(m_requests.at(0).type, cvd::base::SharedMediaType::Photos);
        QCOMPARE(m_requests.at(0).galleryIndex, 1);
        QCOMPARE(m_requests.at(1).galleryIndex, 0);

        HistoryPhotoGalleryLink other(&gallery);
        // The loop left the first link at index 0, so both links now have the same gallery and the
        // same index.
        other.setIndex(0);
        FakePhotoItem otherGallery({first.get()});
        QVERIFY(link.equals(&other));
        const HistoryPhotoGalleryLink elsewhere(&otherGallery);
        QVERIFY(!link.equals(&elsewhere));
        QCOMPARE(link.kind(), cvd::base::LinkKind::HistoryPhotoGallery);
    }

    void voiceMessageClicks()
    {
        // Downloading, cancelled, downloading again; once in the cache a click leaves it alone.
        CachedContext context;
        tl::TL_audio object;
        object.id = 77;
        object.mimeType = "audio/ogg";
        object.size = 4000;
        CVAudioMedia audio(object, context.model());
        FakeAudioItem item(&audio);
        HistoryAudioLink link(&item);
        link.onClick();
        QVERIFY(audio.isDownloading());
        link.onClick();
        QVERIFY(!audio.isDownloading());
        link.onClick();
        QVERIFY(audio.isDownloading());
        // Ends the running download first, so that the click after the cache is filled has nothing
        // to cancel and any download seen must have been started by it.
        audio.cancelDownload();
        context.cache.putAudio(77, "ogg");
        QVERIFY(audio.isDownloaded());
        link.onClick();
        QVERIFY(!audio.isDownloading());
        FakeAudioItem other(&audio);
        const HistoryAudioLink same(&item);
        const HistoryAudioLink elsewhere(&other);
        QVERIFY(link.equals(&same));
        QVERIFY(!link.equals(&elsewhere));
        QCOMPARE(link.kind(), cvd::base::LinkKind::HistoryAudio);
    }

    void giphyClicks()
    {
        // Looked up in the cache, missing there, fetched from the next source, cancelled; once
        // cached, loaded at once and then shown in the preview.
        CachedContext context;
        // The shared pointers keep cancelled loaders in the list, so its size counts every HTTPS
        // request made so far.
        QList<QSharedPointer<ManualHttpLoader>> http;
        ManualHttpLoader::install(&http);
        // The GIF is on the host of the deployment's GIF service.
        const cvd::config::DeploymentSettings settings = cvd::config::DeploymentSettings::current();
        cvd::config::DeploymentSettings service = settings;
        service.gifServiceHosts = {QStringLiteral("media.example")};
        cvd::config::DeploymentSettings::setCurrent(service);
        // A failed check returns from the function early. The guard still restores the deployment
        // settings, which are global and would affect later tests.
        const auto restore =
            qScopeGuard([&settings] { cvd::config::DeploymentSettings::setCurrent(settings); });
        CVGiphyMedia gif(messageGif(), context.model());
        FakeGiphyItem item(&gif);
        HistoryGiphyLink link(&item);
        link.onClick();
        QVERIFY(gif.isDownloading());
        QCOMPARE(m_loaders.size(), 1);
        // Simulates a miss in the cache lookup. The GIF is then marked as failed, and it is the
        // next click that turns to HTTPS.
        m_loaders.last()->fail(QStringLiteral("LOADER_START_FAILED"));
        QVERIFY(gif.isFailed());
        link.onClick();
        QCOMPARE(http.size(), 1);
        QVERIFY(gif.isDownloading());
        link.onClick();
        QVERIFY(!gif.isDownloading());

        // The cache lookup finds the bytes, and the stored copy reads back.
        ManualLoader::cached() = pngBytes();
        context.cache.putGiphy(gif.id(), pngBytes());
        CVGiphyMedia cached(messageGif(), context.model());
        FakeGiphyItem cachedItem(&cached);
        HistoryGiphyLink cachedLink(&cachedItem);
        cachedLink.onClick();
        ManualLoader::cached().clear();
        // The bytes are turned into a loaded GIF asynchronously, hence the wait.
        QTRY_VERIFY(cached.isDownloaded());
        const qsizetype loaders = m_loaders.size();
        QVERIFY(m_requests.isEmpty());
        // A loaded GIF stops its inline play and opens in the preview.
        cachedLink.onClick();
        QVERIFY(cached.isDownloaded());
        QVERIFY(!cached.isDownloading());
        QCOMPARE(cachedItem.stops, 1);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.at(0).type, cvd::base::SharedMediaType::Gifs);
        QCOMPARE(m_requests.at(0).media, static_cast<CVMediaData*>(&cached));
        // A single GIF has no place in a gallery, unlike the photos above, which report their
        // index.
        QCOMPARE(m_requests.at(0).galleryIndex, -1);
        // The one request is still that of the first GIF, so the cached one never went to the
        // network. The loader count below shows that opening the preview looked nothing up again.
        QCOMPARE(http.size(), 1);
        QCOMPARE(m_loaders.size(), loaders);
        ManualHttpLoader::uninstall();
        FakeGiphyItem other(&gif);
        const HistoryGiphyLink same(&item);
        const HistoryGiphyLink elsewhere(&other);
        QVERIFY(link.equals(&same));
        QVERIFY(!link.equals(&elsewhere));
        QCOMPARE(link.kind(), cvd::base::LinkKind::HistoryGiphy);
    }

    // Two links are equal when they are of the same kind and point to the same item. The same
    // media in two items is not enough, nor is the same item behind a document link and a
    // long-message link, and a null link equals nothing.
    void equality()
    {
        CachedContext context;
        const std::unique_ptr<CVDocumentMedia> media(
            CVDocumentMedia::create(tlDocument("text/plain", "a.txt"), context.model()));
        FakeDocumentItem first(media.get(), false);
        FakeDocumentItem second(media.get(), false);
        const HistoryDocumentLink link(&first);
        const HistoryDocumentLink same(&first);
        const HistoryDocumentLink other(&second);
        const HistoryLongMessageLink longMessage(&first);
        QVERIFY(link.equals(&same));
        QVERIFY(!link.equals(&other));
        QVERIFY(!link.equals(&longMessage));
        QVERIFY(!link.equals(nullptr));
        QCOMPARE(link.kind(), cvd::base::LinkKind::HistoryDocument);
        QCOMPARE(longMessage.kind(), cvd::base::LinkKind::HistoryLongMessage);
    }
};

// The moc output is included after the main function because the Q_OBJECT classes are declared in
// this source file rather than in a header.
QTEST_MAIN(TestMediaLinks)
#include "tst_medialinks.moc"
