#include "recordingsteps.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/net/clientfixture.h"
#include "tests/net/recordingcallback.h"
#include "tests/support/logcapture.h"

#include "app/cvapp.h"
#include "app/platformenvironment.h"
#include "base/manager/cvappmanager.h"
#include "core/globalconfig.h"
#include "devserver/configreply.h"
#include "devserver/devserver.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "net/session.h"
#include "rpc/rpcservice.h"
#include "tl/generated/config.h"
#include "tl/generated/updates.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using cvd::NetworkService;
using cvd::base::CVAppManager;
using cvd::devserver::DevServer;

namespace {

constexpr int WaitMs = 15000;

} // namespace

// The program's own platform environment under the network layer, against the loopback back end.
class TestPlatformEnvironment : public QObject
{
    Q_OBJECT

private:
    QByteArrayList m_arguments{QByteArrayLiteral("corvani")};
    std::vector<char*> m_argv;
    int m_argc = 1;
    RecordingSteps m_steps;
    std::unique_ptr<cvd::CVApp> m_app;

private slots:
    void initTestCase()
    {
        m_argv = {m_arguments.first().data(), nullptr};
        m_app = std::make_unique<cvd::CVApp>(m_argc, m_argv.data(), &m_steps);
        QVERIFY(cvd::net::initializeNetwork(m_app->platformEnvironment()));
        cvd::net::ConnectionImpl::setTimings(shortTimings());
    }

    void cleanupTestCase()
    {
        cvd::net::cleanupNetwork();
        m_app.reset();
    }

    // A server restarted without its keys refuses the key on every connection: the manager forgets
    // it, ends the waiting requests, starts again and agrees a new key.
    void authErrorStartsAgainWithANewKey()
    {
        cvd::config::resetGlobalConfig();
        DevServer server;
        QVERIFY(server.listen());
        server.setHandler(tl::config::TLPGetConfig::TypeId, [&server](const DevServer::Call&) {
            return DevServer::Reply::result(
                cvd::devserver::configReply(cvd::config::ServerConfig(), cvd::net::networkServerNow(), 3600,
                                            server.address().toString(), server.port()));
        });
        DeploymentOverride deployment;
        QVERIFY(deployment.install(server));
        QSignalSpy agreed(&server, &DevServer::keyAgreed);

        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        RecordingHost host;
        QStringList events;
        LogCapture log;
        qint64 sessionId = 0;
        {
            CVAppManager manager(&host, &service);
            QVERIFY(manager.start());
            QTRY_COMPARE_WITH_TIMEOUT(service.state(), qint32(NetworkService::Connected), WaitMs);
            QCOMPARE(agreed.size(), 1);
            const quint64 firstKey = agreed.first().first().value<quint64>();
            QTRY_COMPARE_WITH_TIMEOUT(cvd::config::currentAuthKey().key->id(), firstKey, WaitMs);

            sessionId = service.session(0)->sessionId();
            const quint16 port = server.port();
            server.stop();
            server.forgetState();
            service.session(0)->sendRequest(
                QSharedPointer<tl::updates::TLPGetAccountState>::create(),
                QSharedPointer<RecordingCallback>::create(&events, QStringLiteral("waiting")), 60000, 3);
            QVERIFY(server.listen(port));

            QTRY_COMPARE_WITH_TIMEOUT(agreed.size(), 2, WaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(service.state(), qint32(NetworkService::Connected), WaitMs);
            const quint64 secondKey = agreed.last().first().value<quint64>();
            QVERIFY(secondKey != firstKey);
            QTRY_COMPARE_WITH_TIMEOUT(cvd::config::currentAuthKey().key->id(), secondKey, WaitMs);
            QCOMPARE(service.authKey()->id(), secondKey);
            QCOMPARE(events, QStringList{QStringLiteral("waiting: error Error::SessionCleanup")});
            QCOMPARE(manager.state(), CVAppManager::Active);
            // The signed-in state is given up once, and sign-in shows for the new key.
            QCOMPARE(host.events.count(QStringLiteral("cleanupAllCachedData")), 1);
            QCOMPARE(host.screens.last(), 1);
            manager.stop(cvd::AppExitReasons::SystemQuit);
        }
        cvd::rpc::setRpcService(nullptr);
        const QString authError =
            QStringLiteral("auth error sid(0, 0x%1)").arg(QString::number(quint64(sessionId), 16));
        QCOMPARE(log.count("ERROR", "net::service", authError), 1);
    }
};

QTEST_APPLESS_MAIN(TestPlatformEnvironment)
#include "tst_platformenvironment.moc"
