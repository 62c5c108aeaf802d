#pragma once

#include "app/cvapp.h"
#include "app/defaultstartupsteps.h"
#include "app/platformenvironment.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "devserver/configreply.h"
#include "devserver/demo/demoaccount.h"
#include "devserver/devserver.h"
#include "devserver/fixturetable.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogaccessible.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/messagebox.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "recordingsteps.h"
#include "rpc/rpcservice.h"
#include "tests/app/programwindow.h"
#include "tests/net/clientfixture.h"
#include "tests/rpc/rpcfixture.h"
#include "tl/generated/config.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What the tests of the settings dialogs share: the program as start-up builds it, the loopback
// back end with the demo accounts, and the steps that find and drive the open dialog.

using namespace cvd;
using cvd::devserver::DevServer;

inline constexpr int WaitMs = 15000;

inline int waitingDialogs()
{
    const gui::MainWindow* window = mainWindow();
    return window != nullptr && window->overlayLayer() != nullptr ? window->overlayLayer()->waitingCount()
                                                                  : 0;
}

template <typename T> inline T* waitForDialog()
{
    if (!QTest::qWaitFor([] { return qobject_cast<T*>(openDialog()) != nullptr; }, WaitMs)) {
        return nullptr;
    }
    return qobject_cast<T*>(openDialog());
}

// Accepts the open dialog through its own button.
inline void accept(gui::Dialog* dialog)
{
    click(dialog->holder()->acceptButton());
}

// The open notice's text, and the notice closed.
inline QString takeNotice()
{
    auto* box = waitForDialog<gui::MessageBox>();
    if (box == nullptr) {
        return QString();
    }
    const QString text = box->text();
    box->finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

inline void type(QLineEdit* input, const QString& text)
{
    input->clear();
    QTest::keyClicks(input, text);
}

// The program as start-up builds it, over a stand-in network service or the real one.
class Program
{
public:
    explicit Program(bool realNetwork = false)
        : m_app(m_argc, m_argv, &m_recording)
    {
        config::setAppDataPath(m_data.path());
        if (realNetwork) {
            net::initializeNetwork(m_app.platformEnvironment());
            auto* service = new net::NetworkServiceImpl;
            m_real.reset(service);
            rpc::setRpcService(service);
        }
        // Start-up opens the settings with the empty passcode first.
        m_app.unlock(QString());
        m_steps.applyStyle(1);
        m_ready = m_steps.createAppManager(&m_app, service()) && m_steps.createAccountManager() &&
                  m_steps.createMainWindow();
        if (m_ready) {
            mainWindow()->resize(1000, 700);
            mainWindow()->show();
        }
    }

    ~Program()
    {
        m_steps.stopAppManager(quint8(AppExitReasons::SystemQuit));
        m_steps.cleanUp(StartupSteps::Cleanup::Windows);
        m_steps.cleanUp(StartupSteps::Cleanup::AccountManager);
        m_steps.cleanUp(StartupSteps::Cleanup::AppManager);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_real) {
            rpc::setRpcService(nullptr);
            m_real.reset();
            net::cleanupNetwork();
        }
    }

    bool isReady() const { return m_ready; }
    NetworkService* service() { return m_real ? static_cast<NetworkService*>(m_real.get()) : &m_fake; }
    net::NetworkServiceImpl* realService() { return m_real.get(); }
    CVApp& app() { return m_app; }
    QString dataPath() const { return m_data.path(); }
    DefaultStartupSteps& steps() { return m_steps; }

private:
    int m_argc = 1;
    char m_program[8] = "corvani";
    char* m_argv[2] = {m_program, nullptr};
    QTemporaryDir m_data;
    RecordingSteps m_recording;
    CVApp m_app;
    TestNetworkService m_fake;
    std::unique_ptr<net::NetworkServiceImpl> m_real;
    DefaultStartupSteps m_steps;
    bool m_ready = false;
};

// The loopback back end with the configuration request and the demo accounts, the first key
// agreed signed in to the first of them, and the program pointed at it.
struct BackEnd
{
    BackEnd()
        : table(&server)
        , demo(&server, &table, devserver::DemoAccount::SignInFirstKey)
    {
        config::resetGlobalConfig();
        listening = server.listen();
        table.setHandler(tl::config::TLPGetConfig::TypeId, [this](const DevServer::Call&) {
            return DevServer::Reply::result(
                devserver::configReply(config::ServerConfig(), net::networkServerNow(), 3600,
                                       server.address().toString(), server.port()));
        });
        installed = listening && deployment.install(server);
        net::ConnectionImpl::setTimings(rigTimings());
    }

    int received(quint32 typeId) const { return int(table.receivedTypeIds().count(typeId)); }

    DevServer server;
    devserver::FixtureTable table;
    devserver::DemoAccount demo;
    DeploymentOverride deployment;
    bool listening = false;
    bool installed = false;
};

// The program signed in to the demo opens the clinic once its user is known; null when it does not.
inline base::Context* openClinic(BackEnd& backEnd)
{
    if (!QTest::qWaitFor([&backEnd] { return backEnd.demo.boundKeyId() != 0; }, WaitMs)) {
        return nullptr;
    }
    base::CVAppManager* manager = base::CVAppManager::instance();
    base::AccountManager::instance()->getCurrentAccount();
    if (!QTest::qWaitFor(
            [manager] { return manager->findContext(devserver::DemoAccount::ClinicId) != nullptr; },
            WaitMs)) {
        return nullptr;
    }
    manager->activateContext(devserver::DemoAccount::ClinicId, base::PeerId(), false);
    base::Context* clinic = manager->findContext(devserver::DemoAccount::ClinicId);
    const bool known = QTest::qWaitFor([clinic] { return clinic->model()->selfUser() != nullptr; }, WaitMs);
    return known && base::activeContext() == clinic ? clinic : nullptr;
}

// Starts the program's application manager against the back end; false when either is not ready.
inline bool startOnline(Program& program, const BackEnd& backEnd)
{
    return program.isReady() && backEnd.installed && program.steps().startAppManager();
}

// Starts the program against the back end and opens the clinic; null when it does not.
inline base::Context* startInClinic(Program& program, BackEnd& backEnd)
{
    return startOnline(program, backEnd) ? openClinic(backEnd) : nullptr;
}

// The settings page of a main screen in the context given, at the size the tests click it.
struct SettingsPage
{
    explicit SettingsPage(base::Context* context)
        : screen(nullptr, context)
        , page(&screen)
    {
        page.resize(900, 700);
    }

    gui::MainScreen screen;
    gui::PageSettings page;
};
