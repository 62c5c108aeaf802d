// A received photo's download against the loopback back end: bytes that give no picture are
// downloaded once, however often the chat paints the photo.
#include "base/files/datacache.h"
#include "base/files/filesloader.h"
#include "base/objects/photoremote.h"
#include "core/globalconfig.h"
#include "devserver/files/fileserver.h"
#include "devserver/files/uploadstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/photodecodes.h"
#include "tests/base/support/pngbytes.h"
#include "tests/base/support/svgbytes.h"
#include "tests/support/logcapture.h"

#include <QTemporaryDir>
#include <QtTest>

using cvd::base::FileLocation;
using cvd::base::PhotoRemote;
using cvd::devserver::FileServer;

namespace {

const char* const Refusal = "AbstractPhoto::decode() refused bytes of no received image format";

} // namespace

class TestPhotoDownloads : public QObject
{
    Q_OBJECT

    ApiRig m_rig;
    std::unique_ptr<cvd::devserver::UploadStore> m_uploads;
    std::unique_ptr<FileServer> m_files;
    QTemporaryDir m_data;
    qint64 m_nextId = 8100;

    int downloadsOf(qint64 fileId) const
    {
        const QString asked = QStringLiteral("get %1 ").arg(fileId);
        return int(std::count_if(m_files->events().cbegin(), m_files->events().cend(),
                                 [&](const QString& event) { return event.startsWith(asked); }));
    }

    // As a chat's photo box paints: with automatic downloads the photo is loaded, without them
    // only looked up in the cache; the picture is asked for once it is there.
    static void paint(PhotoRemote& photo, bool autoDownload)
    {
        const bool there = autoDownload ? photo.ensureLoaded() : photo.load(true, QString());
        if (there) {
            photo.pixmap(8, 8, 0);
        }
    }

    static bool settled(const PhotoRemote& photo)
    {
        const bool done =
            QTest::qWaitFor([&] { return !photo.isLoading() && !photo.isDecoding(); }, ApiRig::WaitMs);
        waitForPhotoDecodes();
        return done;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_rig.start());
        m_uploads = std::make_unique<cvd::devserver::UploadStore>(m_rig.fixtures.get());
        m_files = std::make_unique<FileServer>(m_rig.fixtures.get(), m_uploads.get());
        cvd::config::setAppDataPath(m_data.path());
        QVERIFY(m_rig.active()->dataCache()->initialize());
        cvd::net::FilesLoader::install();
    }

    void cleanupTestCase()
    {
        cvd::base::FilesLoader::setFactory({});
        m_files.reset();
        m_uploads.reset();
        m_rig.stop();
        cvd::config::setAppDataPath(QString());
    }

    // An SVG under a photo's location is refused by its format once: the photo of unknown size
    // fails, the one of known size keeps its placeholder, and the paints that follow load neither
    // again, from the server or from the cache the download filled (each load would be decoded
    // and refused again).
    void refusedBytesAreDownloadedOnce_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("autoDownload");
        QTest::newRow("unknown size") << QSize(0, 0) << true;
        QTest::newRow("unknown size, no automatic downloads") << QSize(0, 0) << false;
        QTest::newRow("known size") << QSize(8, 8) << true;
        QTest::newRow("known size, no automatic downloads") << QSize(8, 8) << false;
    }

    void refusedBytesAreDownloadedOnce()
    {
        QFETCH(QSize, size);
        QFETCH(bool, autoDownload);
        const qint64 fileId = ++m_nextId;
        m_files->add(fileId, svgBytes());
        LogCapture log;
        int told = 0;
        PhotoRemote photo(FileLocation{ApiRig::ActiveId, fileId, FileServer::accessHash(fileId)},
                          size.width(), size.height(), qint32(svgBytes().size()),
                          [&told](qint64) { ++told; });
        // Without automatic downloads the user's click downloads it.
        photo.load(false, QString());
        QVERIFY(settled(photo));
        for (int i = 0; i < 5; ++i) {
            paint(photo, autoDownload);
            QVERIFY(settled(photo));
        }
        QCOMPARE(downloadsOf(fileId), 1);
        QCOMPARE(log.count("WARN", nullptr, Refusal), 1);
        QCOMPARE(photo.isFailed(), size.isEmpty());
        QCOMPARE(told, size.isEmpty() ? 0 : 1);
    }

    // The same paints of a PNG: downloaded once and shown.
    void aPictureIsDownloadedOnce()
    {
        const qint64 fileId = ++m_nextId;
        m_files->add(fileId, pngBytes());
        PhotoRemote photo(FileLocation{ApiRig::ActiveId, fileId, FileServer::accessHash(fileId)}, 0, 0,
                          qint32(pngBytes().size()));
        for (int i = 0; i < 5; ++i) {
            paint(photo, true);
            QVERIFY(settled(photo));
        }
        QCOMPARE(downloadsOf(fileId), 1);
        QVERIFY(photo.isLoaded());
        QCOMPARE(QSize(photo.width(), photo.height()), QSize(4, 3));
        QCOMPARE(QColor(photo.pixmap(4, 3, 0).toImage().pixel(1, 1)), QColor(Qt::red));
        photo.unload();
    }
};

QTEST_MAIN(TestPhotoDownloads)
#include "tst_photodownloads.moc"
