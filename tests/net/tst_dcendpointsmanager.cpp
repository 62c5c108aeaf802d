#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "core/gzip.h"
#include "devserver/discovery/dnsstandin.h"
#include "devserver/discovery/endpointliststandin.h"
#include "devserver/discovery/webarchivestandin.h"
#include "net/dcendpointsmanager.h"
#include "net/dnsproviders.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"
#include "tests/support/logcapture.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

using cvd::config::DeploymentSettings;
using cvd::config::ServerAddress;
using cvd::devserver::DnsStandIn;
using cvd::devserver::EndpointListStandIn;
using cvd::devserver::HttpRequest;
using cvd::devserver::HttpResponse;
using cvd::devserver::HttpsStandIn;
using cvd::devserver::TlsIdentity;
using cvd::devserver::WebArchiveStandIn;
using cvd::net::DcEndpointsManager;

namespace {

// The certificate, the DNS record and the expected archive requests in update_data() carry this
// name too; those requests spell it out as text and must change with it.
constexpr const char* ApiHost = "api.endpoints.test";
// What an endless answer sends at most before it holds the connection.
constexpr qint64 EndlessBytes = 32 * 1024 * 1024;
// Separate loopback addresses let both list servers listen on the same port number and still be
// told apart. The DNS-over-HTTPS answer further down repeats this address as text.
const QHostAddress ResolvedAddress(QStringLiteral("127.0.0.51"));
const QHostAddress FallbackAddress(QStringLiteral("127.0.0.52"));
const QHostAddress ArchiveAddress(QStringLiteral("127.0.0.55"));
// 14 digits, the length that newestCaptureTimestamp() accepts. The expected path of the archive
// copy contains the same digits.
const QByteArray CaptureTime = "20240102030405";
// Stored before each test, so a row that expects it afterwards says that the update stored nothing
// new.
const QString OldList = QStringLiteral("10.1.1.1:443");
// The fallback address combined with the fallback ports that arrange() sets; the three places have
// to agree.
const QString Builtins = QStringLiteral("127.0.0.52:4401,127.0.0.52:4402");

// "host:port" per endpoint, a kind other than plain after a slash.
QString describe(const QList<ServerAddress>& endpoints)
{
    QStringList parts;
    for (const ServerAddress& e : endpoints) {
        parts.append(e.host() + u':' + QString::number(e.port()) +
                     (e.kind() != ServerAddress::Plain ? u'/' + QString::number(e.kind()) : QString()));
    }
    return parts.join(u',');
}

// count endpoints 10.0.x.y:443.
QString manyEndpoints(int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        parts.append(QStringLiteral("10.0.%1.%2:443").arg(i / 256).arg(i % 256));
    }
    return parts.join(u',');
}

// Reads the format that describe() writes. Without a slash the kind section is empty and becomes
// 0; an empty text gives an empty list. Ports are read as int, so a row can name one above 65535.
cvd::config::DcEndpoints parse(const QString& text)
{
    cvd::config::DcEndpoints endpoints;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString address = part.section(u'/', 0, 0);
        endpoints.append(ServerAddress(address.section(u':', 0, 0), address.section(u':', 1).toInt(),
                                       quint8(part.section(u'/', 1).toInt())));
    }
    return endpoints;
}

// "<LEVEL> <category> <text>": a line of that level and category that contains the text.
bool logged(const LogCapture& log, const QString& expected)
{
    // "WARN net::dcepmanager already in-progress" becomes "WARN - net::dcepmanager - already
    // in-progress". Only the first two spaces split, so the text keeps its own, and because the
    // line is searched with contains(), the start of a message is enough.
    const QString head = expected.section(u' ', 0, 0) + QLatin1String(" - ") + expected.section(u' ', 1, 1) +
                         QLatin1String(" - ") + expected.section(u' ', 2);
    return std::any_of(log.lines().cbegin(), log.lines().cend(),
                       [&](const QString& line) { return line.contains(head); });
}

// Keeps the order of the requests, so a comparison with an expected list checks order and number
// as well as the targets.
QStringList requestLines(const QList<HttpRequest>& requests)
{
    QStringList lines;
    for (const HttpRequest& r : requests) {
        lines.append(QString::fromUtf8(r.method + ' ' + r.target));
    }
    return lines;
}

// An application environment that shares its access manager.
class SharingEnvironment : public cvd::platform::IPlatformEnvironment
{
public:
    // Only the access manager is real here; clock and context are null.
    cvd::net::IClock* clock() override { return nullptr; }
    cvd::IOrganizationContext* activeContext() override { return nullptr; }
    QNetworkAccessManager* networkAccessManager() override { return &accessManager; }

    // Belongs to the environment, which must therefore outlive its use as the platform
    // environment. Public, so that a test can watch its finished signal.
    QNetworkAccessManager accessManager;
};

} // namespace

class TestDcEndpointsManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EndpointListStandIn> m_atAddress;
    std::unique_ptr<EndpointListStandIn> m_atFallback;
    std::unique_ptr<DnsStandIn> m_dns;
    std::unique_ptr<WebArchiveStandIn> m_archive;
    // Made once and trusted by this test only.
    TlsIdentity m_apiIdentity;
    // Trusted like the others, so a server that shows it is refused for its name and not for an
    // unknown issuer.
    TlsIdentity m_otherIdentity;
    // Issued for an IP address instead of a host name. The DNS-over-HTTPS server of one test uses
    // it as well, on the same address.
    TlsIdentity m_archiveIdentity;

    // A list server: "list <endpoints>", "wrong-name <endpoints>" (its certificate names another
    // host), "endless <endpoints>" (the list over and over, with no length), "status <code>", "hold",
    // "body <text>", "gzip <text>" or "oversized".
    std::unique_ptr<EndpointListStandIn> listServer(const QHostAddress& address, const QString& behaviour)
    {
        // The first word selects the behaviour and the rest keeps its spaces, as in "body plain
        // text". An empty string matches no branch and leaves the server with its defaults; the
        // rows use it where the server's answer does not matter.
        const QString verb = behaviour.section(u' ', 0, 0);
        const QString rest = behaviour.section(u' ', 1);
        auto server = std::make_unique<EndpointListStandIn>(
            address, verb == QLatin1String("wrong-name") ? m_otherIdentity : m_apiIdentity);
        if (verb == QLatin1String("list") || verb == QLatin1String("wrong-name")) {
            server->setEndpoints(parse(rest));
        } else if (verb == QLatin1String("endless")) {
            server->setEndpoints(parse(rest));
            server->setEndless(EndlessBytes);
        } else if (verb == QLatin1String("status")) {
            server->setStatus(rest.toInt());
        } else if (verb == QLatin1String("hold")) {
            server->setHold(true);
        } else if (verb == QLatin1String("body")) {
            // Sent without compression, so the client's uncompress step is the one that fails.
            server->setBody(rest.toUtf8());
        } else if (verb == QLatin1String("gzip")) {
            server->setBody(EndpointListStandIn::gzip(rest.toUtf8()));
        } else if (verb == QLatin1String("oversized")) {
            // Four bytes more than the limit once inflated. A run of equal bytes compresses to
            // very little, so the inflated size is what crosses a limit here, not the size of the
            // reply.
            server->setBody(EndpointListStandIn::gzip(QByteArray(cvd::gzip::MaxUncompressedSize + 4, '\0')));
        }
        return server;
    }

    // The archive, once the settings are in place: "capture <endpoints>", "bad-timestamp <endpoints>",
    // "header-only", "snapshot <endpoints>" (a snapshot makes that capture), "snapshot-status <code>"
    // or "endless" (every answer over and over, with no length).
    void arrangeArchive(const QStringList& directives)
    {
        // This URL contains the list port, which is known only once the list server has started
        // and the settings carry it. Computed earlier, it would not match what the manager asks
        // the archive for.
        const QString target = DcEndpointsManager::endpointListUrl(QLatin1String(ApiHost));
        for (const QString& directive : directives) {
            const QString verb = directive.section(u' ', 0, 0);
            // Built for each directive, but used only where endpoints are named. For
            // "snapshot-status 500" the number is parsed as a host and the result is dropped.
            const QByteArray body = EndpointListStandIn::configurationBody(parse(directive.section(u' ', 1)));
            if (verb == QLatin1String("capture")) {
                m_archive->addCapture(target, {CaptureTime, body});
            } else if (verb == QLatin1String("bad-timestamp")) {
                // 13 digits followed by path steps: neither the length nor the characters fit a
                // timestamp that may go into the path of the copy.
                m_archive->addCapture(target, {"2024010203040/../../x", body});
            } else if (verb == QLatin1String("header-only")) {
                m_archive->setEmptyIndex(WebArchiveStandIn::EmptyIndex::HeaderOnly);
            } else if (verb == QLatin1String("snapshot")) {
                // The capture comes into being with the snapshot request, so the first index
                // request finds nothing and the second one finds it.
                m_archive->setSnapshotResult(200, WebArchiveStandIn::Capture{CaptureTime, body});
            } else if (verb == QLatin1String("endless")) {
                m_archive->setEndless(EndlessBytes);
            } else if (verb == QLatin1String("snapshot-status")) {
                // No capture comes with the status, so even after a 200 the next look at the index
                // finds nothing new.
                m_archive->setSnapshotResult(directive.section(u' ', 1).toInt(), std::nullopt);
            }
        }
    }

    void arrange(bool resolves, const QString& atAddress, const QString& atFallback,
                 const QStringList& archive)
    {
        m_atAddress = listServer(ResolvedAddress, atAddress);
        QVERIFY(m_atAddress->start());
        // Both list servers on the one port of the setting.
        const quint16 port = m_atAddress->port();
        m_atFallback = listServer(FallbackAddress, atFallback);
        QVERIFY(m_atFallback->start(port));
        m_dns = std::make_unique<DnsStandIn>();
        QVERIFY(m_dns->start());
        // Without a record the lookup fails, and the update goes on to the fallback address.
        if (resolves) {
            m_dns->setRecords(QLatin1String(ApiHost), {{ResolvedAddress, 60}});
        }
        m_archive = std::make_unique<WebArchiveStandIn>(m_archiveIdentity);
        QVERIFY(m_archive->start(ArchiveAddress));

        // Starts from the built-in settings and not from the current ones, so what an earlier test
        // cleared or rewrote does not carry over.
        DeploymentSettings settings = DeploymentSettings::builtIn();
        settings.production.apiHost = QLatin1String(ApiHost);
        settings.production.fallbackAddress = FallbackAddress.toString();
        settings.fallbackPorts = {4401, 4402};
        settings.endpointListPort = port;
        settings.dnsOverHttpsServers.clear();
        settings.publicDnsServers = {m_dns->address().toString()};
        settings.webArchiveUrl = m_archive->baseUrl();
        settings.webArchiveSnapshotUrl = m_archive->baseUrl();
        DeploymentSettings::setCurrent(settings);
        // The providers are made from the settings at this moment. A test that changes the name
        // servers afterwards has to repeat this call.
        cvd::net::setDnsProviders(cvd::net::dnsProvidersFromSettings(settings));
        arrangeArchive(archive);
    }

    // Runs one update to its end; one that asks no source has ended when updateEndpoints returns.
    static void runUpdate(DcEndpointsManager& manager, bool asksNothing = false)
    {
        // The spy must exist before the call, because an update that asks nothing emits the signal
        // inside updateEndpoints(). It is new for each run, so a second update on the same manager
        // counts from zero again.
        QSignalSpy updated(&manager, &DcEndpointsManager::updated);
        manager.updateEndpoints();
        if (asksNothing) {
            QCOMPARE(updated.size(), 1);
        } else {
            QVERIFY(manager.isUpdating());
        }
        // Runs the event loop until the signal arrives; after an update that asked nothing the
        // count is already 1 and this passes at once.
        QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 1, 15000);
        QVERIFY(!manager.isUpdating());
    }

private slots:
    void initTestCase()
    {
        DnsStandIn probe;
        // Only a refused port skips the tests. Any other failure to start shows up later as a
        // failed check in arrange().
        if (!probe.start() && probe.accessDenied()) {
            QSKIP("the DNS stand-in needs port 53 on a loopback address (root or CAP_NET_BIND_SERVICE)");
        }
        m_apiIdentity = TlsIdentity::create({QLatin1String(ApiHost)}, {});
        m_otherIdentity = TlsIdentity::create({QStringLiteral("other.test")}, {});
        m_archiveIdentity = TlsIdentity::create({}, {ArchiveAddress});
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        for (const TlsIdentity* identity : {&m_apiIdentity, &m_otherIdentity, &m_archiveIdentity}) {
            QVERIFY(!identity->isNull());
            // All three go into one trust list, so the connections in these tests can fail on the
            // host name but not on the issuer.
            configuration.addCaCertificate(identity->certificate());
        }
        // Applies to the whole process and has to be in place before the first request is made.
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    // Runs before each data row too, so neither a stored list nor a saved current endpoint passes
    // from one row to the next.
    void init()
    {
        cvd::config::resetGlobalConfig();
        cvd::config::setDcEndpoints(parse(OldList));
    }

    void cleanupTestCase() { cvd::net::setDnsProviders({}); }

    void update_data()
    {
        QTest::addColumn<bool>("resolves");
        QTest::addColumn<QString>("atAddress");
        QTest::addColumn<QString>("atFallback");
        QTest::addColumn<QStringList>("archive");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("archiveRequests");

        // %1 stands for the list port, which is chosen when the server starts; update() fills it
        // in.
        const QString index =
            QStringLiteral("GET /cdx/search/cdx?url=https://api.endpoints.test:%1/endpoints/9010"
                           "&fl=timestamp&output=json&limit=-1");
        const QString copy =
            QStringLiteral("GET /web/20240102030405if_/https://api.endpoints.test:%1/endpoints/9010");
        const QString snapshot = QStringLiteral("POST /");

        QTest::newRow("resolved address") << true << "list 10.0.0.1:443,10.0.0.2:443"
                                          << "list 10.0.9.9:443" << QStringList{}
                                          << "10.0.0.1:443,10.0.0.2:443" << QStringList{} << QStringList{};
        QTest::newRow("only plain endpoints kept")
            << true << "list 10.0.0.1:443/1,10.0.0.2:443,10.0.0.3:80/2"
            << "" << QStringList{} << "10.0.0.2:443" << QStringList{} << QStringList{};
        // 65979 is 65536 + 443, so a port cut to 16 bits would pass as 443, and 65536 would turn
        // into 0. The row shows that such entries are dropped and that 65535 is kept.
        QTest::newRow("ports outside 1..65535 skipped")
            << true << "list 10.0.0.1:65979,10.0.0.2:443,10.0.0.3:65536,10.0.0.4:65535"
            << "" << QStringList{} << "10.0.0.2:443,10.0.0.4:65535" << QStringList{} << QStringList{};
        const int bound = int(cvd::config::DcEndpoints::MaxPublished);
        QTest::newRow("list at the bound") << true << "list " + manyEndpoints(bound) << "" << QStringList{}
                                           << manyEndpoints(bound) << QStringList{} << QStringList{};
        // One endpoint too many drops the whole list instead of shortening it. The result counts
        // as an empty list, which ends the update: the fallback server has a list ready, yet the
        // old one stays.
        QTest::newRow("list over the bound keeps the old list")
            << true << "list " + manyEndpoints(bound + 1) << "list 10.0.9.9:443" << QStringList{} << OldList
            << QStringList{"WARN net::dcepmanager loadNetworkConfiguration() endpoints list is empty"}
            << QStringList{};
        QTest::newRow("no address, built-in address")
            << false << "list 10.0.9.9:443"
            << "list 10.0.0.5:443" << QStringList{} << "10.0.0.5:443"
            << QStringList{"ERROR net::ipresolver dns lookup failed: 7",
                           "ERROR net::dcepmanager BE ip resolve failed"}
            << QStringList{};
        // The numbers in these log lines are QNetworkReply::NetworkError values and not HTTP
        // statuses. Status 500 is logged as 401, and status 404 in the rows below as 203.
        QTest::newRow("server error, built-in address")
            << true << "status 500"
            << "list 10.0.0.5:443" << QStringList{} << "10.0.0.5:443"
            << QStringList{"ERROR net::dcepmanager loadNetworkConfiguration() network error #401"}
            << QStringList{};
        QTest::newRow("certificate for another name")
            << true << "wrong-name 10.0.9.9:443"
            << "list 10.0.0.5:443" << QStringList{} << "10.0.0.5:443"
            << QStringList{"WARN net::dcepmanager onSslErrors() The host name did not match",
                           "ERROR net::dcepmanager loadNetworkConfiguration() network error #6"}
            << QStringList{};
        QTest::newRow("not gzip")
            << true << "body plain text"
            << "list 10.0.0.5:443" << QStringList{} << "10.0.0.5:443"
            << QStringList{"ERROR net::dcepmanager loadNetworkConfiguration() uncompress failed"}
            << QStringList{};
        QTest::newRow("inflates beyond the bound")
            << true << "oversized"
            << "list 10.0.0.5:443" << QStringList{} << "10.0.0.5:443"
            << QStringList{"ERROR net::dcepmanager loadNetworkConfiguration() uncompress failed"}
            << QStringList{};
        // Read as they come: past the cap a reply fails at once, long before its time-out.
        QTest::newRow("endless list, built-in address")
            << true << "endless 10.0.9.9:443"
            << "list 10.0.0.5:443" << QStringList{} << "10.0.0.5:443"
            << QStringList{"ERROR net::dcepmanager reply too large"} << QStringList{};
        // A usable capture exists, but its index never ends. The failed index request closes the
        // update, with neither a copy nor a snapshot requested.
        QTest::newRow("endless archive index")
            << false << ""
            << "status 404" << QStringList{"capture 10.0.0.7:443", "endless"} << OldList
            << QStringList{"ERROR net::dcepmanager reply too large",
                           "WARN net::dcepmanager failed to retrieve network configuration"}
            << QStringList{index};
        // Valid gzip around bytes that are no configuration: it gets past the uncompress step and
        // fails in the one after it.
        QTest::newRow("not a configuration")
            << true << "gzip 0123456789abcdef"
            << "list 10.0.0.5:443" << QStringList{} << "10.0.0.5:443"
            << QStringList{"CRITICAL net::dcepmanager TLNetworkConfiguration::create"} << QStringList{};
        // A well-formed list without a plain endpoint ends the update just as an empty one does;
        // the fallback server's list is not taken.
        QTest::newRow("no plain endpoint keeps the old list")
            << true << "list 10.0.0.1:443/1,10.0.0.3:80/2"
            << "list 10.0.9.9:443" << QStringList{} << OldList
            << QStringList{"WARN net::dcepmanager loadNetworkConfiguration() endpoints list is empty"}
            << QStringList{};
        // With no address and a 404 from the fallback server, the archive comes last: first the
        // index for a timestamp, then the copy of that time.
        QTest::newRow("web archive copy")
            << false << ""
            << "status 404" << QStringList{"capture 10.0.0.7:443"} << "10.0.0.7:443"
            << QStringList{"ERROR net::dcepmanager loadNetworkConfiguration() network error #203"}
            << QStringList{index, copy};
        // An empty index leads to a snapshot request, after which the index is read again before
        // the copy is fetched.
        QTest::newRow("no capture, snapshot made")
            << false << ""
            << "status 404" << QStringList{"snapshot 10.0.0.8:443"} << "10.0.0.8:443" << QStringList{}
            << QStringList{index, snapshot, index, copy};
        // A header without a row counts as no capture. A 500 from the snapshot request still leads
        // to a second look at the index, unlike the 404 in the next row, which ends the update.
        QTest::newRow("header row only, snapshot answers 500")
            << false << ""
            << "status 404" << QStringList{"header-only", "snapshot-status 500"} << OldList
            << QStringList{"WARN net::dcepmanager failed to retrieve network configuration"}
            << QStringList{index, snapshot, index};
        QTest::newRow("snapshot refused")
            << false << ""
            << "status 404" << QStringList{"snapshot-status 404"} << OldList
            << QStringList{"ERROR net::dcepmanager createWebArchiveSnapshot() network error #203",
                           "WARN net::dcepmanager failed to retrieve network configuration"}
            << QStringList{index, snapshot};
        // The malformed timestamp is treated like a missing capture. A snapshot is requested, the
        // second index gives the same value, and no copy is requested.
        QTest::newRow("timestamp not of 14 digits")
            << false << ""
            << "status 404" << QStringList{"bad-timestamp 10.0.0.9:443", "snapshot-status 200"} << OldList
            << QStringList{"WARN net::dcepmanager failed to retrieve network configuration"}
            << QStringList{index, snapshot, index};
    }

    // Checks one row from all sides: what was stored, what the manager offers, what was logged and
    // which requests arrived.
    void update()
    {
        QFETCH(bool, resolves);
        QFETCH(QString, atAddress);
        QFETCH(QString, atFallback);
        QFETCH(QStringList, archive);
        QFETCH(QString, stored);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, archiveRequests);

        arrange(resolves, atAddress, atFallback, archive);
        LogCapture log(1);
        DcEndpointsManager manager;
        runUpdate(manager);

        QCOMPARE(describe(cvd::config::dcEndpoints()), stored);
        // The built-in endpoints follow the stored ones whether the update brought a new list or
        // kept the old one.
        QCOMPARE(describe(manager.endpoints()), stored + u',' + Builtins);
        QCOMPARE(manager.currentEndpoint(), manager.endpoints().first());
        for (const QString& line : lines) {
            QVERIFY2(logged(log, line),
                     qPrintable(line + QLatin1String(" not in\n") + log.lines().join(QString())));
        }
        // A handshake refused by the client leaves no request behind.
        const QStringList atAddressRequests = requestLines(m_atAddress->server().requests());
        // One request at most, so a source that failed is not asked again within the same update.
        QCOMPARE(atAddressRequests, resolves && !atAddress.startsWith(QLatin1String("wrong-name"))
                                        ? QStringList{"GET /endpoints/9010"}
                                        : QStringList{});
        // Whether the fallback server is asked depends on the row; the stored list tells if its
        // answer was used.
        QVERIFY(m_atFallback->server().requests().size() <= 1);
        QStringList expectedArchive;
        for (const QString& request : archiveRequests) {
            // Only the archive URLs have a place for the port. "POST /" has none and is compared
            // as it stands.
            expectedArchive.append(request.contains(QLatin1String("%1")) ? request.arg(m_atAddress->port())
                                                                         : request);
        }
        QCOMPARE(requestLines(m_archive->server().requests()), expectedArchive);
        for (const HttpsStandIn* server : {&m_atAddress->server(), &m_archive->server()}) {
            for (const qint64 sent : server->repeatedBytesSent()) {
                // Less than the full 32 MiB means that the client stopped the transfer before the
                // server reached its end. The fallback server is left out because no row makes it
                // endless.
                QVERIFY(sent < EndlessBytes);
            }
        }
    }

    // What the deployment leaves out is not asked, and passing it over is no failure; without an
    // endpoint list nothing is asked at all.
    void sourcesLeftOutAreNotAsked_data()
    {
        QTest::addColumn<bool>("nameServers");
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line");
        // Without name servers the fallback address is asked directly, so its list is the one
        // stored.
        QTest::newRow("no name servers") << false << true << true << "10.0.0.5:443"
                                         << "INFO net::dcepmanager no name servers to ask";
        // The fallback server answers 404 here, and with no archive after it the old list stays.
        QTest::newRow("no web archive")
            << true << true << false << OldList << "INFO net::dcepmanager no web archive to ask";
        QTest::newRow("no endpoint list")
            << true << false << true << OldList
            << "INFO net::dcepmanager no network configuration to fetch: the fallback endpoints serve";
    }

    void sourcesLeftOutAreNotAsked()
    {
        QFETCH(bool, nameServers);
        QFETCH(bool, list);
        QFETCH(bool, archive);
        QFETCH(QString, stored);
        QFETCH(QString, line);
        // The address answers nothing useful, the fallback address a list only when it is asked.
        arrange(false, "list 10.0.9.9:443", list && !archive ? "status 404" : "list 10.0.0.5:443",
                {"capture 10.0.0.7:443"});
        // Taken after arrange(), which replaces the current settings as a whole and would undo the
        // changes below.
        DeploymentSettings settings = DeploymentSettings::current();
        if (!nameServers) {
            settings.publicDnsServers.clear();
        }
        if (!list) {
            // Port 0 means that the deployment has no endpoint list.
            settings.endpointListPort = 0;
        }
        if (!archive) {
            settings.webArchiveUrl.clear();
        }
        DeploymentSettings::setCurrent(settings);
        cvd::net::setDnsProviders(cvd::net::dnsProvidersFromSettings(settings));
        LogCapture log(1);
        DcEndpointsManager manager;
        // Without a list the signal must already have come when updateEndpoints() returns, so the
        // helper checks that instead of isUpdating().
        runUpdate(manager, !list);

        QCOMPARE(describe(cvd::config::dcEndpoints()), stored);
        QVERIFY2(logged(log, line), qPrintable(log.lines().join(QString())));
        // The row without an archive is left out: it has a name server that knows no record, so
        // its lookup does fail.
        if (!nameServers || !list) {
            QVERIFY2(!logged(log, QStringLiteral("ERROR net::ipresolver")),
                     qPrintable(log.lines().join(QString())));
            QVERIFY2(!logged(log, QStringLiteral("ERROR net::dcepmanager BE ip resolve failed")),
                     qPrintable(log.lines().join(QString())));
        }
        if (!list) {
            // Stricter than the checks above: with nothing to ask, no line of any category may be
            // an error or a warning.
            QVERIFY2(!std::any_of(log.lines().cbegin(), log.lines().cend(),
                                  [](const QString& l) {
                                      return l.contains(QLatin1String(" - ERROR - ")) ||
                                             l.contains(QLatin1String(" - WARN - "));
                                  }),
                     qPrintable(log.lines().join(QString())));
            QVERIFY(m_atFallback->server().requests().isEmpty());
        }
        if (!archive || !list) {
            QVERIFY(m_archive->server().requests().isEmpty());
        }
    }

    void archiveTakenOverHttpsOnly()
    {
        arrange(false, "", "status 404", {"capture 10.0.0.7:443"});
        DeploymentSettings settings = DeploymentSettings::current();
        settings.webArchiveUrl.replace(QLatin1String("https://"), QLatin1String("http://"));
        DeploymentSettings::setCurrent(settings);
        DcEndpointsManager manager;
        runUpdate(manager);
        // The stand-in speaks TLS only: the copy arrived over HTTPS.
        QCOMPARE(describe(cvd::config::dcEndpoints()), QStringLiteral("10.0.0.7:443"));
    }

    void resolverSharesTheEnvironmentsAccessManager()
    {
        arrange(false, "list 10.0.0.1:443", "", {});
        HttpsStandIn doh(m_archiveIdentity);
        QVERIFY(doh.start(ArchiveAddress));
        // Type 1 is an A record; its data is the address at which arrange() started the list
        // server.
        doh.setHandler([](const HttpRequest&) {
            return HttpResponse{200, "application/dns-json",
                                R"({"Answer":[{"type":1,"TTL":60,"data":"127.0.0.51"}]})"};
        });
        DeploymentSettings settings = DeploymentSettings::current();
        settings.dnsOverHttpsServers = {doh.baseUrl()};
        DeploymentSettings::setCurrent(settings);
        cvd::net::setDnsProviders(cvd::net::dnsProvidersFromSettings(settings));
        SharingEnvironment environment;
        QSignalSpy finished(&environment.accessManager, &QNetworkAccessManager::finished);
        // Has to be set before the manager runs its update, and the spy before that, so that the
        // lookup is counted.
        cvd::net::setPlatformEnvironment(&environment);
        {
            // The inner scope destroys the manager while the environment is still registered.
            DcEndpointsManager manager;
            runUpdate(manager);
        }
        // The environment is a local variable, so the global pointer to it is cleared before the
        // function ends.
        cvd::net::setPlatformEnvironment(nullptr);
        QCOMPARE(describe(cvd::config::dcEndpoints()), QStringLiteral("10.0.0.1:443"));
        // The update makes two HTTPS requests, one for the lookup and one for the list. Only one
        // of them finishes on the shared manager, which shows that the list is fetched through
        // another.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(doh.requests().size(), 1);
    }

    void snapshotBody()
    {
        arrange(false, "", "status 404", {"snapshot-status 404"});
        DcEndpointsManager manager;
        runUpdate(manager);
        const QList<HttpRequest>& requests = m_archive->server().requests();
        // The index request and the snapshot request. The 404 stops the update there, so the
        // snapshot is the last entry, at index 1.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).headers.value("content-type"), QByteArray("application/json"));
        // Compared byte for byte, including the space after the colon.
        QCOMPARE(requests.at(1).body,
                 "{\"url\": \"" + DcEndpointsManager::endpointListUrl(QLatin1String(ApiHost)).toUtf8() +
                     "\"}");
    }

    void timeoutMovesOn()
    {
        arrange(true, "hold", "list 10.0.0.5:443", {});
        // Collects the manager's lines in order. The exact comparison below also fails on an extra
        // line, which logged() would not notice.
        LogCapture log;
        DcEndpointsManager manager;
        manager.setReplyTimeoutMs(300);
        runUpdate(manager);
        QCOMPARE(describe(cvd::config::dcEndpoints()), QStringLiteral("10.0.0.5:443"));
        QStringList chain;
        for (const QString& line : log.lines()) {
            if (line.contains(QLatin1String("net::dcepmanager"))) {
                // Keeps the text after the category and drops the line end.
                chain.append(line.section(QLatin1String("net::dcepmanager - "), 1).trimmed());
            }
        }
        // The time-out cancels the reply, which Qt reports as error 5, OperationCanceledError. The
        // manager then takes the list from the fallback server without another line of its own.
        QCOMPARE(chain, (QStringList{"timeout", "loadNetworkConfiguration() network error #5"}));
    }

    void updateWhileRunning()
    {
        // The fallback server accepts the request and holds it, which keeps the first update open
        // until its time-out of 300 ms.
        arrange(false, "", "hold", {});
        LogCapture log(1);
        DcEndpointsManager manager;
        manager.setReplyTimeoutMs(300);
        QSignalSpy updated(&manager, &DcEndpointsManager::updated);
        manager.updateEndpoints();
        // Waits until the first update is really waiting for an answer, so that the second call
        // meets it in progress.
        QTRY_COMPARE(m_atFallback->server().requests().size(), 1);
        manager.updateEndpoints();
        QVERIFY(logged(log, QStringLiteral("WARN net::dcepmanager already in-progress")));
        QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 1, 15000);
        // The wait above ends at the first signal. These 100 ms give a second one time to arrive,
        // had the repeated call been queued instead of dropped.
        QTest::qWait(100);
        QCOMPARE(updated.size(), 1);
        QCOMPARE(m_atFallback->server().requests().size(), 1);
    }

    // "saved" is the endpoint kept in the configuration, "movesBefore" the position reached before
    // the second update, and "index" the position expected after it.
    void merge_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("movesBefore");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("index");

        // A built-in endpoint that the list already holds keeps its place and is not added again;
        // only the missing one is appended.
        QTest::newRow("built-in already listed")
            << "10.0.0.1:443,127.0.0.52:4401"
            << "" << 0 << "10.0.0.1:443,127.0.0.52:4401,127.0.0.52:4402" << 0;
        QTest::newRow("saved endpoint is the third")
            << "10.0.0.1:443,10.0.0.2:443,10.0.0.3:443"
            << "10.0.0.3:443" << 0 << "10.0.0.1:443,10.0.0.2:443,10.0.0.3:443," + Builtins << 2;
        // Position 1 would exist in the new list, but a saved endpoint that is not found sends the
        // manager to the start. The last row has nothing saved and keeps position 1.
        QTest::newRow("saved endpoint not listed") << "10.0.0.1:443"
                                                   << "10.0.0.9:443" << 1 << "10.0.0.1:443," + Builtins << 0;
        // Position 5 is the last of six. The new list has three entries, so the position falls
        // back to 0.
        QTest::newRow("index past the new end") << "10.0.0.1:443"
                                                << "" << 5 << "10.0.0.1:443," + Builtins << 0;
        QTest::newRow("index within the new list") << "10.0.0.1:443"
                                                   << "" << 1 << "10.0.0.1:443," + Builtins << 1;
    }

    void merge()
    {
        QFETCH(QString, published);
        QFETCH(QString, saved);
        QFETCH(int, movesBefore);
        QFETCH(QString, list);
        QFETCH(int, index);

        // A first update with six endpoints puts the index where the row wants it.
        arrange(true, "list 10.0.5.1:1,10.0.5.2:1,10.0.5.3:1,10.0.5.4:1", "", {});
        DcEndpointsManager manager;
        runUpdate(manager);
        // Four published endpoints and the two built-in ones, enough for the largest number of
        // moves, 5, without wrapping round.
        QCOMPARE(manager.endpointsCount(), 6);
        for (int i = 0; i < movesBefore; ++i) {
            manager.nextEndpoint();
        }
        // Changes the answer of the running server. A new arrange() would start servers on another
        // port and reset the settings.
        m_atAddress->setEndpoints(parse(published));
        // An empty text parses to an empty list, so value(0) gives a default endpoint, which
        // stands for nothing saved.
        cvd::config::setCurrentDcEndpoint(parse(saved).value(0));
        runUpdate(manager);

        QCOMPARE(describe(manager.endpoints()), list);
        QCOMPARE(manager.endpoints().indexOf(manager.currentEndpoint()), index);
        // The saved endpoint is used once: after the update it is gone from the configuration,
        // whether it was found in the list or not.
        QVERIFY(!cvd::config::currentDcEndpoint().isValid());
    }

    void nextEndpointWraps()
    {
        // Made before arrange() on purpose: a manager has no endpoints until its first update, the
        // built-in ones included, and currentEndpoint() then returns an empty one. The settings
        // put in place afterwards still apply, as they are read when the update runs.
        DcEndpointsManager manager;
        QCOMPARE(manager.currentEndpoint().host(), QString());
        QCOMPARE(manager.endpointsCount(), 0);
        arrange(true, "list 10.0.0.1:443", "", {});
        runUpdate(manager);
        QCOMPARE(manager.endpointsCount(), 3);
        const ServerAddress first = manager.currentEndpoint();
        manager.nextEndpoint();
        manager.nextEndpoint();
        // Two moves from the first of three entries reach the second built-in endpoint; the third
        // move returns to the start.
        QCOMPARE(manager.currentEndpoint().port(), 4402);
        manager.nextEndpoint();
        QCOMPARE(manager.currentEndpoint(), first);
    }

    // Bodies as the index request would return them, an array of rows with the column names first.
    // An empty result stands for no usable capture.
    void timestamp_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("timestamp");

        QTest::newRow("header and row")
            << QByteArray(R"([["timestamp"],["20240102030405"]])") << "20240102030405";
        // The timestamp is in the second column, so taking the first value of the row would give
        // "x".
        QTest::newRow("column found by name")
            << QByteArray(R"([["original","timestamp"],["x","20231231235959"]])") << "20231231235959";
        QTest::newRow("empty array") << QByteArray("[]") << "";
        QTest::newRow("header only") << QByteArray(R"([["timestamp"]])") << "";
        // The header puts the timestamp at position 1, but the row ends after position 0.
        QTest::newRow("row too short") << QByteArray(R"([["a","timestamp"],["x"]])") << "";
        QTest::newRow("no timestamp column") << QByteArray(R"([["a"],["20240102030405"]])") << "";
        // Exactly one row may follow the header; with two, neither is chosen.
        QTest::newRow("three rows") << QByteArray(R"([["timestamp"],["20240102030405"],["20240102030406"]])")
                                    << "";
        // A value that is not purely digits is refused, because the timestamp becomes part of the
        // path of the copy.
        QTest::newRow("path in place of a timestamp")
            << QByteArray(R"([["timestamp"],["../../endpoints/1"]])") << "";
        QTest::newRow("13 digits") << QByteArray(R"([["timestamp"],["2024010203040"]])") << "";
        QTest::newRow("not JSON") << QByteArray("timestamp") << "";
    }

    void timestamp()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, timestamp);
        // Parses the body directly, without servers or settings, so these rows need no arrange().
        QCOMPARE(DcEndpointsManager::newestCaptureTimestamp(body), timestamp);
    }
};

// Gives the test an event loop without a window system. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDcEndpointsManager)
#include "tst_dcendpointsmanager.moc"
