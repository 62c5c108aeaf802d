#include "base/calls/videocapture.h"
#include "base/context/filedialogs.h"
#include "base/context/photochoosers.h"
#include "base/context/photodialogs.h"
#include "base/files/businessgalleryphotosuploadtask.h"
#include "base/files/filereader.h"
#include "base/files/filetasksmanager.h"
#include "base/files/peerphotouploadtask.h"
#include "devserver/files/uploadstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/photodialogfixtures.h"
#include "tests/base/support/schemausers.h"
#include "tests/support/logcapture.h"
#include "tl/generated/business.h"
#include "tl/generated/photos.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace cvd::base;
using cvd::FileTask;
using cvd::FileTaskPtr;
using cvd::FileTasksManager;
using cvd::devserver::UploadStore;
using cvd::net::FileReader;

namespace {

constexpr qint32 SelfId = 1;

// Comes back after every task queued before it.
class MarkerTask : public FileTask
{
public:
    explicit MarkerTask(bool* done)
        : FileTask(nullptr)
        , m_done(done)
    {}
    void process() override {}
    void onReady() override { *m_done = true; }

private:
    bool* m_done;
};

} // namespace

class TestPhotoChoosers : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<UploadStore> m_store;
    QTemporaryDir m_dir;
    ChoosingDialogs m_files;
    RecordingPhotoDialogs m_photos;

    Context* context() { return m_rig.active(); }

    QString picture(const QString& name, int width)
    {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(name);
        return image.save(path) ? path : QString();
    }

    QString unreadable(const QString& name)
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write("\xff\xd8\xff\xe0 no picture") > 0
                   ? file.fileName()
                   : QString();
    }

    bool waitForTasks()
    {
        bool done = false;
        FileTasksManager::instance()->addTask(FileTaskPtr(new MarkerTask(&done)));
        return QTest::qWaitFor([&done] { return done; }, ApiRig::WaitMs);
    }

    bool completed(qint64 fileId)
    {
        return QTest::qWaitFor([&] { return m_store->files().value(fileId).isComplete(); }, ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_rig.start());
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
        context()->model()->addUser(schemaSelfUser(SelfId, "token7"), true);
        for (const quint32 typeId :
             {tl::photos::TLPEditProfilePhoto::TypeId, tl::business::TLPEditBusinessProfilePhoto::TypeId,
              tl::business::TLPAddBusinessProfileGalleryPhoto::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
        FileDialogs::setInstance(&m_files);
        PhotoDialogs::setInstance(&m_photos);
    }

    void cleanupTestCase()
    {
        FileTasksManager::deleteInstance();
        setVideoCaptureProbe({});
        PhotoDialogs::setInstance(nullptr);
        FileDialogs::setInstance(nullptr);
        m_store.reset();
        m_rig.stop();
    }

    void init()
    {
        m_rig.ui.events.clear();
        m_files.asked.clear();
        m_files.paths.clear();
        m_files.hold = false;
        m_files.answer = {};
        m_photos.shown.clear();
        m_photos.file.reset();
        setVideoCaptureProbe([] { return false; });
    }

    void aChosenFileBecomesThePhotoOfItsMode_data()
    {
        QTest::addColumn<bool>("business");
        QTest::addColumn<quint32>("request");
        QTest::newRow("peer") << false << tl::photos::TLPEditProfilePhoto::TypeId;
        QTest::newRow("business profile") << true << tl::business::TLPEditBusinessProfilePhoto::TypeId;
    }

    void aChosenFileBecomesThePhotoOfItsMode()
    {
        QFETCH(bool, business);
        QFETCH(quint32, request);
        m_files.paths = QStringList{picture("face.png", 20)};
        const int mark = m_rig.mark();
        if (business) {
            chooseBusinessProfilePhoto(context());
        } else {
            choosePeerPhoto(context(), PeerId(PeerId::User, SelfId));
        }
        QCOMPARE(m_files.asked, QStringList{"file Photos (*.jpg *.jpeg *.png *.bmp)"});
        QVERIFY(QTest::qWaitFor([this] { return !m_photos.shown.isEmpty(); }, ApiRig::WaitMs));
        QCOMPARE(m_photos.shown,
                 QStringList{
                     QStringLiteral("upload %1:%2 %3").arg(PeerId::User).arg(SelfId).arg(business ? 2 : 1)});
        QCOMPARE(m_photos.context, context());
        const QSharedPointer<FileReader> file = m_photos.file;
        QCOMPARE(file->kind(), qint32(FileReader::Photo));
        QCOMPARE(QImage::fromData(file->bytes(), "JPG").size(), QSize(20, 10));

        // What the dialog's confirmation does in its mode.
        if (business) {
            context()->uploadBusinessProfilePhoto(file);
        } else {
            context()->uploadPeerPhoto(PeerId(PeerId::User, SelfId), file);
        }
        QVERIFY(completed(file->localId()));
        QCOMPARE(m_store->files().value(file->localId()).bytes(), file->bytes());
        QVERIFY(m_rig.waitFor(request, 1, mark));
        QCOMPARE(requestsNamingFile(m_rig, request, mark, file->localId()), 1);
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    void aCameraOffersTheSourceDialogFirst()
    {
        setVideoCaptureProbe([] { return true; });
        choosePeerPhoto(context(), PeerId(PeerId::Chat, 10));
        QCOMPARE(m_photos.shown, QStringList{QStringLiteral("source %1:10 1").arg(PeerId::Chat)});
        QVERIFY(m_files.asked.isEmpty());
    }

    void anUnreadableFileIsReported_data()
    {
        QTest::addColumn<bool>("gallery");
        QTest::addColumn<QString>("shown");
        QTest::newRow("peer photo") << false << "error Failed to process photo.|";
        QTest::newRow("gallery") << true << "error Failed to process photos.|";
    }

    void anUnreadableFileIsReported()
    {
        QFETCH(bool, gallery);
        QFETCH(QString, shown);
        const int mark = m_rig.mark();
        if (gallery) {
            m_files.paths =
                QStringList{picture("first.png", 12), unreadable("second.jpg"), picture("third.png", 14)};
            context()->chooseBusinessGalleryPhotos();
        } else {
            m_files.paths = QStringList{unreadable("broken.jpg")};
            choosePeerPhoto(context(), PeerId(PeerId::User, SelfId));
        }
        QVERIFY(QTest::qWaitFor([this] { return !m_rig.ui.events.isEmpty(); }, ApiRig::WaitMs));
        QCOMPARE(m_rig.ui.events, QStringList{shown});
        QVERIFY(m_photos.shown.isEmpty());
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty());
    }

    void galleryPhotosGoInTheDialogsOrder()
    {
        m_files.paths = QStringList{picture("c.png", 30), picture("a.bmp", 10), picture("b.jpg", 20)};
        const int events = int(m_store->events().size());
        const int mark = m_rig.mark();
        context()->chooseBusinessGalleryPhotos();
        QCOMPARE(m_files.asked, QStringList{"files Photos (*.jpg *.jpeg *.png *.bmp)|"});
        QVERIFY(m_rig.waitFor(tl::business::TLPAddBusinessProfileGalleryPhoto::TypeId, 3, mark));

        QList<int> widths;
        for (const QString& event : m_store->events().mid(events)) {
            if (event.startsWith(QLatin1String("init "))) {
                const UploadStore::File file = m_store->files().value(event.mid(5).toLongLong());
                widths.append(QImage::fromData(file.bytes(), "JPG").width());
            }
        }
        QCOMPARE(widths, (QList<int>{30, 10, 20}));
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    void aGoneContextMakesItsTaskDoNothing_data()
    {
        QTest::addColumn<bool>("gallery");
        QTest::addColumn<bool>("readable");
        QTest::newRow("peer photo") << false << true;
        QTest::newRow("peer photo failing") << false << false;
        QTest::newRow("gallery") << true << true;
        QTest::newRow("gallery failing") << true << false;
    }

    void aGoneContextMakesItsTaskDoNothing()
    {
        QFETCH(bool, gallery);
        QFETCH(bool, readable);
        const QString path = readable ? picture("gone.png", 16) : unreadable("gone.jpg");
        auto* doomed = new TestContext(99);
        FileTask* task =
            gallery ? static_cast<FileTask*>(new cvd::BusinessGalleryPhotosUploadTask(doomed, {path}))
                    : new cvd::PeerPhotoUploadTask(doomed, PeerId(PeerId::User, SelfId), path,
                                                   PhotoDialogs::PeerPhoto);
        const int mark = m_rig.mark();
        FileTasksManager::instance()->addTask(FileTaskPtr(task));
        delete doomed;
        QVERIFY(waitForTasks());
        QVERIFY(m_rig.ui.events.isEmpty());
        QVERIFY(m_photos.shown.isEmpty());
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty());
    }

    void aDialogAnsweredAfterItsContextWentDoesNothing_data()
    {
        QTest::addColumn<bool>("gallery");
        QTest::newRow("peer photo") << false;
        QTest::newRow("gallery") << true;
    }

    void aDialogAnsweredAfterItsContextWentDoesNothing()
    {
        QFETCH(bool, gallery);
        m_files.hold = true;
        // Unreadable, so that a task made for it would write its failure down.
        m_files.paths = QStringList{unreadable("late.jpg")};
        LogCapture log;
        auto* doomed = new TestContext(98);
        if (gallery) {
            doomed->chooseBusinessGalleryPhotos();
        } else {
            choosePeerPhoto(doomed, PeerId(PeerId::User, SelfId));
        }
        delete doomed;
        const int mark = m_rig.mark();
        m_files.answer();
        QVERIFY(waitForTasks());
        QVERIFY(m_photos.shown.isEmpty());
        QVERIFY(m_rig.ui.events.isEmpty());
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty());
        QVERIFY2(!log.lines().join(QString()).contains(QLatin1String(" - filetasks - ")),
                 qPrintable(log.lines().join(QString())));
    }

    void choosersIgnoreWhatIsNoContext()
    {
        QObject stranger;
        setVideoCaptureProbe([] { return true; });
        choosePeerPhoto(&stranger, PeerId(PeerId::User, SelfId));
        chooseBusinessProfilePhoto(&stranger);
        QVERIFY(m_photos.shown.isEmpty());
        QVERIFY(m_files.asked.isEmpty());
    }

    void aCancelledDialogQueuesNothing()
    {
        choosePeerPhoto(context(), PeerId(PeerId::User, SelfId));
        QCOMPARE(m_files.asked.size(), 1);
        QVERIFY(waitForTasks());
        QVERIFY(m_photos.shown.isEmpty());
        QVERIFY(m_rig.ui.events.isEmpty());
    }
};

QTEST_MAIN(TestPhotoChoosers)
#include "tst_photochoosers.moc"
