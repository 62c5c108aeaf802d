#include "clientfixture.h"
#include "tests/support/logcapture.h"

#include "core/appsettings.h"
#include "core/globalconfig.h"
#include "devserver/devserver.h"
#include "net/connectionimpl.h"
#include "net/networklayer.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "net/service.h"
#include "net/servicelocator.h"
#include "net/session.h"
#include "rpc/rpcservice.h"

#include <QTest>

#include <memory>

using cvd::NetworkService;
using cvd::devserver::DevServer;
using cvd::net::ConnectionImpl;
using cvd::net::NetworkServiceImpl;

namespace {

constexpr int WaitMs = 15000;

class CountedService : public cvd::Service
{
public:
    explicit CountedService(int* deleted)
        : m_deleted(deleted)
    {}
    ~CountedService() override { ++*m_deleted; }

private:
    int* m_deleted;
};

} // namespace

class NetworkServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedCalls_data();
    void refusedCalls();
    void reconnectDelays();
    void validation_data();
    void validation();
    void sessionsByNumber();
    void setUpAndTearDown();
    void languageChangeReachesThePlatform();

private:
    bool waitForState(qint32 state);

    TestPlatform m_platform;
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DeploymentOverride> m_deployment;
    std::unique_ptr<NetworkServiceImpl> m_service;
    std::unique_ptr<StateRecorder> m_recorder;
};

void NetworkServiceTest::initTestCase()
{
    QVERIFY(cvd::net::initializeNetwork(&m_platform));
}

void NetworkServiceTest::init()
{
    ConnectionImpl::Timings timings = shortTimings();
    timings.freshBudgetAfterMs = 60000;
    ConnectionImpl::setTimings(timings);
    m_server = std::make_unique<DevServer>();
    QVERIFY(m_server->listen());
    m_deployment = std::make_unique<DeploymentOverride>();
    QVERIFY(m_deployment->install(*m_server));
    m_service = std::make_unique<NetworkServiceImpl>();
    m_recorder = std::make_unique<StateRecorder>(m_service.get());
}

void NetworkServiceTest::cleanup()
{
    m_recorder.reset();
    m_service.reset();
    m_server.reset();
    m_deployment.reset();
}

bool NetworkServiceTest::waitForState(qint32 state)
{
    return QTest::qWaitFor([this, state] { return m_service->state() == state; }, WaitMs);
}

void NetworkServiceTest::refusedCalls_data()
{
    QTest::addColumn<bool>("startFirst");
    QTest::addColumn<bool>("callStart");
    QTest::addColumn<QString>("text");

    QTest::newRow("start while connecting") << true << true << "start failed (bad state)";
    QTest::newRow("reconnect while stopped") << false << false << "reconnect failed (bad state)";
    QTest::newRow("reconnect while connecting") << true << false << "reconnect failed (bad state)";
}

void NetworkServiceTest::refusedCalls()
{
    QFETCH(bool, startFirst);
    QFETCH(bool, callStart);
    QFETCH(QString, text);
    if (startFirst) {
        m_service->start();
    }
    const QList<qint32> states = m_recorder->states;
    LogCapture log;
    if (callStart) {
        m_service->start();
    } else {
        m_service->reconnect();
    }
    QVERIFY(log.contains("ERROR", "net::service", text));
    QCOMPARE(m_recorder->states, states);
    QCOMPARE(m_service->reconnectDelay(), 5);
}

void NetworkServiceTest::reconnectDelays()
{
    // Nothing listens: every attempt ends in Disconnected, and each reconnect() backs off further.
    QVERIFY(m_deployment->install(*m_server, {closedPort()}));
    m_service->start();
    QVERIFY(waitForState(NetworkService::Disconnected));
    QCOMPARE(m_service->reconnectDelay(), 5);
    QList<qint32> delays;
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_service->reconnect();
        QCOMPARE(m_service->state(), qint32(NetworkService::Connecting));
        delays.append(m_service->reconnectDelay());
        QVERIFY(waitForState(NetworkService::Disconnected));
    }
    QCOMPARE(delays, (QList<qint32>{10, 15, 30, 60, 150, 300, 600, 600}));
    m_service->stop(false);
    m_service->start();
    QCOMPARE(m_service->reconnectDelay(), 5);
}

void NetworkServiceTest::validation_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("remembered");

    QTest::newRow("stays connected") << 0 << true;
    QTest::newRow("stopped before the time") << 1 << true;
    QTest::newRow("dropped before the time") << 2 << false;
}

void NetworkServiceTest::validation()
{
    QFETCH(int, ending);
    QFETCH(bool, remembered);
    m_service->setValidationInterval(ending == 0 ? 300 : 60000);
    // One failed attempt first, so that the back-off has moved on.
    QVERIFY(m_deployment->install(*m_server, {closedPort()}));
    m_service->start();
    QVERIFY(waitForState(NetworkService::Disconnected));
    QVERIFY(m_deployment->install(*m_server));
    m_service->reconnect();
    QCOMPARE(m_service->reconnectDelay(), 10);
    QVERIFY(waitForState(NetworkService::Connected));
    const cvd::config::ServerAddress endpoint = m_service->currentEndpoint();
    QCOMPARE(endpoint.port(), qint32(m_server->port()));

    switch (ending) {
    case 0:
        QTRY_COMPARE_WITH_TIMEOUT(m_service->reconnectDelay(), 5, 5000);
        break;
    case 1:
        m_service->stop(false);
        QCOMPARE(m_service->state(), qint32(NetworkService::Stopped));
        break;
    default:
        m_server->closeConnections();
        QVERIFY(waitForState(NetworkService::Disconnected));
        break;
    }
    QCOMPARE(m_service->reconnectDelay(), remembered ? 5 : 10);
    QCOMPARE(cvd::config::currentDcEndpoint() == endpoint, remembered);
}

void NetworkServiceTest::sessionsByNumber()
{
    cvd::net::Session* file = m_service->session(5);
    QCOMPARE(m_service->session(5), file);
    QCOMPARE(file->id(), 5);
    QVERIFY(m_service->session(0) != file);
    QCOMPARE(m_service->session(0)->id(), 0);
}

void NetworkServiceTest::setUpAndTearDown()
{
    QVERIFY(!cvd::net::initializeNetwork(&m_platform));

    int deleted = 0;
    auto* service = new CountedService(&deleted);
    cvd::ServiceLocator* locator = cvd::ServiceLocator::instance();
    QVERIFY(locator->addService(7, service));
    CountedService refused(&deleted);
    QVERIFY(!locator->addService(7, &refused));
    QCOMPARE(locator->service(7), service);
    QCOMPARE(locator->service(8), nullptr);

    cvd::net::cleanupNetwork();
    QCOMPARE(deleted, 1);
    QVERIFY(!cvd::ServiceLocator::hasInstance());
    QCOMPARE(cvd::rpc::rpcService(), nullptr);

    // Set up again with a registered network service: the send path reaches it.
    auto* network = new NetworkServiceImpl();
    QVERIFY(cvd::ServiceLocator::instance()->addService(cvd::ServiceLocator::NetworkServiceKind, network));
    QVERIFY(cvd::net::initializeNetwork(&m_platform));
    QCOMPARE(cvd::rpc::rpcService(), static_cast<NetworkService*>(network));
}

// Only a different language is announced, and only while an environment is installed.
void NetworkServiceTest::languageChangeReachesThePlatform()
{
    cvd::config::AppSettings settings;
    const int before = m_platform.languageChanges;
    settings.setLanguage(settings.language());
    QCOMPARE(m_platform.languageChanges, before);
    settings.setLanguage(96);
    QCOMPARE(settings.language(), quint16(96));
    QCOMPARE(m_platform.languageChanges, before + 1);
    settings.setLanguage(96);
    QCOMPARE(m_platform.languageChanges, before + 1);

    cvd::net::setPlatformEnvironment(nullptr);
    settings.setLanguage(31);
    cvd::net::setPlatformEnvironment(&m_platform);
    QCOMPARE(settings.language(), quint16(31));
    QCOMPARE(m_platform.languageChanges, before + 1);
}

QTEST_GUILESS_MAIN(NetworkServiceTest)
#include "tst_networkservice.moc"
