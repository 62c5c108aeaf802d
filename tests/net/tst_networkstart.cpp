#include "clientfixture.h"
#include "recordingcallback.h"

#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "devserver/devserver.h"
#include "devserver/discovery/dnsstandin.h"
#include "devserver/discovery/endpointliststandin.h"
#include "net/connectionimpl.h"
#include "net/dnsproviders.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "net/session.h"
#include "tests/support/trustedidentity.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

using cvd::NetworkService;
using cvd::config::ServerAddress;
using cvd::devserver::DevServer;
using cvd::devserver::DnsStandIn;
using cvd::devserver::EndpointListStandIn;
using cvd::devserver::TlsIdentity;
using cvd::net::NetworkServiceImpl;

namespace {

constexpr const char* ApiHost = "api.start.test";
constexpr int WaitMs = 15000;
const QHostAddress ListAddress(QStringLiteral("127.0.0.71"));
// Nothing listens here: a built-in endpoint that cannot be the one the client reached.
const QHostAddress DeadAddress(QStringLiteral("127.0.0.73"));

} // namespace

// The whole start from nothing: the address of the API host from a DNS server, the endpoint
// list over HTTPS from that address, then the connection to the listed back end, its key, its
// initialization and a first answer.
class TestNetworkStart : public QObject
{
    Q_OBJECT

private:
    TestPlatform m_platform;
    TlsIdentity m_identity;
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<EndpointListStandIn> m_list;
    std::unique_ptr<DnsStandIn> m_dns;
    std::unique_ptr<QTemporaryFile> m_deployment;
    std::unique_ptr<NetworkServiceImpl> m_service;
    std::unique_ptr<StateRecorder> m_recorder;
    QStringList m_events;

    // Points the client at the stand-ins through the deployment override file. With
    // builtinIsServer the built-in endpoint is the back end itself, so the list has one entry.
    void install(bool builtinIsServer)
    {
        QJsonObject root = QJsonDocument::fromJson(m_server->deploymentJson()).object();
        const QString fallback = builtinIsServer ? m_server->address().toString() : DeadAddress.toString();
        for (const char* backEnd : {"production", "test", "development"}) {
            root.insert(QLatin1String(backEnd),
                        QJsonObject{{QStringLiteral("apiHost"), QLatin1String(ApiHost)},
                                    {QStringLiteral("fallbackAddress"), fallback}});
        }
        if (!builtinIsServer) {
            root.insert(QStringLiteral("fallbackPorts"), QJsonArray{closedPort()});
        }
        const QString deadUrl = QStringLiteral("https://%1:%2").arg(DeadAddress.toString()).arg(closedPort());
        root.insert(QStringLiteral("endpointListPort"), m_list->port());
        root.insert(QStringLiteral("dnsOverHttpsServers"), QJsonArray{});
        root.insert(QStringLiteral("publicDnsServers"), QJsonArray{m_dns->address().toString()});
        root.insert(QStringLiteral("webArchiveUrl"), deadUrl);
        root.insert(QStringLiteral("webArchiveSnapshotUrl"), deadUrl);
        m_deployment = std::make_unique<QTemporaryFile>();
        QVERIFY(m_deployment->open());
        m_deployment->write(QJsonDocument(root).toJson());
        m_deployment->flush();
        qputenv(cvd::config::DeploymentSettings::EnvironmentVariable, m_deployment->fileName().toLocal8Bit());
        QVERIFY(cvd::config::DeploymentSettings::loadFromEnvironment());
        qunsetenv(cvd::config::DeploymentSettings::EnvironmentVariable);
        cvd::net::setDnsProviders(
            cvd::net::dnsProvidersFromSettings(cvd::config::DeploymentSettings::current()));
    }

    void startService()
    {
        m_service = std::make_unique<NetworkServiceImpl>();
        m_recorder = std::make_unique<StateRecorder>(m_service.get());
        m_service->start();
    }

    bool waitForState(qint32 state)
    {
        return QTest::qWaitFor([&] { return m_service->state() == state; }, WaitMs);
    }

    // A request on the main session and the answer it gets.
    bool askAccountState()
    {
        m_events.clear();
        m_service->session(0)->sendRequest(tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                                           QSharedPointer<RecordingCallback>::create(&m_events), 5000, 3);
        return QTest::qWaitFor([&] { return !m_events.isEmpty(); }, WaitMs) &&
               m_events == QStringList{QStringLiteral("result ") +
                                       tl::core::hex32(tl::updates::TL_accountState::TypeId)};
    }

private slots:
    void initTestCase()
    {
        DnsStandIn probe;
        if (!probe.start() && probe.accessDenied()) {
            QSKIP("the DNS stand-in needs port 53 on a loopback address (root or CAP_NET_BIND_SERVICE)");
        }
        QVERIFY(cvd::net::initializeNetwork(&m_platform));
        m_identity = TlsIdentity::create({QLatin1String(ApiHost)}, {});
        QVERIFY(!m_identity.isNull());
        trustIdentity(m_identity);
    }

    void cleanupTestCase()
    {
        cvd::net::setDnsProviders({});
        cvd::net::cleanupNetwork();
    }

    void init()
    {
        cvd::net::ConnectionImpl::setTimings(shortTimings());
        cvd::config::resetGlobalConfig();
        m_platform.unsupportedLayers = 0;
        m_server = std::make_unique<DevServer>();
        QVERIFY(m_server->listen());
        m_server->setHandler(tl::updates::TLPGetAccountState::TypeId, [](const DevServer::Call&) {
            return DevServer::Reply::result(tl::Ptr<tl::updates::TL_accountState>::create());
        });
        m_list = std::make_unique<EndpointListStandIn>(ListAddress, m_identity);
        QVERIFY(m_list->start());
        m_list->setEndpoints(
            {ServerAddress(m_server->address().toString(), m_server->port(), ServerAddress::Plain)});
        m_dns = std::make_unique<DnsStandIn>();
        QVERIFY(m_dns->start());
        m_dns->setRecords(QLatin1String(ApiHost), {{ListAddress, 60}});
    }

    void cleanup()
    {
        m_recorder.reset();
        m_service.reset();
        m_list.reset();
        m_dns.reset();
        m_server.reset();
        m_deployment.reset();
        cvd::config::DeploymentSettings::setCurrent(cvd::config::DeploymentSettings::builtIn());
    }

    void startFromNothing()
    {
        install(false);
        QSignalSpy keys(m_server.get(), &DevServer::keyAgreed);
        QSignalSpy inits(m_server.get(), &DevServer::initConnectionReceived);
        QVERIFY(!m_service);
        startService();
        QVERIFY(waitForState(NetworkService::Connected));

        QCOMPARE(m_dns->queries(), QStringList{QLatin1String(ApiHost)});
        QCOMPARE(m_list->server().requests().size(), 1);
        QCOMPARE(m_list->server().requests().first().target, QByteArray("/endpoints/9010"));
        // The back end is known only from the fetched list; the built-in endpoint is dead.
        QCOMPARE(cvd::config::dcEndpoints().size(), 1);
        QCOMPARE(m_service->currentEndpoint().port(), qint32(m_server->port()));
        QCOMPARE(keys.size(), 1);
        QCOMPARE(inits.size(), 1);
        QVERIFY(askAccountState());
        QCOMPARE(m_recorder->states, (QList<qint32>{NetworkService::Connecting, NetworkService::Connected}));
    }

    void serverRestart()
    {
        install(true);
        QSignalSpy keys(m_server.get(), &DevServer::keyAgreed);
        startService();
        QVERIFY(waitForState(NetworkService::Connected));
        QVERIFY(askAccountState());

        // The back end drops every connection as it restarts; with one endpoint and a connection
        // younger than 30 s the client does not come back by itself.
        m_server->closeConnections();
        QVERIFY(waitForState(NetworkService::Disconnected));
        QTest::qWait(500);
        QCOMPARE(m_service->state(), qint32(NetworkService::Disconnected));

        // reconnect() refreshes the list and connects again with the key it has.
        m_service->reconnect();
        QVERIFY(waitForState(NetworkService::Connected));
        QCOMPARE(m_list->server().requests().size(), 2);
        QCOMPARE(keys.size(), 1);
        QVERIFY(askAccountState());
    }

    // A callback set once the service has connected (the manager made after an early start) hears
    // the updates that reach the main session made before it.
    void aCallbackSetLateHearsTheUpdates()
    {
        install(true);
        startService();
        QVERIFY(waitForState(NetworkService::Connected));
        m_events.clear();
        m_service->setGlobalCallback(QSharedPointer<RecordingCallback>::create(&m_events));
        m_server->pushUpdate(tl::Ptr<tl::updates::TL_accountState>::create());
        QTRY_COMPARE_WITH_TIMEOUT(
            m_events,
            QStringList{QStringLiteral("result ") + tl::core::hex32(tl::updates::TL_accountState::TypeId)},
            WaitMs);
    }

    void unsupportedLayer()
    {
        install(false);
        m_server->script().initError = tl::Ptr<tl::TL_errorUnsupportedLayer>::create();
        startService();
        QTRY_COMPARE_WITH_TIMEOUT(m_platform.unsupportedLayers, 1, WaitMs);
        QCOMPARE(m_service->state(), qint32(NetworkService::Stopped));
        QCOMPARE(m_list->server().requests().size(), 1);
        QCOMPARE(m_recorder->states.last(), qint32(NetworkService::Stopped));
    }
};

QTEST_GUILESS_MAIN(TestNetworkStart)
#include "tst_networkstart.moc"
