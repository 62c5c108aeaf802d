/*
 * Runs one CVApp for the whole class, puts its platform environment under the network layer and
 * checks how network errors reach the manager and the windows. The tests that start a CVAppManager
 * build the same chain on the stack: a NetworkServiceImpl set as the current RPC service, a
 * RecordingHost, then the manager, which is stopped and destroyed while the service still exists.
 * Two of them first start a DevServer and install a DeploymentOverride for it, so the client
 * connects over loopback. The configuration, the RPC service pointer and the UiFacade are shared
 * by the process, so the tests reset or restore what they use.
 */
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
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/messagebox.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "net/session.h"
#include "rpc/rpcservice.h"
#include "tl/generated/config.h"
#include "tl/generated/updates.h"

#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using cvd::NetworkService;
using cvd::base::CVAppManager;
using cvd::devserver::DevServer;

namespace {

// Upper limit in milliseconds for one wait. The polling macros return as soon as their condition
// holds, so a generous limit costs time only when a test fails.
constexpr int WaitMs = 15000;

// Walks from the main window to the open dialog and gives null at the first missing link, and also
// when the open dialog is not a message box. A test can therefore poll it before any window or box
// exists.
cvd::gui::MessageBox* openBox()
{
    const auto* window = qobject_cast<cvd::gui::MainWindow*>(cvd::gui::UiFacade::instance()->mainWindow());
    const cvd::gui::OverlayLayer* layer = window != nullptr ? window->overlayLayer() : nullptr;
    const cvd::gui::DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr ? qobject_cast<cvd::gui::MessageBox*>(holder->dialog()) : nullptr;
}

} // namespace

// The program's own platform environment under the network layer, against the loopback back end.
class TestPlatformEnvironment : public QObject
{
    Q_OBJECT

private:
    // Qt application objects need argc and argv to stay valid for as long as they live. The text,
    // the pointer array and the count are therefore members declared before m_app, which also
    // makes them outlive it on destruction.
    QByteArrayList m_arguments{QByteArrayLiteral("corvani")};
    std::vector<char*> m_argv;
    int m_argc = 1;
    RecordingSteps m_steps;
    std::unique_ptr<cvd::CVApp> m_app;

private slots:
    // The order matters: the application owns the environment that the network layer is given, and
    // the style must be loaded before a test builds its first window.
    void initTestCase()
    {
        // The closing null follows the argv convention and is not counted, so m_argc stays 1 for
        // the two entries.
        m_argv = {m_arguments.first().data(), nullptr};
        m_app = std::make_unique<cvd::CVApp>(m_argc, m_argv.data(), &m_steps);
        QVERIFY(cvd::net::initializeNetwork(m_app->platformEnvironment()));
        cvd::gui::setGuiStyle(1.0f);
        cvd::gui::loadStyleResources(cvd::gui::guiStyle());
        // Set before a service exists, so the connections opened by the tests already run with the
        // fixture's timings.
        cvd::net::ConnectionImpl::setTimings(rigTimings());
    }

    // Also runs after a test that returned early on a failed check, so its windows do not reach
    // the next one.
    void cleanup()
    {
        cvd::gui::UiFacade::instance()->destroyWindows();
        // unsupportedLayerTellsTheUser installs a factory that refers to a local counter; the
        // factory must not outlive that test.
        cvd::gui::UiFacade::instance()->setAboutDialogFactory({});
    }

    // The network layer uses the environment obtained from the application, so it is shut down
    // before the application goes.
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
        // The reply names the server's own address and port, read when the call comes in, so a
        // client that follows the configuration returns to this server.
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
        // Declared after the service, so it runs first on the way out and the global pointer never
        // refers to a destroyed service.
        const auto unset = qScopeGuard([] { cvd::rpc::setRpcService(nullptr); });
        RecordingHost host;
        QStringList events;
        LogCapture log;
        qint64 sessionId = 0;
        {
            // The inner block ends the manager while the host, the service and the log are still
            // alive; the log is examined after the stop.
            CVAppManager manager(&host, &service);
            // The program stops however the test ends.
            const auto stop = qScopeGuard([&manager] { manager.stop(cvd::AppExitReasons::SystemQuit); });
            QVERIFY(manager.start());
            QTRY_COMPARE_WITH_TIMEOUT(service.state(), qint32(NetworkService::Connected), WaitMs);
            QCOMPARE(agreed.size(), 1);
            const quint64 firstKey = agreed.first().first().value<quint64>();
            QTRY_COMPARE_WITH_TIMEOUT(cvd::config::currentAuthKey().key->id(), firstKey, WaitMs);

            // Read before the error, because the log line checked at the end names the session
            // that was running at this point.
            sessionId = service.session(0)->sessionId();
            // The server must come back on the same port, where the client looks for it.
            // Forgetting its state in between makes the first key unknown, and a request sent
            // while nothing listens is sure to be still waiting when the refusal comes.
            const quint16 port = server.port();
            server.stop();
            server.forgetState();
            service.session(0)->sendRequest(
                tl::Ptr<tl::updates::TLPGetAccountState>::create(),
                QSharedPointer<RecordingCallback>::create(&events, QStringLiteral("waiting")), 60000, 3);
            QVERIFY(server.listen(port));

            QTRY_COMPARE_WITH_TIMEOUT(agreed.size(), 2, WaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(service.state(), qint32(NetworkService::Connected), WaitMs);
            const quint64 secondKey = agreed.last().first().value<quint64>();
            QVERIFY(secondKey != firstKey);
            QTRY_COMPARE_WITH_TIMEOUT(cvd::config::currentAuthKey().key->id(), secondKey, WaitMs);
            QCOMPARE(service.authKey()->id(), secondKey);
            // Comparing the whole list shows that the request ended exactly once, with the cleanup
            // error, and was not answered later under the new key.
            QCOMPARE(events, QStringList{QStringLiteral("waiting: error Error::SessionCleanup")});
            QCOMPARE(manager.state(), CVAppManager::Active);
            // The signed-in state is given up once, and sign-in shows for the new key.
            QCOMPARE(host.events.count(QStringLiteral("cleanupAllCachedData")), 1);
            QCOMPARE(host.screens.last(), cvd::ScreenId::Startup);
        }
        // The cast makes a negative session id print as its unsigned bit pattern: -2 becomes
        // fffffffffffffffe, not -2.
        const QString authError =
            QStringLiteral("auth error sid(0, 0x%1)").arg(QString::number(quint64(sessionId), 16));
        QCOMPARE(log.count("ERROR", "net::service", authError), 1);
    }

    // The server refuses the client's layer: the network stops and a box that only "OK" closes
    // leads to the about box with the update.
    void unsupportedLayerTellsTheUser()
    {
        cvd::config::resetGlobalConfig();
        DevServer server;
        QVERIFY(server.listen());
        server.script().initError = tl::Ptr<tl::TL_errorUnsupportedLayer>::create();
        DeploymentOverride deployment;
        QVERIFY(deployment.install(server));
        cvd::gui::UiFacade* facade = cvd::gui::UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        facade->mainWindow()->resize(1000, 700);
        facade->mainWindow()->show();
        int aboutShown = 0;
        // A plain box stands in for the about dialog, and the counter shows how often it was asked
        // for.
        facade->setAboutDialogFactory([&aboutShown] {
            ++aboutShown;
            return new cvd::gui::MessageBox(QStringLiteral("About"), cvd::gui::MessageBox::Ok, false);
        });
        server.setHandler(tl::config::TLPGetConfig::TypeId, [&server](const DevServer::Call&) {
            return DevServer::Reply::result(
                cvd::devserver::configReply(cvd::config::ServerConfig(), cvd::net::networkServerNow(), 3600,
                                            server.address().toString(), server.port()));
        });
        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        const auto unset = qScopeGuard([] { cvd::rpc::setRpcService(nullptr); });
        RecordingHost host;
        {
            CVAppManager manager(&host, &service);
            // The program stops however the test ends.
            const auto stop = qScopeGuard([&manager] { manager.stop(cvd::AppExitReasons::SystemQuit); });
            QVERIFY(manager.start());
            // The refusal arrives over the connection, so the box is polled for. The service must
            // already be stopped when the box appears, hence the plain comparison after it.
            QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, WaitMs);
            QCOMPARE(service.state(), qint32(NetworkService::Stopped));
            cvd::gui::MessageBox* box = openBox();
            QCOMPARE(box->text(),
                     QStringLiteral("Unsupported api version, please update application to latest build."));
            QVERIFY(box->cancelText().isEmpty());
            QTest::keyClick(box->holder(), Qt::Key_Escape);
            QVERIFY(!box->holder()->isFinished());
            // The server takes the layer again (an update was installed meanwhile, say).
            server.script().initError = {};
            // The about factory is expected to run within the click, so its counter is compared at
            // once; the reconnection takes time and is polled.
            QTest::mouseClick(box->holder()->acceptButton(), Qt::LeftButton);
            QCOMPARE(aboutShown, 1);
            // The network does not stay stopped: the manager starts it again.
            QTRY_COMPARE_WITH_TIMEOUT(service.state(), qint32(NetworkService::Connected), WaitMs);
        }
    }

    // Two stream errors leave one box; its "OK" starts the manager over.
    void streamErrorStartsOver()
    {
        cvd::config::resetGlobalConfig();
        cvd::gui::UiFacade* facade = cvd::gui::UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        facade->mainWindow()->resize(1000, 700);
        facade->mainWindow()->show();
        // With an unrelated message already open, the checks below show that the stream error's
        // box takes over instead of queuing behind it.
        facade->showMessage(QStringLiteral("Other"), QStringLiteral("dlg_other"));
        cvd::net::NetworkServiceImpl service;
        cvd::rpc::setRpcService(&service);
        const auto unset = qScopeGuard([] { cvd::rpc::setRpcService(nullptr); });
        RecordingHost host;
        {
            CVAppManager manager(&host, &service);
            // The program stops however the test ends.
            const auto stop = qScopeGuard([&manager] { manager.stop(cvd::AppExitReasons::SystemQuit); });
            QVERIFY(manager.start());
            m_app->platformEnvironment()->handleStreamError();
            m_app->platformEnvironment()->handleStreamError();
            auto* window = qobject_cast<cvd::gui::MainWindow*>(facade->mainWindow());
            // A second box from the repeated error, or the unrelated message put back in the
            // queue, would make this count 1 or more.
            QCOMPARE(window->overlayLayer()->waitingCount(), 0);
            cvd::gui::MessageBox* box = openBox();
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Network stream error"));
            QTest::keyClick(box->holder(), Qt::Key_Escape);
            QVERIFY(!box->holder()->isFinished());
            // Forgets the screens shown by the first start, so a Placeholder found below can only
            // come from the restart.
            host.screens.clear();
            QTest::mouseClick(box->holder()->acceptButton(), Qt::LeftButton);
            QCOMPARE(manager.state(), CVAppManager::Restarting);
            QVERIFY(host.screens.contains(cvd::ScreenId::Placeholder));
        }
    }

    // An access manager belongs to the thread that asks for it.
    void accessManagerPerThread()
    {
        cvd::PlatformEnvironment* environment = m_app->platformEnvironment();
        QNetworkAccessManager* gui = environment->networkAccessManager();
        QCOMPARE(gui->thread(), QThread::currentThread());
        QCOMPARE(environment->networkAccessManager(), gui);
        QNetworkAccessManager* other = nullptr;
        QThread* otherThread = nullptr;
        bool sameTwice = false;
        // The thread is read inside the worker, while the manager certainly exists. After the wait
        // the pointer is only compared, never dereferenced, because the manager may have ended
        // with its thread.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            other = environment->networkAccessManager();
            otherThread = other->thread();
            sameTwice = environment->networkAccessManager() == other;
        }));
        worker->start();
        QVERIFY(worker->wait(WaitMs));
        QVERIFY(other != gui);
        QCOMPARE(otherThread, worker.get());
        QVERIFY(sameTwice);
    }
};

// initTestCase creates the application itself, and Qt allows only one, so the main function must
// not make another.
QTEST_APPLESS_MAIN(TestPlatformEnvironment)
#include "tst_platformenvironment.moc"
