/*
 * Loads files over HTTPS from a loopback server through HttpLoadManager and checks the resulting
 * state, data, error and number of callbacks. One server, certificate and platform object serve
 * the whole class; each test adds its own paths, starts a load and spins the event loop until the
 * finish callback has counted up in a Heard. Where no callback may come, a second load serves as a
 * fence before the count is checked. Redirect rules are tested twice, as plain functions on two
 * addresses and as real loads through a tunnelling proxy. Tests that change the proxy, the
 * settings or the access manager put them back, because later tests share them.
 */
#include "base/files/httploader.h"
#include "base/files/httploadmanager.h"
#include "base/files/redirectcheck.h"
#include "core/deploymentsettings.h"
#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/tlsidentity.h"
#include "devserver/discovery/tunnelproxystandin.h"
#include "devserver/discovery/webfilesstandin.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"
#include "net/processclock.h"
#include "tests/support/trustedidentity.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTemporaryFile>
#include <QtTest>

using cvd::devserver::HttpsStandIn;
using cvd::devserver::TlsIdentity;
using cvd::devserver::TunnelProxyStandIn;
using cvd::devserver::WebFilesStandIn;
using cvd::net::HttpLoader;
using cvd::net::HttpLoadManager;

namespace {

// Serves both as the longest wait of a test and as the default time-out of a load.
constexpr int WaitMs = 10000;

// The application's single network access manager, as the platform layer hands it out.
class WebPlatform : public cvd::platform::IPlatformEnvironment
{
public:
    cvd::net::IClock* clock() override { return &processClock; }
    cvd::IOrganizationContext* activeContext() override { return nullptr; }
    QNetworkAccessManager* networkAccessManager() override { return access.get(); }

    cvd::net::ProcessClock processClock;
    // Owned through a pointer so that a test can move it out, which makes networkAccessManager()
    // return null until it is moved back.
    std::unique_ptr<QNetworkAccessManager> access = std::make_unique<QNetworkAccessManager>();
};

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        // Byte i is (i * 31 + 7) modulo 256: 7, 38, 69 and so on, with 255 at i = 8 and 30 at i =
        // 9. As 31 is odd, the sequence repeats only after 256 bytes, so a lost or swapped piece
        // normally shows up in a comparison.
        bytes[i] = char(i * 31 + 7);
    }
    return bytes;
}

// What a load reported to its requester.
struct Heard
{
    // Counters rather than flags, so that a second finish callback is noticed. The callbacks hold
    // a plain pointer to this object, which must therefore outlive the load.
    int progress = 0;
    int finished = 0;
};

} // namespace

// The HTTP loads of the media against the loopback HTTPS stand-in serving files by address.
class TestHttpLoaders : public QObject
{
    Q_OBJECT

private:
    WebPlatform m_platform;
    std::unique_ptr<HttpsStandIn> m_server;
    // Built on a plain pointer to the server and declared after it, so it is destroyed first.
    std::unique_ptr<WebFilesStandIn> m_files;

    // The caller has to keep the returned pointer: letting go of the last one ends the load, and
    // then neither counter moves again.
    QSharedPointer<HttpLoader> load(const QString& url, Heard* heard, int timeoutMs = WaitMs)
    {
        return HttpLoadManager::instance()->load(
            url, [heard] { ++heard->progress; }, [heard] { ++heard->finished; }, timeoutMs);
    }

    static bool ended(const Heard& heard)
    {
        // Spins the event loop, which the callbacks need in order to run. True means finished in
        // whatever way, so callers still have to check the state.
        return QTest::qWaitFor([&heard] { return heard.finished > 0; }, WaitMs);
    }

    // A load started and finished after everything queued before it.
    bool fence()
    {
        m_files->add("/fence", "f");
        Heard heard;
        // Used where a test expects silence: by the time this load is done, a late callback of an
        // earlier one would have been counted, with no need for a fixed sleep.
        const auto loader = load(m_files->url("/fence"), &heard);
        return ended(heard) && loader->state() == HttpLoader::Done;
    }

private slots:
    void initTestCase()
    {
        // The names and addresses the redirect cases reach it under, through the tunnelling proxy.
        const TlsIdentity identity = TlsIdentity::create(
            {"files.example.org", "other.example.org", "elsewhere.example.org", "localhost"},
            {QHostAddress::LocalHost, QHostAddress("10.1.2.3"), QHostAddress("192.168.0.7"),
             QHostAddress("169.254.169.254"), QHostAddress::LocalHostIPv6, QHostAddress("fe80::1")});
        QVERIFY(!identity.isNull());
        // The certificate covers each host the redirect cases name, so a refused redirect cannot
        // be mistaken for a failed name check in the handshake.
        trustIdentity(identity);
        m_server = std::make_unique<HttpsStandIn>(identity);
        // No port is given here; tests build their addresses from serverPort() or through m_files.
        QVERIFY(m_server->start(QHostAddress::LocalHost));
        m_files = std::make_unique<WebFilesStandIn>(m_server.get());
        cvd::net::setPlatformEnvironment(&m_platform);
        // Every host the loads reach is the GIF service's but elsewhere.example.org, so that the
        // local network is refused for being local.
        cvd::config::DeploymentSettings settings = cvd::config::DeploymentSettings::current();
        // elsewhere.example.org is on the certificate but not in this list, so its redirect can
        // fail only for being off the service.
        settings.gifServiceHosts = {
            "files.example.org", "other.example.org", "localhost",       "127.0.0.1", "::1",
            "10.1.2.3",          "192.168.0.7",       "169.254.169.254", "fe80::1"};
        cvd::config::DeploymentSettings::setCurrent(settings);
    }

    void cleanupTestCase()
    {
        // The manager goes first, while the platform environment it loads through is still set;
        // the pointer is then cleared because the platform object dies with this class.
        HttpLoadManager::deleteInstance();
        cvd::net::setPlatformEnvironment(nullptr);
    }

    void loadsAFileByItsAddress_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("redirected");

        QTest::newRow("whole") << QByteArray("/gif/whole.gif") << 1 << false;
        QTest::newRow("redirected") << QByteArray("/gif/moved.gif") << 1 << true;
        // Every piece restarts the time-out: six pieces 100 ms apart outlast a 400 ms time-out.
        QTest::newRow("slow body") << QByteArray("/gif/slow.gif") << 6 << false;
    }

    void loadsAFileByItsAddress()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, pieces);
        QFETCH(bool, redirected);
        const QByteArray bytes = pattern(100000);
        // For a redirected row the bytes sit at another path: /gif/moved.gif answers with a
        // redirect to /gif/moved.gif.target.
        const QByteArray served = redirected ? path + ".target" : path;
        m_files->add(served, bytes, "image/gif");
        if (redirected) {
            m_files->redirect(path, served);
        }
        m_files->slow(served, pieces, 100);
        Heard heard;
        // Only the row in pieces gets the short time-out. Its body takes about 500 ms or more, so
        // a time-out counted from the start of the load would fail it at 400 ms.
        const auto loader = load(m_files->url(path), &heard, pieces > 1 ? 400 : WaitMs);
        // Checked before the event loop runs again: the load counts as started as soon as load()
        // returns, with no data yet.
        QCOMPARE(loader->state(), int(HttpLoader::Loading));
        QVERIFY(loader->data().isEmpty());
        QVERIFY(ended(heard));
        QCOMPARE(loader->errorText(), QString());
        QCOMPARE(loader->state(), int(HttpLoader::Done));
        QCOMPARE(loader->data(), bytes);
        QCOMPARE(loader->totalBytes(), qint64(bytes.size()));
        QCOMPARE(heard.finished, 1);
        // A lower bound, since pieces that arrive close together may be reported as one.
        QVERIFY(heard.progress >= (pieces > 1 ? 2 : 1));
    }

    void judgesRedirectTargets_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");

        const auto row = [](const char* name, const char* first, const char* target, bool allowed) {
            QTest::newRow(name) << QString::fromLatin1(first) << QString::fromLatin1(target) << allowed;
        };
        row("public to public", "https://a.example/x", "https://b.example/y", true);
        row("https to http", "https://a.example/x", "http://b.example/y", false);
        // Even the step up to https is refused: the rows allow no change of scheme in either
        // direction.
        row("http to https", "http://a.example/x", "https://b.example/y", false);
        row("to a file", "https://a.example/x", "file:///etc/passwd", false);
        row("to loopback", "https://a.example/x", "https://127.0.0.1/y", false);
        row("to another loopback address", "https://a.example/x", "https://127.8.9.1/y", false);
        // The same address written as one number: 127 * 16777216 + 1 = 2130706433.
        row("to a decimal loopback address", "https://a.example/x", "https://2130706433/y", false);
        // In the short form the last part fills the remaining bytes, so 127.1 means 127.0.0.1.
        row("to a short loopback address", "https://a.example/x", "https://127.1/y", false);
        row("to IPv6 loopback", "https://a.example/x", "https://[::1]/y", false);
        // An IPv4 address wrapped in IPv6 must be judged by the IPv4 address inside it.
        row("to a mapped loopback", "https://a.example/x", "https://[::ffff:127.0.0.1]/y", false);
        // Capitals and a trailing dot still name the same host, so comparing the plain text would
        // let this through.
        row("to localhost", "https://a.example/x", "https://LocalHost./y", false);
        row("to a localhost name", "https://a.example/x", "https://db.localhost/y", false);
        row("to the unspecified address", "https://a.example/x", "https://0.0.0.0/y", false);
        row("to 10/8", "https://a.example/x", "https://10.1.2.3/y", false);
        row("to 172.16/12", "https://a.example/x", "https://172.31.255.1/y", false);
        row("past 172.16/12", "https://a.example/x", "https://172.32.0.1/y", true);
        row("to 192.168/16", "https://a.example/x", "https://192.168.0.7/y", false);
        row("to shared address space", "https://a.example/x", "https://100.64.0.1/y", false);
        row("to link-local", "https://a.example/x", "https://169.254.169.254/y", false);
        row("to IPv6 link-local", "https://a.example/x", "https://[fe80::1]/y", false);
        row("to IPv6 unique local", "https://a.example/x", "https://[fd00::5]/y", false);
        row("to a public address", "https://a.example/x", "https://93.184.216.34/y", true);
        // From here on the first address is local itself, and then local and public targets are
        // both allowed.
        row("local to local", "https://127.0.0.1/x", "https://192.168.0.7/y", true);
        row("private to loopback", "https://10.0.0.1/x", "https://localhost/y", true);
        row("local to public", "https://127.0.0.1/x", "https://b.example/y", true);
    }

    void judgesRedirectTargets()
    {
        QFETCH(QString, first);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        QCOMPARE(cvd::net::isRedirectAllowed(QUrl(first), QUrl(target)), allowed);
    }

    void judgesGifRedirectTargets_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");

        const auto row = [](const char* name, const char* first, const char* target, bool allowed) {
            QTest::newRow(name) << QString::fromLatin1(first) << QString::fromLatin1(target) << allowed;
        };
        row("within the service", "https://files.example.org/x", "https://other.example.org/y", true);
        row("host named in capitals", "https://files.example.org/x", "https://OTHER.example.org/y", true);
        row("to another host", "https://files.example.org/x", "https://b.example/y", false);
        // Listed hosts match as a whole; a sub-domain of one does not count as part of the
        // service.
        row("to a sub-domain of a service host", "https://files.example.org/x",
            "https://cdn.files.example.org/y", false);
        // Only the target has to belong to the service; the first host may lie outside it.
        row("from another host into the service", "https://b.example/x", "https://files.example.org/y", true);
        row("within the service, to http", "https://files.example.org/x", "http://other.example.org/y",
            false);
        row("to a service host in the local network", "https://files.example.org/x", "https://10.1.2.3/y",
            false);
        row("to no host", "https://files.example.org/x", "https:///y", false);
    }

    void judgesGifRedirectTargets()
    {
        QFETCH(QString, first);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        QCOMPARE(cvd::net::isGifRedirectAllowed(QUrl(first), QUrl(target)), allowed);
    }

    // A load that began at a public address, through a proxy that takes every address to the
    // stand-in: a redirect into the local network is refused before anything is asked of it.
    void aRedirectStaysOffTheLocalNetwork_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("followed");

        // The %1 takes the server's port, which is known only once the server runs.
        QTest::newRow("public") << "https://other.example.org:%1/r/target" << true;
        QTest::newRow("off the GIF service") << "https://elsewhere.example.org:%1/r/target" << false;
        QTest::newRow("another scheme") << "http://other.example.org:%1/r/target" << false;
        QTest::newRow("loopback") << "https://127.0.0.1:%1/r/target" << false;
        QTest::newRow("localhost") << "https://localhost:%1/r/target" << false;
        QTest::newRow("IPv6 loopback") << "https://[::1]:%1/r/target" << false;
        QTest::newRow("private") << "https://10.1.2.3:%1/r/target" << false;
        QTest::newRow("home network") << "https://192.168.0.7:%1/r/target" << false;
        QTest::newRow("link-local") << "https://169.254.169.254:%1/r/target" << false;
        QTest::newRow("IPv6 link-local") << "https://[fe80::1]:%1/r/target" << false;
    }

    void aRedirectStaysOffTheLocalNetwork()
    {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        // A new proxy for each row, so its list of connects starts empty and can be counted.
        TunnelProxyStandIn proxy(QHostAddress::LocalHost, m_server->serverPort());
        QVERIFY(proxy.start());
        const quint16 port = m_server->serverPort();
        m_files->add("/r/target", pattern(500), "image/gif");
        m_files->redirect("/r/start", target.arg(port).toLatin1());
        m_platform.access->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.serverPort()));
        // Connections kept open from earlier loads did not go through this proxy; reusing one
        // would leave its list of connects empty.
        m_platform.access->clearConnectionCache();
        // The server's request list grows over the whole run, so only entries from this index on
        // belong to this row.
        const qsizetype before = m_server->requests().size();
        Heard heard;
        const auto loader = load(QStringLiteral("https://files.example.org:%1/r/start").arg(port), &heard);
        // Kept in a variable instead of being verified here: a failing check returns at once and
        // would leave the proxy set for the tests that follow.
        const bool finished = ended(heard);
        m_platform.access->setProxy(QNetworkProxy::NoProxy);
        m_platform.access->clearConnectionCache();
        QVERIFY(finished);
        QStringList asked;
        for (qsizetype i = before; i < m_server->requests().size(); ++i) {
            asked.append(QString::fromLatin1(m_server->requests().at(i).target));
        }
        // The proxy is asked for the host by name, so the load began at a public address even
        // though the bytes come from loopback.
        QCOMPARE(proxy.connects().first(), QByteArray("files.example.org:") + QByteArray::number(port));
        if (followed) {
            QCOMPARE(loader->state(), int(HttpLoader::Done));
            QCOMPARE(loader->data(), pattern(500));
            QCOMPARE(asked, (QStringList{"/r/start", "/r/target"}));
        } else {
            QCOMPARE(loader->state(), int(HttpLoader::Failed));
            QVERIFY(loader->data().isEmpty());
            QCOMPARE(asked, QStringList{"/r/start"});
            // Refused before a second tunnel was opened: the target saw no request and the proxy
            // no connect for it.
            QCOMPARE(proxy.connects().size(), 1);
            QCOMPARE(heard.finished, 1);
        }
    }

    // Where the first address was local already, a redirect within the local network is followed.
    void aLocalLoadFollowsALocalRedirect()
    {
        m_files->add("/r/local", pattern(300), "image/gif");
        // localhost is on both the certificate and the list of service hosts, so the only thing
        // left to judge is that the target is local.
        m_files->redirect(
            "/r/here", QStringLiteral("https://localhost:%1/r/local").arg(m_server->serverPort()).toLatin1());
        Heard heard;
        const auto loader = load(m_files->url("/r/here"), &heard);
        QVERIFY(ended(heard));
        QCOMPARE(loader->state(), int(HttpLoader::Done));
        QCOMPARE(loader->data(), pattern(300));
    }

    void silenceTimesOut()
    {
        m_files->add("/gif/silent.gif", pattern(10));
        m_files->hold("/gif/silent.gif");
        Heard heard;
        // The held path sends no answer, so the 100 ms pass without a byte and the progress count
        // stays at 0.
        const auto loader = load(m_files->url("/gif/silent.gif"), &heard, 100);
        QVERIFY(ended(heard));
        QCOMPARE(loader->state(), int(HttpLoader::Failed));
        QCOMPARE(loader->errorText(), QStringLiteral("Http connection timeout"));
        QCOMPARE(loader->errorCode(), HttpLoader::TimeoutError);
        QCOMPARE(heard.progress, 0);
    }

    void stoppingReportsNothing()
    {
        m_files->add("/gif/stopped.gif", pattern(300000));
        // Twenty pieces 40 ms apart take roughly 800 ms, so a stop after the first progress falls
        // in the middle of the body.
        m_files->slow("/gif/stopped.gif", 20, 40);
        Heard heard;
        const auto loader = load(m_files->url("/gif/stopped.gif"), &heard);
        QVERIFY(QTest::qWaitFor([&heard] { return heard.progress > 0; }, WaitMs));
        loader->stop();
        // The state changes within stop() itself, before the event loop runs again.
        QCOMPARE(loader->state(), int(HttpLoader::Cancelled));
        // The aborted reply finishes from the event loop; nothing reaches the requester.
        QVERIFY(fence());
        QCOMPARE(heard.finished, 0);
        // The part that had already arrived is given up too, so a requester cannot take it for a
        // whole file.
        QVERIFY(loader->data().isEmpty());
    }

    // A host with a certificate of its own, which no authority signed, is trusted only by its pin.
    void aPinnedCertificateIsTrusted_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("otherPinned");

        QTest::newRow("no pin") << false << false;
        QTest::newRow("another certificate pinned") << false << true;
        QTest::newRow("its certificate pinned") << true << false;
    }

    void aPinnedCertificateIsTrusted()
    {
        QFETCH(bool, pinned);
        QFETCH(bool, otherPinned);
        // Unlike the shared identity, this one is not passed to trustIdentity(), so without a pin
        // the load has to fail.
        const TlsIdentity identity = TlsIdentity::create({}, {QHostAddress::LocalHost});
        QVERIFY(!identity.isNull());
        HttpsStandIn server(identity);
        QVERIFY(server.start(QHostAddress::LocalHost));
        WebFilesStandIn files(&server);
        files.add("/gif/own.gif", pattern(1000), "image/gif");
        const cvd::config::DeploymentSettings before = cvd::config::DeploymentSettings::current();
        cvd::config::DeploymentSettings settings = before;
        const auto digest = [](const TlsIdentity& of) {
            return QString::fromLatin1(of.certificate().digest(QCryptographicHash::Sha256).toHex());
        };
        if (pinned) {
            // toHex() gives small letters; pinning the digest in capitals checks that the
            // comparison ignores case.
            settings.pinnedCertificates.append(digest(identity).toUpper());
        }
        if (otherPinned) {
            // A second certificate made for the same address: a pin has to match the certificate
            // itself, not the host it names.
            settings.pinnedCertificates.append(digest(TlsIdentity::create({}, {QHostAddress::LocalHost})));
        }
        cvd::config::DeploymentSettings::setCurrent(settings);
        Heard heard;
        const auto loader = load(files.url("/gif/own.gif"), &heard);
        const bool finished = ended(heard);
        // Put back before the first check that could return, or the pin would stay in force for
        // later tests.
        cvd::config::DeploymentSettings::setCurrent(before);
        QVERIFY(finished);
        QCOMPARE(loader->state(), int(pinned ? HttpLoader::Done : HttpLoader::Failed));
        QCOMPARE(loader->data(), pinned ? pattern(1000) : QByteArray());
    }

    void failuresReachTheRequesterOnce_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");

        // The address of this very source file, so the file exists and the refusal can come only
        // from its scheme.
        QFile local(QFINDTESTDATA("tst_httploaders.cpp"));
        QTest::newRow("a local file")
            << QUrl::fromLocalFile(local.fileName()).toString() << "Unsupported URL scheme";
        QTest::newRow("a resource") << "qrc:/icons/close.svg"
                                    << "Unsupported URL scheme";
        QTest::newRow("a data address") << "data:text/plain,secret"
                                        << "Unsupported URL scheme";
        QTest::newRow("oversized body") << "/gif/huge.gif"
                                        << "Http response too large";
        // An empty text means that the row is judged by its error code instead.
        QTest::newRow("missing file") << "/gif/none.gif" << QString();
    }

    void failuresReachTheRequesterOnce()
    {
        QFETCH(QString, url);
        QFETCH(QString, error);
        if (url == QLatin1String("/gif/huge.gif")) {
            // One byte above the limit, the smallest body that has to be refused. It is built only
            // for its own row, since the other rows have no use for so large a buffer.
            m_files->add("/gif/huge.gif", pattern(HttpLoader::MaxBodyBytes + 1));
        }
        Heard heard;
        // A leading slash marks a path on the server; the other rows are complete addresses and
        // are passed on as they are.
        const auto loader = load(url.startsWith('/') ? m_files->url(url.toLatin1()) : url, &heard);
        QVERIFY(ended(heard));
        QCOMPARE(loader->state(), int(HttpLoader::Failed));
        QVERIFY(loader->data().isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(loader->errorText(), error);
        } else {
            QCOMPARE(loader->errorCode(), int(QNetworkReply::ContentNotFoundError));
        }
        // Gives a second callback the time to arrive before the count is compared with 1.
        QVERIFY(fence());
        QCOMPARE(heard.finished, 1);
    }

    void theManagerQueuesAndResets()
    {
        HttpLoadManager* manager = HttpLoadManager::instance();
        m_files->add("/gif/queued.gif", pattern(1000));
        Heard heard;
        auto loader = load(m_files->url("/gif/queued.gif"), &heard);
        // The worker exists as soon as a load is asked for, before the event loop has run.
        QVERIFY(manager->hasWorker());
        manager->reset();
        QVERIFY(!manager->hasWorker());
        // A load after a reset makes a new worker.
        Heard again;
        const auto next = load(m_files->url("/gif/queued.gif"), &again);
        QVERIFY(manager->hasWorker());
        QVERIFY(ended(again));
        QCOMPARE(next->state(), int(HttpLoader::Done));

        // Without a network access manager a load is dropped silently.
        auto access = std::move(m_platform.access);
        Heard dropped;
        const auto orphan = load(m_files->url("/gif/queued.gif"), &dropped);
        // The caller still gets a loader and not null, but one that was never started.
        QCOMPARE(orphan->state(), int(HttpLoader::New));
        // Has to be back before the next load, which would otherwise be dropped as well and make
        // fence() fail.
        m_platform.access = std::move(access);

        // Letting go of a loader ends it without a callback.
        Heard released;
        // The returned pointer is the last one held outside, so the load loses its requester right
        // after it began.
        load(m_files->url("/gif/queued.gif"), &released).reset();
        QVERIFY(fence());
        QCOMPARE(released.finished, 0);
        // Checked after the fence as well, so the dropped load had its chance to report late.
        QCOMPARE(dropped.finished, 0);
    }

    // A loader let go of is deleted at once, also when no event loop runs any more; one let go of
    // inside its own callback lives until the callback has returned.
    void aLoaderLetGoOfIsDeleted()
    {
        m_files->add("/gif/letgo.gif", pattern(1000));
        Heard heard;
        auto loader = load(m_files->url("/gif/letgo.gif"), &heard);
        // A QPointer owns nothing and turns null when the object is destroyed, so it shows the
        // moment of deletion.
        const QPointer<HttpLoader> dropped = loader.data();
        loader.reset();
        // No event loop runs between the reset and this check, so a deletion put off with
        // deleteLater() would fail here.
        QVERIFY(dropped.isNull());

        QSharedPointer<HttpLoader> held;
        QPointer<HttpLoader> inCallback;
        bool aliveInCallback = false;
        held = HttpLoadManager::instance()->load(
            m_files->url("/gif/letgo.gif"), {},
            [&held, &inCallback, &aliveInCallback] {
                // Lets go of the last outside pointer while the loader's own callback is on the
                // stack; deleting it right here would destroy the function being run.
                held.reset();
                aliveInCallback = !inCallback.isNull();
            },
            WaitMs);
        // Set only after load() has returned, which works because the callback waits for the event
        // loop. Had it run inside load(), aliveInCallback would stay false and the test would
        // fail.
        inCallback = held.data();
        // The loader must not outlive its callback for good: once that has returned, it is deleted
        // from the event loop or before.
        QTRY_VERIFY_WITH_TIMEOUT(inCallback.isNull(), WaitMs);
        QVERIFY(aliveInCallback);
        QVERIFY(fence());
        // The first loader was deleted before it could finish, so even after the fence its
        // requester has heard nothing.
        QCOMPARE(heard.finished, 0);
    }
};

QTEST_MAIN(TestHttpLoaders)
#include "tst_httploaders.moc"
