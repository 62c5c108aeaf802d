/*
 * Checks how a context saves documents and photos to disk and opens photos in the desktop's
 * viewer. The outside world is replaced for the whole run: boxes, file dialogs, the handler of
 * file URLs and the loader factory all lead to recorders held by the test object, and application
 * data lives in a temporary directory. Tests act through the context or the viewer function, then
 * compare recorded events, opened paths and file contents. Loads and dialogs finish when a test
 * says so, which makes the steps in between observable.
 */
#include "base/context/photoviewer.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/photoremote.h"
#include "core/globalconfig.h"
#include "tests/base/support/cachedcontext.h"
#include "tests/base/support/manualloader.h"
#include "tests/base/support/pngbytes.h"
#include "tests/base/support/recordingboxes.h"
#include "tests/base/support/scripteddialogs.h"
#include "tests/base/support/svgbytes.h"
#include "tl/generated/tl.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace cvd::base;

namespace {

// Where the desktop was asked to open files.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public slots:
    // Called by QDesktopServices in place of starting a program, once the handler for the file
    // scheme is installed.
    void open(const QUrl& url) { opened.append(url.toLocalFile()); }

public:
    QStringList opened;
};

// The bytes are given up front, so the photo counts as loaded and needs no loader.
QSharedPointer<AbstractPhoto> loadedPhoto(const QByteArray& bytes)
{
    return QSharedPointer<PhotoRemote>::create(FileLocation{7, 1, 1}, 4, 4, bytes);
}

// Returns the text "missing" when the file can't be opened, so that a failed comparison tells an
// absent file from an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Opening with WriteOnly truncates, so an existing file is replaced as a whole. A short write
// counts as failure.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestContextFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    RecordingBoxes m_ui;
    ScriptedDialogs m_dialogs;
    DesktopRecorder m_desktop;
    // Loaders enter themselves here through the pointer they are given. init() doesn't clear the
    // list although tests expect exact sizes, so they rely on a finished or cancelled loader
    // leaving it.
    QList<ManualLoader*> m_loaders;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Sorted by name so that two listings can be compared directly.
    QStringList tmpFiles() const { return QDir(path("data/tmp")).entryList(QDir::Files, QDir::Name); }

    // The caller owns the result. Tests declare it after the context, so it is destroyed before
    // the model it was created with. The size of 3 is the length of the content "new".
    std::unique_ptr<CVDocumentMedia> document(CachedContext& context, qint64 id)
    {
        tl::TL_document schema;
        schema.id = id;
        schema.mimeType = "text/plain";
        schema.size = 3;
        schema.thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
        schema.doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
        return std::unique_ptr<CVDocumentMedia>(CVDocumentMedia::create(schema, context.model()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points application data into the temporary directory, so the viewer's temporary files
        // land under data/tmp there and tmpFiles() can list them.
        cvd::config::setAppDataPath(path("data"));
        ApiUi::setInstance(&m_ui);
        FileDialogs::setInstance(&m_dialogs);
        QDesktopServices::setUrlHandler("file", &m_desktop, "open");
        FilesLoader::setFactory([this](const FileLocation&, qint32, const QString& target, int kind,
                                       FilesLoader::Finished finished) {
            return std::make_unique<ManualLoader>(&m_loaders, target, kind, std::move(finished));
        });
    }

    // The hooks set in initTestCase() are global and refer to members of this object, or capture
    // it, so they have to be removed before it goes away.
    void cleanupTestCase()
    {
        FilesLoader::setFactory({});
        QDesktopServices::unsetUrlHandler("file");
        FileDialogs::setInstance(nullptr);
        ApiUi::setInstance(nullptr);
    }

    // Runs before each test and each data row. It resets the recorders but not the directory, so a
    // test that needs certain file contents writes them itself.
    void init()
    {
        m_ui.events.clear();
        m_dialogs.asked.clear();
        m_desktop.opened.clear();
    }

    void savesADocument_data()
    {
        QTest::addColumn<QString>("cached");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("over an existing file") << "doc.txt"
                                               << "old.txt" << QStringList{} << QByteArray("new");
        // The target resolves to doc.txt, the cached copy itself, though the two strings differ.
        // Comparing paths as plain text would miss that; the file must survive with "new" in it.
        QTest::newRow("onto its own copy, spelt otherwise")
            << "doc.txt"
            << "./sub/../doc.txt" << QStringList{"message File already exists."} << QByteArray("new");
        // The cached "copy" is a directory, which can't be copied as a file. The target must still
        // hold "old", so it may not be given up before the copy has succeeded.
        QTest::newRow("a copy that fails keeps the target")
            << "folder"
            << "old.txt" << QStringList{"error Failed to save file."} << QByteArray("old");
    }

    void savesADocument()
    {
        QFETCH(QString, cached);
        QFETCH(QString, target);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, saved);
        QVERIFY(write(path("doc.txt"), "new"));
        QVERIFY(write(path("old.txt"), "old"));
        // "folder" serves as the source that fails to copy; "sub" must exist so that
        // "./sub/../doc.txt" resolves.
        QVERIFY(QDir(m_dir.path()).mkpath("folder") && QDir(m_dir.path()).mkpath("sub"));

        CachedContext context;
        const std::unique_ptr<CVDocumentMedia> media = document(context, 41);
        context.cache.setDocumentPath(41, path(cached));
        context.saveDocument(media.get(), path(target));
        QCOMPARE(m_ui.events, shown);
        QCOMPARE(contents(path(target)), saved);
        // With a cached path on record no download may start, not even after a failed copy.
        QVERIFY(m_loaders.isEmpty());
    }

    void downloadsADocumentWithoutACachedCopy()
    {
        CachedContext context;
        const std::unique_ptr<CVDocumentMedia> media = document(context, 42);
        // The cache names a file that doesn't exist, so the entry alone is not enough: the
        // document is downloaded, straight to the path the user wanted.
        context.cache.setDocumentPath(42, path("gone.txt"));
        context.saveDocument(media.get(), path("wanted.txt"));
        QCOMPARE(m_loaders.size(), 1);
        QCOMPARE(m_loaders.first()->path(), path("wanted.txt"));
        // Ends the pending load so that no loader is left for later tests, and shows that
        // cancelling brings up no message.
        media->cancelDownload();
        QVERIFY(m_ui.events.isEmpty());
    }

    // Opens the same picture twice to show that each opening gets a file of its own, even within
    // one second.
    void opensAnImageThroughATemporaryFile()
    {
        const QByteArray png = pngBytes();
        openPhotoInViewer(loadedPhoto(png));
        openPhotoInViewer(loadedPhoto(png));
        QCOMPARE(m_desktop.opened.size(), 2);
        QVERIFY(m_desktop.opened[0] != m_desktop.opened[1]);
        // The name is made of eight digits, an underscore and six digits, with an optional numeric
        // suffix such as -2 for a name already in use.
        const QRegularExpression name("^photo-\\d{8}_\\d{6}(-\\d+)?\\.png$");
        for (const QString& opened : std::as_const(m_desktop.opened)) {
            QCOMPARE(QFileInfo(opened).absolutePath(), path("data/tmp"));
            QVERIFY2(name.match(QFileInfo(opened).fileName()).hasMatch(), qPrintable(opened));
            QCOMPARE(contents(opened), png);
        }
        QVERIFY(m_ui.events.isEmpty());
    }

    // Only pictures of the received raster formats reach the desktop: an SVG, which a browser
    // would open and run, is never written under its own name.
    void refusesBytesThatAreNoImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%âãÏÓ\n1 0 obj\n");
        QTest::newRow("SVG") << svgBytes();
        QTest::newRow("SVGZ") << svgzBytes();
    }

    void refusesBytesThatAreNoImage()
    {
        QFETCH(QByteArray, bytes);
        // Earlier tests may have left pictures in this directory, so the listing is compared with
        // its former state rather than with an empty one.
        const QStringList before = tmpFiles();
        openPhotoInViewer(loadedPhoto(bytes));
        QCOMPARE(m_ui.events, QStringList{"message Failed to open photo."});
        QVERIFY(m_desktop.opened.isEmpty());
        QCOMPARE(tmpFiles(), before);
    }

    void opensAPhotoOnceItHasLoaded()
    {
        CachedContext context;
        // Given a size instead of bytes, the photo starts out unloaded and openPhoto() has to
        // start a loader first.
        auto photo =
            QSharedPointer<PhotoRemote>::create(FileLocation{7, 2, 2}, 4, 4, qint32(pngBytes().size()));
        context.openPhoto(photo);
        QVERIFY(m_ui.events.isEmpty());
        QCOMPARE(m_loaders.size(), 1);
        // Finishing the loader opens the photo within this call, which is why the next check
        // doesn't wait.
        m_loaders.first()->finish(pngBytes());
        QCOMPARE(m_desktop.opened.size(), 1);
        // The callback ran once: a later load tells nobody.
        photo->setLoadedCallback({});
        QVERIFY(m_ui.events.isEmpty());
    }

    void savesAPhotoWhereTheUserChose()
    {
        CachedContext context;
        const QByteArray png = pngBytes();
        auto photo = loadedPhoto(png);
        context.savePhoto(photo, "holiday.png");
        // The suggested name keeps its base but gets the extension of the filter: "holiday.png"
        // becomes "holiday.jpg".
        QCOMPARE(m_dialogs.asked, QStringList{"holiday.jpg|Photo (*.jpg)"});
        QVERIFY(write(path("photo.jpg"), "old"));
        // Plays the user's answer to the dialog. The existing file is replaced, and the bytes are
        // written as they are: PNG data stays PNG under the .jpg name.
        m_dialogs.pending(path("photo.jpg"));
        QCOMPARE(contents(path("photo.jpg")), png);

        // A photo gone before the answer writes nothing.
        context.savePhoto(loadedPhoto(png), "");
        // With no name given, one starting with "photo_" is made up. The photo was a temporary
        // whose last outside reference ended with the call, so the pending answer must not keep it
        // alive.
        QVERIFY(m_dialogs.asked.last().startsWith("photo_"));
        m_dialogs.pending(path("never.jpg"));
        QVERIFY(!QFile::exists(path("never.jpg")));
    }
};

QTEST_MAIN(TestContextFiles)
#include "tst_contextfiles.moc"
