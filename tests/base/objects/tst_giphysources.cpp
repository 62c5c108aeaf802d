// A received GIF's sources against the loopback back end: its HTTPS address is loaded only from a
// host the deployment names as the GIF service's; from another host the GIF comes through the
// service's file download, or stays unavailable when the service holds no file of it.
#include "base/files/datacache.h"
#include "base/files/filesloader.h"
#include "base/files/httploadmanager.h"
#include "base/objects/cvgiphymedia.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/webfilesstandin.h"
#include "devserver/files/fileserver.h"
#include "devserver/files/uploadstore.h"
#include "net/networklayer.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/pngbytes.h"
#include "tl/generated/tl.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QtTest>

using cvd::base::CVGiphyMedia;
using cvd::config::DeploymentSettings;
using cvd::devserver::FileServer;

namespace {

// The web server offers the bytes under this path, message() builds the GIF's address from it, and
// webRequests() counts exact matches of it, so all three have to use the same value.
const QByteArray Path("/gifs/x.mp4");

} // namespace

class TestGiphySources : public QObject
{
    Q_OBJECT

    ApiRig m_rig;
    WebRigPlatform m_platform;
    // The identity is made for the loopback address. Every row pins the SHA-256 digest of its
    // certificate, so the connection to the local HTTPS server can be accepted.
    cvd::devserver::TlsIdentity m_identity =
        cvd::devserver::TlsIdentity::create({}, {QHostAddress(QHostAddress::LocalHost)});
    // m_webFiles is given a raw pointer to m_web, and m_files one to m_uploads. The pointed-to
    // object has to be created first and destroyed last.
    std::unique_ptr<cvd::devserver::HttpsStandIn> m_web;
    std::unique_ptr<cvd::devserver::WebFilesStandIn> m_webFiles;
    std::unique_ptr<cvd::devserver::UploadStore> m_uploads;
    std::unique_ptr<FileServer> m_files;
    QTemporaryDir m_data;
    // The settings as they were before the first row. Each row changes a copy of them, and
    // cleanupTestCase() puts them back.
    DeploymentSettings m_settings;
    // Raised before use, so a full run gives its four rows the numbers 7101 to 7104. No row shares
    // a GIF id or a stored file with an earlier one.
    qint64 m_nextId = 7100;

    // GIF number's message of one rendition at the web stand-in's address, with the service's
    // file of it when fileId is not 0.
    tl::TL_messageMediaGiphy message(qint64 number, qint64 fileId) const
    {
        // Both addresses are the same, so whichever one is loaded shows up in webRequests(). With
        // fileId 0 the location object is still present, but its id, access hash and file size are
        // all 0.
        auto size = tl::Ptr<tl::TL_giphyResourceSize>::create();
        size->type = "x";
        size->url = m_webFiles->url(Path);
        size->gifUrl = size->url;
        auto file = tl::Ptr<tl::TL_fileLocation>::create();
        file->fileId = fileId;
        file->accessHash = fileId != 0 ? FileServer::accessHash(fileId) : 0;
        size->file = file;
        size->fileSize = fileId != 0 ? pngBytes().size() : 0;
        size->width = 4;
        size->height = 3;
        tl::TL_messageMediaGiphy gif;
        gif.id = QStringLiteral("gif-%1").arg(number);
        gif.sizes.append(size);
        return gif;
    }

    int webRequests() const
    {
        // The server's request list grows over the whole run, so a row has to compare the count
        // before and after its own download.
        return int(std::count_if(m_web->requests().cbegin(), m_web->requests().cend(),
                                 [](const cvd::devserver::HttpRequest& r) { return r.target == Path; }));
    }

private slots:
    // The rig starts first because the upload store and file server take its fixtures. The data
    // path is set before the cache is initialized, and the settings are saved before any row
    // replaces them.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(!m_identity.isNull());
        QVERIFY(m_rig.start());
        m_web = std::make_unique<cvd::devserver::HttpsStandIn>(m_identity);
        QVERIFY(m_web->start(QHostAddress::LocalHost));
        m_webFiles = std::make_unique<cvd::devserver::WebFilesStandIn>(m_web.get());
        m_webFiles->add(Path, pngBytes());
        m_uploads = std::make_unique<cvd::devserver::UploadStore>(m_rig.fixtures.get());
        m_files = std::make_unique<FileServer>(m_rig.fixtures.get(), m_uploads.get());
        cvd::config::setAppDataPath(m_data.path());
        QVERIFY(m_rig.active()->dataCache()->initialize());
        m_settings = DeploymentSettings::current();
        cvd::net::setPlatformEnvironment(&m_platform);
        cvd::net::HttpLoadManager::install();
        cvd::net::FilesLoader::install();
    }

    // Takes things down against the order of their dependencies: the load manager goes first, then
    // each server object before the one it points to, and the rig last, since its fixtures are
    // used by the file server and upload store.
    void cleanupTestCase()
    {
        cvd::net::HttpLoadManager::deleteInstance();
        cvd::net::setPlatformEnvironment(&m_rig.platform);
        DeploymentSettings::setCurrent(m_settings);
        m_files.reset();
        m_uploads.reset();
        m_webFiles.reset();
        m_web.reset();
        m_rig.stop();
        cvd::config::setAppDataPath(QString());
    }

    void aMessageGifIsLoadedByItsAddressOnlyFromTheService_data()
    {
        // The two flags select the row's conditions; "source" names the one place the bytes may
        // come from, and the checks on both servers are derived from it.
        QTest::addColumn<bool>("serviceHost");
        QTest::addColumn<bool>("storedFile");
        QTest::addColumn<QString>("source");

        QTest::newRow("the service's host") << true << false << "address";
        // A stored file does not change the choice: the address is still used and the file server
        // must see no new event.
        QTest::newRow("the service's host, with a stored file") << true << true << "address";
        QTest::newRow("another host, with a stored file") << false << true << "file";
        QTest::newRow("another host, no stored file") << false << false << "none";
    }

    void aMessageGifIsLoadedByItsAddressOnlyFromTheService()
    {
        QFETCH(bool, serviceHost);
        QFETCH(bool, storedFile);
        QFETCH(QString, source);
        DeploymentSettings deployment = m_settings;
        // The certificate is pinned in every row, also where the host is not the service's. Only
        // the host list differs between rows, so a GIF that is not fetched by address was held
        // back by that list and not by the certificate.
        deployment.pinnedCertificates = {
            QString::fromLatin1(m_identity.certificate().digest(QCryptographicHash::Sha256).toHex())};
        deployment.gifServiceHosts = {serviceHost ? QStringLiteral("127.0.0.1")
                                                  : QStringLiteral("gifs.example")};
        DeploymentSettings::setCurrent(deployment);
        const qint64 number = ++m_nextId;
        // The file id equals the GIF's number, or is 0 for no file. In the second row of a full
        // run both are 7102.
        const qint64 fileId = storedFile ? number : 0;
        if (storedFile) {
            m_files->add(fileId, pngBytes());
        }
        // Baselines for the three lists, which all keep the entries of earlier rows.
        const int webBefore = webRequests();
        const int filesBefore = int(m_files->events().size());
        const int boxesBefore = int(m_rig.ui.events.size());

        // The bound of four calls ends the loop when no source delivers, as in the last row, where
        // isDownloaded() stays false. Waiting for isDownloading() to clear keeps one attempt from
        // overlapping the next.
        CVGiphyMedia gif(message(number, fileId), m_rig.active()->model());
        // As the chat's item does while it paints: each call moves on to the next source.
        for (int i = 0; i < 4 && !gif.isDownloaded(); ++i) {
            gif.download(QString());
            QVERIFY(QTest::qWaitFor([&] { return !gif.isDownloading(); }, ApiRig::WaitMs));
        }

        QCOMPARE(gif.isDownloaded(), source != QLatin1String("none"));
        // The address must be asked exactly once, or not at all. For the file server growth of the
        // event list is enough, so the number of events a download records is left open.
        QCOMPARE(webRequests() - webBefore, source == QLatin1String("address") ? 1 : 0);
        QCOMPARE(m_files->events().size() > filesBefore, source == QLatin1String("file"));
        if (source == QLatin1String("none")) {
            QVERIFY(gif.isFailed());
            // Unavailable, not a failed download: no box.
            QCOMPARE(m_rig.ui.events.size(), boxesBefore);
        }
    }
};

QTEST_GUILESS_MAIN(TestGiphySources)
#include "tst_giphysources.moc"
