/*
 * Feeds pictures, a PDF, sounds and text to upload tasks and compares what the store receives with
 * the source or with the reader's bytes. A test adds its task to the shared task manager, then a
 * marker task, and runs the event loop until the marker comes back; only then does it look at the
 * task's readers, the photo dialogs' record or the UI events. Pictures meant as photos stop at the
 * recording dialog, and the test sends them on itself. Those records are cleared before each test
 * row, while the rig, the store and the temporary directory last for the whole run.
 */
#include "base/context/photodialogs.h"
#include "base/files/audiouploadtask.h"
#include "base/files/callsnapshotuploadtask.h"
#include "base/files/documentsuploadtask.h"
#include "base/files/filereader.h"
#include "base/files/filesuploadtask.h"
#include "base/files/filetasksmanager.h"
#include "base/files/longtextuploadtask.h"
#include "base/files/pixmapuploadtask.h"
#include "base/objects/mediaprobe.h"
#include "core/globalconfig.h"
#include "devserver/files/uploadstore.h"
#include "mmedia/playerprobes.h"
#include "tests/base/api/apirig.h"
#include "tests/base/api/uploadfiles.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/files/exiffixture.h"
#include "tests/base/support/photodialogfixtures.h"
#include "tl/generated/audit.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace cvd;
using namespace cvd::base;
using cvd::devserver::UploadStore;
using cvd::net::FileReader;
using wire::le32;
using wire::le64;

namespace {

constexpr qint32 ChatId = 10;

// Selects the task that run() builds. PickedPhoto, Pixmap and Screenshot end in the photo dialog;
// the others are sent without it, and run() takes the reader from the task.
enum class Kind
{
    Files,
    PickedPhoto,
    Pixmap,
    Screenshot,
    Documents,
    Voice,
    LongText,
};

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    return image;
}

QByteArray geotagged(bool littleEndian)
{
    const exiffixture::Tiff t(littleEndian);
    // The coordinates are fractions for degrees, minutes and seconds: 52/1, 30/1, 0/1 with "N" is
    // 52°30' north, and 13/1, 15/1, 0/1 with "W" is 13°15' west. The byte order applies to the
    // TIFF block only, as the JPEG around it is the same in both cases.
    const QByteArray tiff = t.build({t.ascii(271, "Camera")}, {},
                                    {t.ascii(1, "N"), t.rationals(2, {{52, 1}, {30, 1}, {0, 1}}),
                                     t.ascii(3, "W"), t.rationals(4, {{13, 1}, {15, 1}, {0, 1}})});
    const QByteArray plain = jpegOf(picture(300, 200));
    // A JPEG opens with a two-byte start marker, and the EXIF segment goes right behind it, before
    // the rest of the picture. The explicit length 6 keeps the two zero bytes after "Exif", at
    // which a plain C string would end.
    return plain.left(2) + exiffixture::segment('\xE1', QByteArray("Exif\0\0", 6) + tiff) + plain.mid(2);
}

QByteArray pdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(200, 200, QStringLiteral("slides"));
    // Ending the painter makes the writer finish the PDF, so the bytes are complete before they
    // are returned.
    painter.end();
    return bytes;
}

// Gives an empty array if the file cannot be read; eachKindIsPreparedAndUploaded() checks for that
// before it uses the bytes.
QByteArray mediaFixture(const QString& name)
{
    QFile file(QDir(QStringLiteral(CVD_MEDIA_FIXTURES)).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Comes back after every task queued before it.
class MarkerTask : public FileTask
{
public:
    explicit MarkerTask(bool* done)
        : FileTask(nullptr)
        , m_done(done)
    {}
    // Nothing to do: the task matters only for its place in the queue.
    void process() override {}
    void onReady() override { *m_done = true; }

private:
    // Points at a local of waitForTasks(), so it is valid only while that call is waiting.
    bool* m_done;
};

} // namespace

// Lets Kind be the type of a test data column. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(Kind)

// Every kind of upload task prepares its fixture on the worker and the context sends what it
// prepared through the loopback server, which checks each uploaded file whole by its digest.
class TestUploadTasks : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<UploadStore> m_store;
    QTemporaryDir m_dir;
    RecordingPhotoDialogs m_photos;

    Context* context() { return m_rig.active(); }
    PeerId chat() const { return PeerId(PeerId::Chat, ChatId); }

    // Gives an empty path if the file cannot be written in full. The directory is shared by all
    // tests, so a name used again overwrites the earlier file.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
    }

    // Relies on the manager finishing tasks in the order they were added: once the marker is back,
    // so is everything queued before it. False means that the time ran out.
    bool waitForTasks()
    {
        bool done = false;
        FileTasksManager::instance()->addTask(FileTaskPtr(new MarkerTask(&done)));
        return QTest::qWaitFor([&done] { return done; }, ApiRig::WaitMs);
    }

    // Queues the task of the kind and gives the reader it handed on.
    QSharedPointer<FileReader> run(Kind kind, const QString& name, const QByteArray& bytes, int documentType)
    {
        // Kinds that take their bytes directly pass no name. For Files and Documents the resulting
        // empty path is what failuresShowTheirText() uses to make the task fail.
        const QString path = name.isEmpty() ? QString() : write(name, bytes);
        QSharedPointer<FileTask> task;
        switch (kind) {
        case Kind::Files:
            task.reset(new FilesUploadTask(context(), chat(), {path}, FilesUploadTask::AnyFiles));
            break;
        case Kind::PickedPhoto:
            task.reset(new FilesUploadTask(context(), chat(), {path}, FilesUploadTask::PickedAsPhotos));
            break;
        case Kind::Pixmap:
        case Kind::Screenshot:
            task.reset(new PixmapUploadTask(context(), chat(), QPixmap::fromImage(QImage::fromData(bytes)),
                                            kind == Kind::Pixmap ? PixmapUploadTask::PhotoImage
                                                                 : PixmapUploadTask::ScreenshotImage));
            break;
        case Kind::Documents:
            task.reset(new DocumentsUploadTask(context(), chat(), {path}, documentType));
            break;
        case Kind::Voice:
            task.reset(new AudioUploadTask(context(), chat(), bytes, 2000));
            break;
        case Kind::LongText:
            task.reset(new LongTextUploadTask(context(), chat(), QString::fromUtf8(bytes)));
            break;
        }
        FileTasksManager::instance()->addTask(task);
        if (!waitForTasks()) {
            return {};
        }
        if (kind == Kind::PickedPhoto || kind == Kind::Pixmap || kind == Kind::Screenshot) {
            // The photo dialog sends it compressed.
            if (m_photos.shown != QStringList{QStringLiteral("upload 1:%1 0").arg(ChatId)} ||
                !m_photos.file) {
                return {};
            }
            m_photos.file->setCaption(QString(), true);
            context()->sendUpload(chat(), m_photos.file);
            return m_photos.file;
        }
        if (auto* files = dynamic_cast<FilesUploadTask*>(task.data())) {
            // value(0) gives a null pointer when the list is empty, as it can be after a failed
            // task, where first() would be invalid.
            return files->readers().value(0);
        }
        if (auto* documents = dynamic_cast<DocumentsUploadTask*>(task.data())) {
            return documents->readers().value(0);
        }
        if (auto* voice = dynamic_cast<AudioUploadTask*>(task.data())) {
            return voice->reader();
        }
        // The cast holds because LongText is the only kind left here. A new kind needs its own
        // branch above.
        return static_cast<LongTextUploadTask*>(task.data())->reader();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before the rig starts, so that the context begins with a data path inside the
        // temporary directory.
        config::setAppDataPath(m_dir.filePath(QStringLiteral("data")));
        QVERIFY(m_rig.start());
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
        context()->model()->addChat(fixtures::publicChat(ChatId));
        m_store->checkSentMessages(m_rig.fixtures.get(), tl::Ptr<tl::CVL_void>::create());
        for (const quint32 typeId :
             {tl::messages::TLPSetTyping::TypeId, tl::audit::TLPSaveCallSnapshot::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
        PhotoDialogs::setInstance(&m_photos);
        MediaProbe::setProbes(mmedia::playerProbes());
    }

    void cleanupTestCase()
    {
        MediaProbe::setProbes({});
        // Tasks are given the rig's context, so their manager goes before the rig stops. The
        // dialogs pointer is taken back as well, because it refers to a member of this object.
        FileTasksManager::deleteInstance();
        PhotoDialogs::setInstance(nullptr);
        m_store.reset();
        m_rig.stop();
    }

    // Qt Test calls this before each data row too. run() and the event checks compare whole lists,
    // so an entry left by an earlier row would fail them.
    void init()
    {
        m_rig.ui.events.clear();
        m_photos.shown.clear();
        m_photos.file.reset();
    }

    void eachKindIsPreparedAndUploaded_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("documentType");
        // The input media sent, and whether a thumbnail went beside the file.
        QTest::addColumn<quint32>("media");
        QTest::addColumn<bool>("thumbnail");

        // The media ids that the test looks for in the sent bytes. The rows expecting thumbed are
        // exactly those whose thumbnail column is true.
        const quint32 photo = 0x90207bc3;
        const quint32 document = 0x01418c37;
        const quint32 thumbed = 0x2cdddd50;
        // Only the Documents branch of run() reads the document type, so the 4 in the rows of
        // other kinds has no effect.
        QTest::newRow("jpeg with exif, little-endian, as a photo")
            << Kind::PickedPhoto << "l.jpg" << geotagged(true) << 4 << photo << false;
        QTest::newRow("jpeg with exif, big-endian, as a photo")
            << Kind::PickedPhoto << "b.jpg" << geotagged(false) << 4 << photo << false;
        QTest::newRow("jpeg without exif, as a file")
            << Kind::Files << "plain.jpg" << jpegOf(picture(200, 100)) << 4 << thumbed << true;
        // run() decodes these bytes into a pixmap before the task sees them, so it does not matter
        // that they are JPEG.
        QTest::newRow("pasted png") << Kind::Pixmap << QString() << jpegOf(picture(64, 64)) << 4 << photo
                                    << false;
        QTest::newRow("screenshot") << Kind::Screenshot << QString() << jpegOf(picture(90, 60)) << 4 << photo
                                    << false;
        QTest::newRow("gif") << Kind::Files << "animation.gif" << mediaFixture("animation.gif") << 4
                             << thumbed << true;
        QTest::newRow("pdf presentation") << Kind::Documents << "slides.pdf" << pdf() << 1 << thumbed << true;
        QTest::newRow("audio file") << Kind::Files << "tone.wav" << mediaFixture("tone_s16_stereo_48k.wav")
                                    << 4 << document << false;
        QTest::newRow("voice message")
            << Kind::Voice << QString() << mediaFixture("voice.ogg") << 4 << quint32(0xac8bf8f7) << false;
        QTest::newRow("long text") << Kind::LongText << QString() << QByteArray(5000, 'q') << 4 << document
                                   << false;
    }

    void eachKindIsPreparedAndUploaded()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, documentType);
        QFETCH(quint32, media);
        QFETCH(bool, thumbnail);
        // A missing media fixture ends the row here, rather than as a confusing failure further
        // on.
        QVERIFY(!bytes.isEmpty());
        // Taken before run(), which may already cause the message to be sent.
        const int mark = m_rig.mark();
        const QSharedPointer<FileReader> reader = run(kind, name, bytes, documentType);
        QVERIFY(reader);
        QVERIFY(m_rig.ui.events.isEmpty());

        const QByteArray sent = uploadfiles::messageWith(m_rig, mark, *reader);
        // The media id, a second id and the file's id must stand side by side, 4 + 4 + 8 bytes.
        // That ties this file to this kind of media, which finding the values apart would not.
        QVERIFY2(sent.contains(le32(media) + le32(0x4615b139) + le64(quint64(reader->localId()))),
                 sent.toHex());
        QVERIFY(m_store->events().contains(QStringLiteral("checked %1").arg(reader->localId())));
        // A Document must arrive as its source bytes, unchanged. For other kinds the reader's own
        // bytes are the reference, since preparing them may have changed the content.
        QCOMPARE(m_store->files().value(reader->localId()).bytes(),
                 reader->kind() == FileReader::Document ? bytes : reader->bytes());
        // Works both ways: a missing thumbnail fails the row, and so does one that was not
        // expected.
        QCOMPARE(m_store->events().contains(QStringLiteral("checked %1").arg(reader->thumbnailId())),
                 thumbnail);
        if (thumbnail) {
            QCOMPARE(m_store->files().value(reader->thumbnailId()).bytes(), reader->thumbnailBytes());
        }
    }

    void picturesInMemoryNeverShareATemporaryFile()
    {
        // Two pictures of the same second: each keeps its own file.
        QList<QSharedPointer<PixmapUploadTask>> tasks;
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            QImage image = picture(30, 20);
            image.fill(colour);
            tasks.append(QSharedPointer<PixmapUploadTask>::create(
                context(), chat(), QPixmap::fromImage(image), PixmapUploadTask::ScreenshotImage));
            // Both tasks are queued before anything waits, so that they are handled close
            // together.
            FileTasksManager::instance()->addTask(tasks.last());
        }
        QVERIFY(waitForTasks());
        QVERIFY(tasks[0]->path() != tasks[1]->path());
        QVERIFY(QFileInfo(tasks[0]->path()).fileName().startsWith(QLatin1String("screenshot_")));
        // If the second picture had overwritten the first, both files would show the same colour.
        QCOMPARE(QImage(tasks[0]->path()).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(QImage(tasks[1]->path()).pixelColor(0, 0), QColor(Qt::blue));
    }

    void aCallSnapshotGoesAsItsPngFile()
    {
        const int mark = m_rig.mark();
        CallSnapshot snapshot{chat(), 77, QStringLiteral("whiteboard"), {}};
        auto task = QSharedPointer<CallSnapshotUploadTask>::create(
            context(), QPixmap::fromImage(picture(48, 36)), snapshot);
        FileTasksManager::instance()->addTask(task);
        QVERIFY(waitForTasks());
        const QSharedPointer<FileReader> reader = task->reader();
        QVERIFY(QFileInfo(task->path()).fileName().startsWith(QLatin1String("call-snapshot_")));
        // Uncompressed: the PNG file itself is uploaded.
        QCOMPARE(reader->kind(), qint32(FileReader::Document));
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Requests before the mark are ignored, and the count must be exactly one.
                return requestsNamingFile(m_rig, tl::audit::TLPSaveCallSnapshot::TypeId, mark,
                                          reader->localId()) == 1;
            },
            ApiRig::WaitMs));
        QFile file(task->path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(m_store->files().value(reader->localId()).bytes(), file.readAll());
        // Waited for separately, because the message may show up later than the request reaches
        // the server.
        QVERIFY(QTest::qWaitFor([this] { return m_rig.ui.events.contains("message Snapshot saved.|"); },
                                ApiRig::WaitMs));
    }

    // Only regular files are read: a FIFO (or a device) is named to the user and holds nothing up,
    // neither the regular file beside it nor the attachments after it.
    void aFifoIsRefusedAndBlocksNothing_data()
    {
        QTest::addColumn<bool>("documents");
        QTest::newRow("files") << false;
        QTest::newRow("documents") << true;
    }

    void aFifoIsRefusedAndBlocksNothing()
    {
        QFETCH(bool, documents);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The FIFO gets a directory of its own for each row, so mkfifo never meets the one from
        // the row before.
        const QString fifo = dir.filePath(QStringLiteral("holiday.mp4"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QByteArray song = mediaFixture("tone.mp3");
        const QString regular = write("song.mp3", song);
        const int mark = m_rig.mark();
        QSharedPointer<FileTask> task;
        if (documents) {
            // The FIFO comes first in the list: a task stuck on it would never reach the song, and
            // the marker behind the task would not come back.
            task.reset(new DocumentsUploadTask(context(), chat(), {fifo, regular}, 4));
        } else {
            task.reset(new FilesUploadTask(context(), chat(), {fifo, regular}, FilesUploadTask::AnyFiles));
        }
        FileTasksManager::instance()->addTask(task);
        QVERIFY(waitForTasks());
        // One line for the refused file, with its bare name and not its path, and none for the
        // song.
        QCOMPARE(m_rig.ui.events, QStringList{"error Not a regular file, not sent: holiday.mp4|"});
        const QList<QSharedPointer<FileReader>> readers =
            documents ? static_cast<DocumentsUploadTask*>(task.data())->readers()
                      : static_cast<FilesUploadTask*>(task.data())->readers();
        QCOMPARE(readers.size(), 1);
        QCOMPARE(readers.first()->path(), regular);
        QVERIFY(uploadfiles::messageWith(m_rig, mark, *readers.first()) != "nothing arrived");
        QCOMPARE(m_store->files().value(readers.first()->localId()).bytes(), song);

        // A FIFO alone: its line, and no other.
        m_rig.ui.events.clear();
        FileTasksManager::instance()->addTask(
            FileTaskPtr(new FilesUploadTask(context(), chat(), {fifo}, FilesUploadTask::AnyFiles)));
        QVERIFY(waitForTasks());
        // With nothing left to send, the general "Failed to process files." must not be added to
        // the specific line.
        QCOMPARE(m_rig.ui.events, QStringList{"error Not a regular file, not sent: holiday.mp4|"});
    }

    void failuresShowTheirText_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");

        // Every row has an empty name, and the test passes empty bytes, so each task gets an empty
        // path, no sound, no text or a null picture.
        QTest::newRow("files") << Kind::Files << QString() << "Failed to process files.";
        QTest::newRow("documents") << Kind::Documents << QString() << "Failed to process files.";
        QTest::newRow("voice") << Kind::Voice << QString() << "Failed to process audio.";
        QTest::newRow("long text") << Kind::LongText << QString() << "Failed to process long text.";
        QTest::newRow("image") << Kind::Pixmap << QString() << "Failed to process image.";
    }

    void failuresShowTheirText()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(QString, text);
        // The returned reader is ignored; the outcome is read from the dialogs' record and the UI
        // events.
        run(kind, name, {}, 4);
        QVERIFY(m_photos.shown.isEmpty());
        // The whole list again: exactly one error, with nothing before or after it.
        QCOMPARE(m_rig.ui.events, QStringList{"error " + text + "|"});
    }
};

// The tests create QPixmap objects, which need a GUI application, so the guiless main would not do
// here.
QTEST_MAIN(TestUploadTasks)
#include "tst_uploadtasks.moc"
