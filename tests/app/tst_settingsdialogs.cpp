// The account's settings dialogs as the program reaches them: its own registrations, its main
// window, and the loopback back end where a dialog follows the network.
#include "app/cvapp.h"
#include "app/defaultstartupsteps.h"
#include "app/platformenvironment.h"
#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/httploader.h"
#include "base/manager/accountmanager.h"
#include "base/manager/accountpasswordsettings.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuserinfo.h"
#include "core/currentauthkey.h"
#include "core/dcendpoints.h"
#include "core/deploymentsettings.h"
#include "core/featureoverride.h"
#include "core/globalconfig.h"
#include "devserver/accountbook.h"
#include "devserver/configreply.h"
#include "devserver/demoaccount.h"
#include "devserver/demodownloadarea.h"
#include "devserver/devserver.h"
#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/webfilesstandin.h"
#include "devserver/fixturetable.h"
#include "gui/dialogs/aboutdialog.h"
#include "gui/dialogs/activesessionsdialog.h"
#include "gui/dialogs/backendenvdialog.h"
#include "gui/dialogs/changeemailpassworddialog.h"
#include "gui/dialogs/changelogdialog.h"
#include "gui/dialogs/connectionstatedialog.h"
#include "gui/dialogs/languagedialog.h"
#include "gui/dialogs/notificationssettingsdialog.h"
#include "gui/dialogs/passcodedialog.h"
#include "gui/dialogs/profile/blockedusersdialog.h"
#include "gui/dialogs/profile/edituserinfodialog.h"
#include "gui/dialogs/profile/editusernamedialog.h"
#include "gui/dialogs/twostep/enabletwostepverificationdialog.h"
#include "gui/dialogs/twostep/twoauthchangepassworddialog.h"
#include "gui/dialogs/twostep/twoauthdialog.h"
#include "gui/dialogs/twostep/twoauthpassworddialog.h"
#include "gui/dialogs/twostep/twoauthrecoverpassworddialog.h"
#include "gui/dialogs/userstatusprivacydialog.h"
#include "gui/profile/userinfosection.h"
#include "gui/profile/usernamebutton.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/pages/settingspagecontent.h"
#include "gui/screens/titlebar.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialogaccessible.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/textbutton.h"
#include "models/modelauthsessions.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "recordingsteps.h"
#include "rpc/rpcservice.h"
#include "tests/base/support/contextfixture.h"
#include "tests/net/clientfixture.h"
#include "tests/rpc/rpcfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/account.h"
#include "tl/generated/auth.h"
#include "tl/generated/config.h"
#include "tl/generated/tl.h"
#include "tl/generated/users.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace cvd;
using cvd::devserver::DevServer;

namespace {

constexpr int WaitMs = 15000;

gui::MainWindow* mainWindow()
{
    return qobject_cast<gui::MainWindow*>(gui::UiFacade::instance()->mainWindow());
}

gui::Dialog* openDialog()
{
    const gui::MainWindow* window = mainWindow();
    const gui::OverlayLayer* layer = window != nullptr ? window->overlayLayer() : nullptr;
    const gui::DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr && !holder->isFinished() ? holder->dialog() : nullptr;
}

int waitingDialogs()
{
    const gui::MainWindow* window = mainWindow();
    return window != nullptr && window->overlayLayer() != nullptr ? window->overlayLayer()->waitingCount()
                                                                  : 0;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

template <typename T> T* waitForDialog()
{
    if (!QTest::qWaitFor([] { return qobject_cast<T*>(openDialog()) != nullptr; }, WaitMs)) {
        return nullptr;
    }
    return qobject_cast<T*>(openDialog());
}

// Accepts the open dialog through its own button.
void accept(gui::Dialog* dialog)
{
    click(dialog->holder()->acceptButton());
}

// The open notice's text, and the notice closed.
QString takeNotice()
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

void type(QLineEdit* input, const QString& text)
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
base::Context* openClinic(BackEnd& backEnd)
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

} // namespace

class TestSettingsDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The settings row, the title bar's logo and the updater's download open the about box; a
    // second request while it shows is dropped.
    void aboutOpensFromItsDoors_data()
    {
        QTest::addColumn<QString>("door");
        QTest::newRow("settings row") << "settings";
        QTest::newRow("title bar logo") << "logo";
        QTest::newRow("download under way") << "download";
    }

    void aboutOpensFromItsDoors()
    {
        QFETCH(QString, door);
        Program program;
        QVERIFY(program.isReady());
        TestContext context;
        gui::MainScreen screen(nullptr, &context);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        const auto open = [&] {
            if (door == QLatin1String("settings")) {
                click(page.content()->aboutButton());
            } else if (door == QLatin1String("logo")) {
                gui::TitleBar* bar = mainWindow()->titleBar();
                const QPoint logo = bar->logoRect().center();
                QTest::mousePress(bar, Qt::LeftButton, {}, logo);
                QTest::mouseRelease(bar, Qt::LeftButton, {}, logo);
            } else {
                mainWindow()->onUpdaterStateChanged(gui::AboutDialog::Downloading);
            }
        };
        open();
        auto* about = qobject_cast<gui::AboutDialog*>(openDialog());
        QVERIFY(about);
        QCOMPARE(about->dialogId(), QStringLiteral("dlg_about"));
        QVERIFY(about->acceptText().isEmpty());
        QCOMPARE(about->cancelText(), QStringLiteral("Close"));
        open();
        QCOMPARE(openDialog(), about);
        QCOMPARE(waitingDialogs(), 0);
    }

    // The update button follows the updater; a check asked for here words its outcome.
    void aboutFollowsTheUpdater_data()
    {
        QTest::addColumn<bool>("checkHere");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("bar");
        QTest::newRow("idle") << false << 0 << "Check Updates" << true << false;
        QTest::newRow("checking") << false << 1 << "Checking Updates..." << false << false;
        QTest::newRow("downloading") << false << 2 << "Downloading Updates... (1 / 4 Kb)" << false << true;
        QTest::newRow("ready") << false << 3 << "Update to 2.0.0.1" << true << false;
        QTest::newRow("failed elsewhere") << false << 6 << "Check Updates" << true << false;
        QTest::newRow("nothing found here") << true << 0 << "Latest version installed" << false << false;
        QTest::newRow("failed here") << true << 6 << "Error during update" << false << false;
    }

    void aboutFollowsTheUpdater()
    {
        QFETCH(bool, checkHere);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(bool, active);
        QFETCH(bool, bar);
        Program program;
        QVERIFY(program.isReady());
        gui::AboutDialog::UpdaterStatus status;
        status.bytesLoaded = 1024;
        status.bytesTotal = 4096;
        status.newVersion = QStringLiteral("2.0.0.1");
        gui::AboutDialog about([&status] { return status; }, QString());
        QSignalSpy checks(&about, &gui::AboutDialog::requestUpdateCheck);
        QSignalSpy installs(&about, &gui::AboutDialog::requestUpdateInstall);
        about.onShown();
        QVERIFY(about.termsButton() == nullptr);
        if (checkHere) {
            click(about.updateButton());
            QCOMPARE(checks.size(), 1);
            about.onUpdaterStateChanged(gui::AboutDialog::Checking);
            QVERIFY(!about.updateButton()->isActive());
        }
        status.state = state;
        about.onUpdaterStateChanged(state);
        QCOMPARE(about.updateButton()->text(), text);
        QCOMPARE(about.updateButton()->isActive(), active);
        QCOMPARE(about.progressBar()->isVisibleTo(&about), bar);
        click(about.updateButton());
        QCOMPARE(installs.size(), state == gui::AboutDialog::ReadyToInstall ? 1 : 0);
        QCOMPARE(checks.size(), (checkHere ? 1 : 0) + (!checkHere && (state == 0 || state == 6) ? 1 : 0));
        if (bar) {
            about.onUpdaterDownloadProgress(2048, 4096);
            QCOMPARE(about.updateButton()->text(), QStringLiteral("Downloading Updates...  2 / 4 Kb"));
            QCOMPARE(about.progressBar()->value(), 2048.0f);
        }
    }

    // The about box's "Changelog" shows the change-log page as text, fetched each time over HTTPS
    // from a host the system or the deployment trusts; anything else reads as a failure.
    void changelogShowsItsPageAsText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("shown");
        // Markup characters and all, the last line's end aside.
        const QString text = QString::fromUtf8(devserver::DemoDownloadArea::changelogText()).trimmed();
        QTest::newRow("the page") << "page" << true << text;
        QTest::newRow("missing page") << "missing" << true << "Failed to load changelog";
        QTest::newRow("untrusted host") << "page" << false << "Failed to load changelog";
        QTest::newRow("plain http") << "http" << true << "Failed to load changelog";
        QTest::newRow("no address") << "none" << true << QString();
    }

    void changelogShowsItsPageAsText()
    {
        QFETCH(QString, address);
        QFETCH(bool, pinned);
        QFETCH(QString, shown);
        const struct Restore
        {
            config::DeploymentSettings settings = config::DeploymentSettings::current();
            ~Restore() { config::DeploymentSettings::setCurrent(settings); }
        } restore;
        Program program(true);
        QVERIFY(program.isReady());
        // After the application object, whose event loop serves it.
        devserver::DemoDownloadArea area;
        QVERIFY(area.start());
        config::DeploymentSettings settings = restore.settings;
        settings.changelogUrl = area.changelogUrl();
        if (address == QLatin1String("missing")) {
            settings.changelogUrl.append(QStringLiteral("-none"));
        } else if (address == QLatin1String("http")) {
            settings.changelogUrl.replace(QStringLiteral("https:"), QStringLiteral("http:"));
        } else if (address == QLatin1String("none")) {
            settings.changelogUrl.clear();
        }
        if (pinned) {
            settings.pinnedCertificates.append(area.certificateDigest());
        }
        config::DeploymentSettings::setCurrent(settings);
        TestContext context;
        gui::MainScreen screen(nullptr, &context);
        gui::PageSettings page(&screen);
        click(page.content()->aboutButton());
        auto* about = qobject_cast<gui::AboutDialog*>(openDialog());
        QVERIFY(about);
        if (shown.isEmpty()) {
            QVERIFY(about->changelogButton() == nullptr);
            return;
        }
        QVERIFY(about->changelogButton()->isVisibleTo(about));
        click(about->changelogButton());
        auto* changelog = waitForDialog<gui::ChangelogDialog>();
        QVERIFY(changelog);
        QCOMPARE(changelog->title(), QStringLiteral("Change Log"));
        QCOMPARE(changelog->cancelText(), QStringLiteral("Close"));
        QTRY_VERIFY_WITH_TIMEOUT(changelog->reply() == nullptr &&
                                     changelog->label()->text() != QStringLiteral("Loading.."),
                                 WaitMs);
        QCOMPARE(changelog->label()->text(), shown);
        QVERIFY(changelog->isEnabled());
    }

    // The page is read as it comes, up to the cap of the other downloads: a longer one fails as a
    // network error does.
    void changelogPageIsCapped_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("shown");
        QTest::newRow("at the cap") << net::HttpLoader::MaxBodyBytes << true;
        QTest::newRow("past the cap") << net::HttpLoader::MaxBodyBytes + 1 << false;
    }

    void changelogPageIsCapped()
    {
        QFETCH(qint64, size);
        QFETCH(bool, shown);
        const struct Restore
        {
            config::DeploymentSettings settings = config::DeploymentSettings::current();
            ~Restore() { config::DeploymentSettings::setCurrent(settings); }
        } restore;
        Program program(true);
        QVERIFY(program.isReady());
        const devserver::TlsIdentity identity =
            devserver::TlsIdentity::create({}, {QHostAddress(QHostAddress::LocalHost)});
        devserver::HttpsStandIn host(identity);
        QVERIFY(host.start(QHostAddress::LocalHost));
        devserver::WebFilesStandIn files(&host);
        QByteArray page = QByteArray("A line of changes.\n").repeated(int(size / 19 + 1)).left(size);
        files.add("/changelog", page, "text/plain");
        config::DeploymentSettings settings = restore.settings;
        settings.pinnedCertificates.append(
            QString::fromLatin1(identity.certificate().digest(QCryptographicHash::Sha256).toHex()));
        config::DeploymentSettings::setCurrent(settings);
        auto* changelog = new gui::ChangelogDialog(files.url("/changelog"));
        gui::UiFacade::instance()->showDialog(changelog, 1, 0);
        QTRY_VERIFY_WITH_TIMEOUT(changelog->reply() == nullptr, WaitMs);
        const QString text = changelog->label()->text();
        if (shown) {
            // The label keeps the start of a text that long.
            QVERIFY(text.size() > 1000);
            QVERIFY(QString::fromUtf8(page).startsWith(text));
        } else {
            QCOMPARE(text, QStringLiteral("Failed to load changelog"));
        }
        QVERIFY(changelog->isEnabled());
    }

    // Closing the change log while its page is on its way drops the request.
    void changelogClosedWhileLoading()
    {
        const struct Restore
        {
            config::DeploymentSettings settings = config::DeploymentSettings::current();
            ~Restore() { config::DeploymentSettings::setCurrent(settings); }
        } restore;
        Program program(true);
        QVERIFY(program.isReady());
        const devserver::TlsIdentity identity =
            devserver::TlsIdentity::create({}, {QHostAddress(QHostAddress::LocalHost)});
        devserver::HttpsStandIn host(identity);
        QVERIFY(host.start(QHostAddress::LocalHost));
        devserver::WebFilesStandIn files(&host);
        files.add("/changelog", "late");
        files.hold("/changelog");
        config::DeploymentSettings settings = restore.settings;
        settings.pinnedCertificates.append(
            QString::fromLatin1(identity.certificate().digest(QCryptographicHash::Sha256).toHex()));
        config::DeploymentSettings::setCurrent(settings);
        auto* changelog = new gui::ChangelogDialog(files.url("/changelog"));
        gui::UiFacade::instance()->showDialog(changelog, 1, 0);
        QVERIFY(changelog->reply() != nullptr);
        QPointer<QNetworkReply> reply = changelog->reply();
        QTRY_COMPARE_WITH_TIMEOUT(host.requests().size(), 1, WaitMs);
        QPointer<gui::ChangelogDialog> watched(changelog);
        gui::UiFacade::instance()->destroyWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), WaitMs);
    }

    // The environment dialog, which nothing opens: the current environment cannot be chosen; another
    // drops the stored server configuration and endpoints and logs out, the environment kept.
    void backendEnvironmentChoiceLogsOut()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        QVERIFY(openClinic(backEnd));
        QVERIFY(config::serverConfig().expires != 0);
        config::setDcEndpoints(
            config::DcEndpoints{config::ServerAddress(QStringLiteral("127.0.0.1"), 443, 0)});
        const quint8 environment = config::environment();
        auto* dialog = new gui::BackendEnvDialog;
        gui::UiFacade::instance()->showDialog(dialog, 1, 0);
        QCOMPARE(dialog->title(), QStringLiteral("Backend"));
        const QStringList names{"Prod", "Demo", "Test", "Dev"};
        for (int choice = 0; choice < gui::BackendEnvDialog::EnvironmentCount; ++choice) {
            QCOMPARE(dialog->button(choice)->text(), names.at(choice));
            QCOMPARE(dialog->button(choice)->isActive(), choice != environment);
        }
        click(dialog->button(environment));
        QCOMPARE(openDialog(), dialog);
        QCOMPARE(backEnd.received(tl::auth::TLPLogOut::TypeId), 0);

        QPointer<gui::BackendEnvDialog> open(dialog);
        click(dialog->button((environment + 2) % gui::BackendEnvDialog::EnvironmentCount));
        // Before the program starts again and fetches them anew.
        QCOMPARE(config::serverConfig().expires, 0);
        QVERIFY(config::dcEndpoints().isEmpty());
        QCOMPARE(config::currentDcEndpoint(), config::ServerAddress());
        QCOMPARE(config::environment(), environment);
        QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(backEnd.received(tl::auth::TLPLogOut::TypeId), 1, WaitMs);
    }

    // The network service drops the connection: the box counts down the service's own retry,
    // never a second one of its own, and closes once the service is connected again.
    void connectionStateFollowsTheService()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        net::NetworkServiceImpl* service = program.realService();
        QVERIFY(program.steps().startAppManager());
        QTRY_COMPARE_WITH_TIMEOUT(service->state(), qint32(NetworkService::Connected), WaitMs);
        // One second of the service's delays lasts 200 ms here.
        service->setReconnectDelayUnit(200);
        LogCapture log;
        const quint16 port = backEnd.server.port();
        backEnd.server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<gui::ConnectionStateDialog*>(openDialog()) != nullptr, WaitMs);
        auto* dialog = qobject_cast<gui::ConnectionStateDialog*>(openDialog());
        QVERIFY(dialog->isCounting());
        const qint32 left = service->reconnectSecondsLeft();
        QVERIFY(left >= 1 && left <= service->reconnectDelay());
        QVERIFY(
            dialog->statusLabel()->text().startsWith(QStringLiteral("Connection failed.\nReconnecting in ")));
        QVERIFY(backEnd.server.listen(port));
        QTRY_COMPARE_WITH_TIMEOUT(service->state(), qint32(NetworkService::Connected), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, WaitMs);
        QCOMPARE(log.count("ERROR", "net::service", QStringLiteral("reconnect failed (bad state)")), 0);
    }

    // "Quit" and Escape end the program; "Connect now" reconnects at once and waits.
    void connectionStateAnswers_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("connect now") << false;
        QTest::newRow("escape") << true;
    }

    void connectionStateAnswers()
    {
        QFETCH(bool, quit);
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        // Nobody answers at the back end's address: the service gives up and waits for its retry.
        backEnd.server.stop();
        net::NetworkServiceImpl* service = program.realService();
        service->setReconnectDelayUnit(60000);
        QVERIFY(program.steps().startAppManager());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<gui::ConnectionStateDialog*>(openDialog()) != nullptr, WaitMs);
        auto* dialog = qobject_cast<gui::ConnectionStateDialog*>(openDialog());
        QCOMPARE(dialog->statusLabel()->text(),
                 QStringLiteral("Connection failed.\nReconnecting in 5 seconds..."));
        gui::DialogHolder* holder = dialog->holder();
        if (quit) {
            QTest::keyClick(holder, Qt::Key_Escape);
            QCOMPARE(base::CVAppManager::instance()->state(), base::CVAppManager::Stopped);
            return;
        }
        QVERIFY(holder->acceptButton()->isActive());
        click(holder->acceptButton());
        QVERIFY(service->state() != NetworkService::Disconnected);
        QVERIFY(!dialog->isCounting());
        QCOMPARE(openDialog(), dialog);
    }

    // "Turn On Passcode" opens the dialog; it closes only when the application took the passcode,
    // and no log line holds a passcode.
    void passcodeIsTakenOrRefused_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("closed");
        QTest::newRow("taken") << false << "4711x9" << true;
        QTest::newRow("repeated wrongly") << false << "4711x8" << false;
        QTest::newRow("refused while locked") << true << "4711x9" << false;
    }

    void passcodeIsTakenOrRefused()
    {
        QFETCH(bool, locked);
        QFETCH(QString, repeat);
        QFETCH(bool, closed);
        Program program;
        QVERIFY(program.isReady());
        LogCapture log(1);
        if (locked) {
            QVERIFY(program.app().setLocalPasscode(QStringLiteral("ab12cd")));
            program.app().lock();
            QVERIFY(program.app().isLocked());
        }
        TestContext context;
        gui::MainScreen screen(nullptr, &context);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        QCOMPARE(page.content()->passcodeButton()->text(),
                 locked ? QStringLiteral("Turn Off Passcode") : QStringLiteral("Turn On Passcode"));
        if (locked) {
            // Only an unlocked program gets here from its settings; the dialog is what is tested.
            gui::UiFacade::instance()->showPasscodeDialog();
        } else {
            click(page.content()->passcodeButton());
        }
        auto* dialog = qobject_cast<gui::PasscodeDialog*>(openDialog());
        QVERIFY(dialog);
        gui::DialogHolder* holder = dialog->holder();
        QVERIFY(!holder->acceptButton()->isActive());
        QTest::keyClicks(dialog->passcodeInput(), QStringLiteral("4711x9z"));
        QCOMPARE(dialog->passcodeInput()->text(), QStringLiteral("4711x9"));
        QCOMPARE(dialog->passcodeInput()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(dialog->repeatInput(), repeat);
        QVERIFY(holder->acceptButton()->isActive());
        click(holder->acceptButton());
        QCOMPARE(holder->isFinished(), closed);
        QCOMPARE(program.app().hasPasscode(), closed || locked);
        QCOMPARE(dialog->repeatInput()->isErrorShown(), !closed && !locked);
        if (closed) {
            QCOMPARE(page.content()->passcodeButton()->text(), QStringLiteral("Turn Off Passcode"));
            QVERIFY(program.app().unlock(QStringLiteral("4711x9")));
        }
        if (locked) {
            QCOMPARE(log.count("ERROR", "app",
                               QStringLiteral("unable to set local passcode, because app is locked")),
                     1);
            const gui::MainWindow* window = mainWindow();
            QCOMPARE(window->overlayLayer()->waitingCount(), 1);
            QVERIFY(!program.app().unlock(QStringLiteral("4711x9")));
        }
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("4711x")) && !line.contains(QStringLiteral("ab12cd")),
                     qPrintable(line));
        }
    }

    // "Active Sessions" lists the account's sessions, this one on top; ending one signs that key
    // out at the back end, once however often it is asked, and ending all others keeps this one.
    void sessionsAreListedAndEnded()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        const quint64 own = backEnd.demo.boundKeyId();
        // The program holds the key as a signed-in one.
        config::currentAuthKey().expiresAt = qint32(QDateTime::currentSecsSinceEpoch() + 3600);
        devserver::AccountBook* book = backEnd.demo.accounts();
        const QList<quint64> others{0x1111222233334444ULL, 0x5555666677778888ULL};
        for (const quint64 key : others) {
            book->bind(key, devserver::DemoAccount::AccountId);
        }
        TestContext context;
        gui::MainScreen screen(nullptr, &context);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        QVERIFY(page.content()->activeSessionsButton()->isActive());
        click(page.content()->activeSessionsButton());
        auto* dialog = qobject_cast<gui::ActiveSessionsDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->listView()->emptyText(), QStringLiteral("Loading..."));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->currentSession() != nullptr, WaitMs);
        QCOMPARE(quint64(qint64(dialog->currentSession()->authKeyId)), own);
        QVERIFY(!dialog->currentSession()->appTitle.isEmpty());
        QCOMPARE(dialog->model()->rowCount(), 2);
        QVERIFY(dialog->listView()->isVisibleTo(dialog));
        QVERIFY(dialog->terminateAllButton()->isVisibleTo(dialog));

        const QModelIndex first = dialog->sortedModel()->index(0, 0);
        const quint64 ended = first.data(ModelAuthSessions::AuthKeyIdRole).toULongLong();
        QVERIFY(others.contains(ended));
        dialog->askTerminateSession(first);
        auto* question = qobject_cast<gui::MessageBox*>(openDialog());
        QVERIFY(question);
        QCOMPARE(question->text(), QStringLiteral("Do you want to terminate this session?"));
        click(question->holder()->acceptButton());
        // A second answer while the first runs sends nothing.
        dialog->terminateSession(others.at(0) == ended ? others.at(1) : others.at(0));
        QTRY_COMPARE_WITH_TIMEOUT(dialog->model()->rowCount(), 1, WaitMs);
        QCOMPARE(backEnd.received(tl::auth::TLPTerminateSession::TypeId), 1);
        QCOMPARE(book->accountOfKey(ended), 0);

        click(dialog->terminateAllButton());
        question = qobject_cast<gui::MessageBox*>(openDialog());
        QVERIFY(question);
        QCOMPARE(question->text(), QStringLiteral("Are you sure you want to terminate all other sessions?"));
        click(question->holder()->acceptButton());
        QTRY_COMPARE_WITH_TIMEOUT(dialog->model()->rowCount(), 0, WaitMs);
        QCOMPARE(book->keysOfAccount(devserver::DemoAccount::AccountId), QList<quint64>{own});
        QVERIFY(!dialog->listView()->isVisibleTo(dialog));
        QVERIFY(!dialog->terminateAllButton()->isVisibleTo(dialog));
        QVERIFY(dialog->terminateAllButton()->isActive());
        QCOMPARE(quint64(qint64(dialog->currentSession()->authKeyId)), own);
    }

    // From the settings row: turned on with a recovery address, asked for with its hint, changed,
    // turned off with the password typed again; the password never reaches the log.
    void twoStepVerificationGoesOnAndOff()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        const devserver::AccountBook::Account* account =
            backEnd.demo.accounts()->account(devserver::DemoAccount::AccountId);
        LogCapture log(1);
        config::currentAuthKey().kind = 1;
        config::overrideFeature(6, true);
        TestContext context;
        gui::MainScreen screen(nullptr, &context);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        gui::TextButton* row = page.content()->twoStepButton();
        QVERIFY(!row->isHidden());
        QVERIFY(row->isActive());

        click(row);
        auto* enable = waitForDialog<gui::EnableTwoStepVerificationDialog>();
        QVERIFY(enable);
        type(enable->content()->password, QStringLiteral("s3cret pw"));
        type(enable->content()->confirmation, QStringLiteral("s3cret pw "));
        type(enable->content()->hint, QStringLiteral("my pet"));
        type(enable->content()->email, QStringLiteral("dana@example.org"));
        accept(enable);
        QVERIFY(enable->content()->confirmation->isErrorShown());
        type(enable->content()->confirmation, QStringLiteral("s3cret pw"));
        accept(enable);
        QCOMPARE(takeNotice(), QStringLiteral("Two-step verification enabled."));
        QVERIFY(!account->twoStepHash.isEmpty());
        QCOMPARE(account->recoveryEmail, QStringLiteral("dana@example.org"));

        // A wrong password is told; the right one opens the settings.
        click(row);
        auto* prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        QVERIFY(prompt);
        QCOMPARE(prompt->hintLabel()->text(), QStringLiteral("Hint: my pet"));
        QVERIFY(!prompt->recoveryButton()->isHidden());
        type(prompt->passwordInput(), QStringLiteral("s3cret"));
        accept(prompt);
        QCOMPARE(takeNotice(), QStringLiteral("Incorrect Password"));
        click(row);
        prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        QVERIFY(prompt);
        type(prompt->passwordInput(), QStringLiteral("s3cret pw"));
        accept(prompt);
        auto* menu = waitForDialog<gui::TwoAuthDialog>();
        QVERIFY(menu);
        click(menu->changePasswordButton());
        auto* change = waitForDialog<gui::TwoAuthChangePasswordDialog>();
        QVERIFY(change);
        type(change->passwordInput(), QStringLiteral("n3w-pass"));
        type(change->confirmationInput(), QStringLiteral("n3w-pass"));
        accept(change);
        QCOMPARE(takeNotice(), QStringLiteral("Done"));
        QVERIFY(devserver::AccountBook::samePassword(QStringLiteral("n3w-pass"), account->twoStepSalt,
                                                     account->twoStepHash));

        // A menu opened without the password (an unconfirmed address) asks for it to turn off.
        gui::UiFacade::instance()->showDialog(
            new gui::TwoAuthDialog(base::AccountPasswordSettings(QString(), QString(), false), QString()), 1,
            0);
        menu = waitForDialog<gui::TwoAuthDialog>();
        QVERIFY(menu);
        click(menu->turnOffButton());
        prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        QVERIFY(prompt);
        type(prompt->passwordInput(), QStringLiteral("n3w-pass"));
        accept(prompt);
        QCOMPARE(takeNotice(), QStringLiteral("Two-step verification disabled"));
        QVERIFY(account->twoStepHash.isEmpty());

        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("s3cret")) && !line.contains(QStringLiteral("n3w-pass")),
                     qPrintable(line));
        }
        config::overrideFeature(6, std::nullopt);
    }

    // "Forgot password" mails a code; only digits can be typed, a wrong code keeps the dialog
    // open with the error, the right one turns the protection off.
    void recoveryCodeTurnsTwoStepOff()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        devserver::AccountBook* book = backEnd.demo.accounts();
        const devserver::AccountBook::Account* account = book->account(devserver::DemoAccount::AccountId);
        LogCapture log(1);
        gui::UiFacade::instance()->showTwoStepVerification();
        auto* enable = waitForDialog<gui::EnableTwoStepVerificationDialog>();
        QVERIFY(enable);
        type(enable->content()->password, QStringLiteral("s3cret"));
        type(enable->content()->confirmation, QStringLiteral("s3cret"));
        type(enable->content()->email, QStringLiteral("dana@example.org"));
        accept(enable);
        QCOMPARE(takeNotice(), QStringLiteral("Two-step verification enabled."));

        bool called = false;
        gui::UiFacade::instance()->requestAccountPassword([&called](const QString&) { called = true; });
        auto* prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        QVERIFY(prompt);
        click(prompt->recoveryButton());
        auto* recover = waitForDialog<gui::TwoAuthRecoverPasswordDialog>();
        QVERIFY(recover);
        const QString code = book->lastCode(QStringLiteral("dana@example.org"));
        QVERIFY(!code.isEmpty());
        QTest::keyClicks(recover->codeInput(), QStringLiteral("1a2"));
        QCOMPARE(recover->codeInput()->text(), QStringLiteral("12"));
        const QString wrong = code == QLatin1String("12") ? QStringLiteral("13") : QStringLiteral("12");
        type(recover->codeInput(), wrong);
        accept(recover);
        QPointer<gui::TwoAuthRecoverPasswordDialog> kept(recover);
        QCOMPARE(takeNotice(), QStringLiteral("Error happened"));
        QVERIFY(kept);
        QVERIFY(!recover->holder()->isFinished());
        QVERIFY(recover->codeInput()->isErrorShown());
        QVERIFY(!account->twoStepHash.isEmpty());
        type(recover->codeInput(), code);
        recover->holder()->accept();
        QCOMPARE(takeNotice(), QStringLiteral("Two-step verification was disabled."));
        QVERIFY(account->twoStepHash.isEmpty());
        QVERIFY(!called);
        // The code as a token of its own: its digits may well stand inside an id or a time.
        const QRegularExpression codeToken(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(code));
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("s3cret")) && !line.contains(codeToken), qPrintable(line));
        }
    }

    // "Change Account Password" of an e-mail account: every field must hold a password; the
    // server takes the change.
    void accountPasswordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<bool>("changed");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << false << false;
        QTest::newRow("new one empty") << "mail-demo"
                                       << ""
                                       << "" << false << false;
        QTest::newRow("too short") << "mail-demo"
                                   << "abc12"
                                   << "abc12" << false << false;
        QTest::newRow("with a blank") << "mail-demo"
                                      << "abc 123"
                                      << "abc 123" << false << false;
        QTest::newRow("repeated wrongly") << "mail-demo"
                                          << "abc123"
                                          << "abc124" << true << false;
        QTest::newRow("changed") << "mail-demo"
                                 << "abc123"
                                 << "abc123" << true << true;
    }

    void accountPasswordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(bool, acceptable);
        QFETCH(bool, changed);
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        devserver::AccountBook* book = backEnd.demo.accounts();
        const qint32 mailAccount = book->accountByEmail(QStringLiteral("mail@example.org"))->id;
        book->bind(backEnd.demo.boundKeyId(), mailAccount);
        LogCapture log(1);
        config::currentAuthKey().kind = 2;
        TestContext context;
        gui::MainScreen screen(nullptr, &context);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        QVERIFY(!page.content()->changePasswordButton()->isHidden());
        click(page.content()->changePasswordButton());
        auto* dialog = waitForDialog<gui::ChangeEmailPasswordDialog>();
        QVERIFY(dialog);
        type(dialog->currentInput(), current);
        type(dialog->newInput(), next);
        type(dialog->confirmationInput(), confirmation);
        QCOMPARE(dialog->holder()->acceptButton()->isActive(), acceptable);
        accept(dialog);
        if (!acceptable) {
            QCOMPARE(openDialog(), dialog);
            QCOMPARE(backEnd.received(tl::auth::TLPChangeEmailPassword::TypeId), 0);
            return;
        }
        if (!changed) {
            QVERIFY(dialog->confirmationInput()->isErrorShown());
            QCOMPARE(backEnd.received(tl::auth::TLPChangeEmailPassword::TypeId), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, WaitMs);
        const devserver::AccountBook::Account* account = book->account(mailAccount);
        QVERIFY(devserver::AccountBook::samePassword(next, account->passwordSalt, account->passwordHash));
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(current) && !line.contains(next), qPrintable(line));
        }
    }

    // The language row opens the chooser on the stored language. The same one closes it asking
    // nothing; another one is stored and the restart is offered: "No" closes both and keeps it,
    // "Yes" stops the program to restart it.
    void languageIsStoredAndRestarts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("restart");
        QTest::newRow("the stored one") << 75 << false << false;
        QTest::newRow("arabic, later") << 14 << true << false;
        QTest::newRow("arabic, now") << 14 << true << true;
    }

    void languageIsStoredAndRestarts()
    {
        QFETCH(int, language);
        QFETCH(bool, asked);
        QFETCH(bool, restart);
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        config::appSettings().setLanguage(75);
        LogCapture log(1);
        TestContext context;
        gui::MainScreen screen(nullptr, &context);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        QCOMPARE(page.content()->languageButton()->text(), QStringLiteral("English"));
        QVERIFY(page.content()->languageButton()->isActive());
        click(page.content()->languageButton());
        auto* dialog = qobject_cast<gui::LanguageDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->buttons().size(), 2);
        QCOMPARE(dialog->buttons().at(0)->text(), QStringLiteral("English"));
        QCOMPARE(dialog->buttons().at(1)->text(), QStringLiteral("Arabic"));
        QCOMPARE(dialog->group()->checkedId(), 75);
        dialog->group()->setCheckedId(language);
        QSignalSpy changed(dialog, &gui::LanguageDialog::languageChanged);
        accept(dialog);
        QCOMPARE(config::appSettings().language(), quint16(language));
        if (!asked) {
            QCOMPARE(openDialog(), nullptr);
            QCOMPARE(changed.size(), 0);
            QCOMPARE(base::CVAppManager::instance()->state(), base::CVAppManager::Active);
            return;
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(page.content()->languageButton()->text(), QStringLiteral("Arabic"));
        auto* box = qobject_cast<gui::MessageBox*>(openDialog());
        QVERIFY(box);
        QCOMPARE(box->text(),
                 QStringLiteral("Application restart is needed to apply new language. Do you want "
                                "to do it now?"));
        QCOMPARE(waitingDialogs(), 1);
        if (restart) {
            click(box->holder()->acceptButton());
            QCOMPARE(base::CVAppManager::instance()->state(), base::CVAppManager::Stopped);
            QCOMPARE(config::appStopReason(), quint8(AppExitReasons::SettingsRestart));
            QCOMPARE(log.count("INFO", nullptr, QStringLiteral("restarting app after language change...")),
                     1);
            return;
        }
        click(box->holder()->cancelButton());
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, WaitMs);
        QCOMPARE(base::CVAppManager::instance()->state(), base::CVAppManager::Active);
        click(page.content()->languageButton());
        dialog = qobject_cast<gui::LanguageDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->group()->checkedId(), 14);
        config::appSettings().setLanguage(75);
    }

    // Both "Notifications" rows show what the server confirmed for their level: a click asks for
    // the toggle and the box follows the server's update; two quick clicks ask the same toggle,
    // since the state has not changed yet; the reset brings every kind back.
    void notificationsFollowTheServer_data()
    {
        QTest::addColumn<bool>("accountWide");
        QTest::newRow("account") << true;
        QTest::newRow("community") << false;
    }

    void notificationsFollowTheServer()
    {
        QFETCH(bool, accountWide);
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        base::Context* active = openClinic(backEnd);
        QVERIFY(active);
        gui::MainScreen screen(nullptr, active);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        gui::TextButton* row = accountWide ? page.content()->accountNotificationsButton()
                                           : page.content()->communityNotificationsButton();
        QVERIFY(row->isVisibleTo(&page));
        QVERIFY(row->isActive());
        click(row);
        auto* dialog = qobject_cast<gui::NotificationsSettingsDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Notifications"));
        QVERIFY(dialog->acceptText().isEmpty());
        for (int kind = 0; kind < gui::NotificationsSettingsDialog::KindCount; ++kind) {
            QVERIFY(dialog->kindBox(kind)->isChecked());
        }
        const quint32 update = accountWide ? tl::account::TLPUpdateAccountNotifySettings::TypeId
                                           : tl::users::TLPUpdateUserNotifySettings::TypeId;
        gui::Checkbox* groups = dialog->kindBox(1);
        click(groups);
        click(groups);
        QVERIFY(groups->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(backEnd.received(update), 2, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!groups->isChecked(), WaitMs);
        QVERIFY(dialog->kindBox(0)->isChecked());
        const base::NotificationsSettings& settings =
            accountWide ? *base::AccountManager::instance()->account()->asPersistent()->notifySettings()
                        : active->model()->notificationsSettings();
        QCOMPARE(settings.settingsFor(1).muteUntil, base::NotifySettingState::Disabled);

        click(dialog->kindBox(3));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->kindBox(3)->isChecked(), WaitMs);
        click(dialog->resetButton());
        QTRY_VERIFY_WITH_TIMEOUT(groups->isChecked() && dialog->kindBox(3)->isChecked(), WaitMs);
        QCOMPARE(openDialog(), dialog);

        // Logging out takes the settings away from under the open dialog, which closes.
        QPointer<gui::NotificationsSettingsDialog> open(dialog);
        base::CVAppManager::instance()->logout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), WaitMs);
    }

    // "Last Seen Privacy" shows the organization's choice; saving sends it and closes, and the
    // choice changes with the server's update. A refusal keeps the dialog open and usable.
    void statusPrivacyIsSaved_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("taken") << false;
        QTest::newRow("refused") << true;
    }

    void statusPrivacyIsSaved()
    {
        QFETCH(bool, refused);
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        if (refused) {
            backEnd.table.setHandler(
                tl::users::TLPUpdateUserStatusPrivacy::TypeId, [](const DevServer::Call&) {
                    return DevServer::Reply::error(tl::Ptr<tl::TL_errorBadRequest>::create());
                });
        }
        QVERIFY(program.steps().startAppManager());
        base::Context* active = openClinic(backEnd);
        QVERIFY(active);
        gui::MainScreen screen(nullptr, active);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        QVERIFY(page.content()->lastSeenPrivacyButton()->isVisibleTo(&page));
        click(page.content()->lastSeenPrivacyButton());
        auto* dialog = qobject_cast<gui::UserStatusPrivacyDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Last Seen Privacy"));
        QVERIFY(dialog->cancelText().isEmpty());
        QCOMPARE(dialog->group()->checkedId(), 0);
        click(dialog->button(2));
        accept(dialog);
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        if (refused) {
            QPointer<gui::UserStatusPrivacyDialog> kept(dialog);
            QCOMPARE(takeNotice(), QStringLiteral("Error happened"));
            // The dialog waits under the notice, unfinished, and comes back usable.
            QVERIFY(!kept.isNull());
            QVERIFY(!dialog->holder()->isFinished());
            QVERIFY(dialog->holder()->acceptButton()->isActive());
            QCOMPARE(active->model()->statusPrivacy(), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(active->model()->statusPrivacy(), 2, WaitMs);
        click(page.content()->lastSeenPrivacyButton());
        dialog = qobject_cast<gui::UserStatusPrivacyDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->group()->checkedId(), 2);
    }

    // Logging out removes the temporary photos of the data folder at once.
    void logOutRemovesTheTemporaryPhotos()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        QVERIFY(openClinic(backEnd));
        // The back end's configuration reset forgot the data folder.
        config::setAppDataPath(program.dataPath());
        const QDir data(program.dataPath());
        QVERIFY(data.mkpath(QStringLiteral("tmp")));
        QFile photo(data.filePath(QStringLiteral("tmp/Photo-1.jpg")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
        photo.close();
        base::CVAppManager::instance()->logout();
        QVERIFY(!photo.exists());
        QVERIFY(!data.exists(QStringLiteral("tmp")));
        QVERIFY(data.exists());
    }

    // The own profile from the settings page against the demo: a username somebody has is refused
    // before saving, a free one is saved and comes back as the user's own with its QR code; the
    // personal info is saved and shown; a blocked user is listed.
    void ownProfileReachesTheServer()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        base::Context* active = openClinic(backEnd);
        QVERIFY(active);
        gui::MainScreen screen(nullptr, active);
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        gui::PageSettingsContent* content = page.content();
        base::CVUser* self = active->model()->selfUser();
        QVERIFY(self->alias().isEmpty());
        QVERIFY(content->profileSection()->isVisibleTo(&page));
        QVERIFY(content->qrButton()->isHidden());

        // The sheet takes the page's width once it shows.
        page.show();
        gui::UsernameButton* usernameRow = content->profileSection()->usernameButton();
        QTRY_VERIFY_WITH_TIMEOUT(usernameRow->width() > 0, WaitMs);
        click(usernameRow);
        auto* username = waitForDialog<gui::EditUsernameDialog>();
        QVERIFY(username);
        type(username->usernameInput(), QString::fromLatin1(devserver::DemoAccount::BotAlias));
        QTRY_COMPARE_WITH_TIMEOUT(username->checker()->state(), qint32(AliasChecker::Occupied), WaitMs);
        QVERIFY(!username->holder()->acceptButton()->isActive());
        type(username->usernameInput(), QStringLiteral("demo_user"));
        QTRY_COMPARE_WITH_TIMEOUT(username->checker()->state(), qint32(AliasChecker::Available), WaitMs);
        accept(username);
        QTRY_COMPARE_WITH_TIMEOUT(self->alias(), QStringLiteral("demo_user"), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(content->qrButton()->isVisibleTo(&page), WaitMs);
        QCOMPARE(content->profileSection()->usernameButton()->text(), QStringLiteral("@demo_user"));

        QVERIFY(content->editProfileButton()->isVisibleTo(&page));
        click(content->editProfileButton());
        auto* info = waitForDialog<gui::EditUserInfoDialog>();
        QVERIFY(info);
        QTRY_VERIFY_WITH_TIMEOUT(info->holder()->acceptButton()->isActive(), WaitMs);
        type(info->form()->about(), QStringLiteral("Night shifts"));
        accept(info);
        QTRY_VERIFY_WITH_TIMEOUT(self->userInfo() != nullptr &&
                                     self->userInfo()->about() == QLatin1String("Night shifts"),
                                 WaitMs);

        const int received = backEnd.received(tl::users::TLPGetBlocked::TypeId);
        active->apiWrapper()->block(devserver::DemoAccount::ColleagueId);
        base::CVUser* colleague = active->model()->user(devserver::DemoAccount::ColleagueId);
        QVERIFY(colleague);
        QTRY_VERIFY_WITH_TIMEOUT(colleague->isBlocked(), WaitMs);
        // The list comes from the server, not from what this session saw.
        colleague->setBlocked(false);
        click(content->blockedUsersButton());
        auto* blocked = waitForDialog<gui::BlockedUsersDialog>();
        QVERIFY(blocked);
        QTRY_COMPARE_WITH_TIMEOUT(backEnd.received(tl::users::TLPGetBlocked::TypeId), received + 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(blocked->list()->listView()->model()->rowCount(), 1, WaitMs);
        QVERIFY(colleague->isBlocked());
    }

    // The demo keeps what the account does to its contacts: a removed contact stops being one, is
    // found again by its phone under the name given, and renamed.
    void contactsFollowTheServer()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        base::Context* active = openClinic(backEnd);
        QVERIFY(active);
        base::ApiWrapper* api = active->apiWrapper();
        const qint32 id = devserver::DemoAccount::ColleagueId;
        QTRY_VERIFY_WITH_TIMEOUT(active->model()->user(id) != nullptr, WaitMs);
        base::CVUser* colleague = active->model()->user(id);
        QVERIFY(colleague->isMyContact());

        api->deleteContacts(id);
        QTRY_VERIFY_WITH_TIMEOUT(!colleague->isMyContact(), WaitMs);
        bool found = false;
        api->importContacts(QStringLiteral("Gracie"), QStringLiteral("H."), QStringLiteral("10000000001"),
                            QString(), [&found](bool taken) { found = taken; });
        QTRY_VERIFY_WITH_TIMEOUT(found, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(colleague->isMyContact(), WaitMs);
        QCOMPARE(colleague->firstName(), QStringLiteral("Gracie"));

        bool renamed = false;
        api->editContact(id, QStringLiteral("Grace"), QStringLiteral("Hill-Park"),
                         [&renamed](bool taken) { renamed = taken; });
        QTRY_VERIFY_WITH_TIMEOUT(renamed, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(colleague->lastName(), QStringLiteral("Hill-Park"), WaitMs);
        int unnamed = -1;
        api->editContact(id, QString(), QString(), [&unnamed](bool taken) { unnamed = taken ? 1 : 0; });
        QTRY_COMPARE_WITH_TIMEOUT(unnamed, 0, WaitMs);
    }

    // Every row of the settings page, signed in to the demo by e-mail with the program's own
    // registrations, opens what it names.
    void everyRowOpensItsDialog()
    {
        Program program(true);
        QVERIFY(program.isReady());
        BackEnd backEnd;
        QVERIFY(backEnd.installed);
        QVERIFY(program.steps().startAppManager());
        base::Context* active = openClinic(backEnd);
        QVERIFY(active);
        // Signed in with e-mail and password, so the password row shows.
        config::currentAuthKey().kind = 2;
        gui::MainScreen screen(nullptr, active);
        screen.show();
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        page.show();
        gui::PageSettingsContent* content = page.content();
        QTRY_COMPARE_WITH_TIMEOUT(content->nameButton()->text(), QStringLiteral("Demo User"), WaitMs);
        struct Row
        {
            const char* name;
            QWidget* button;
            const char* dialog;
            QString text;
        };
        const char* box = "cvd::gui::MessageBox";
        const QList<Row> rows{
            {"name", content->nameButton(), "cvd::gui::EditUserInfoDialog", {}},
            {"Edit Profile", content->editProfileButton(), "cvd::gui::EditUserInfoDialog", {}},
            {"Language", content->languageButton(), "cvd::gui::LanguageDialog", {}},
            {"community Notifications",
             content->communityNotificationsButton(),
             "cvd::gui::NotificationsSettingsDialog",
             {}},
            {"Last Seen Privacy", content->lastSeenPrivacyButton(), "cvd::gui::UserStatusPrivacyDialog", {}},
            {"Blocked Users", content->blockedUsersButton(), "cvd::gui::BlockedUsersDialog", {}},
            {"Leave Community", content->leaveCommunityButton(), box,
             QStringLiteral("Warning! Leaving community")},
            {"Upgrade to Business", content->upgradeButton(), "cvd::gui::AccountUpgradeDialog", {}},
            {"account Notifications",
             content->accountNotificationsButton(),
             "cvd::gui::NotificationsSettingsDialog",
             {}},
            {"Turn On Passcode", content->passcodeButton(), "cvd::gui::PasscodeDialog", {}},
            {"Change Account Password",
             content->changePasswordButton(),
             "cvd::gui::ChangeEmailPasswordDialog",
             {}},
            {"Active Sessions", content->activeSessionsButton(), "cvd::gui::ActiveSessionsDialog", {}},
            {"Log Out", content->logOutButton(), box, QStringLiteral("Do you really want to logout?")},
            {"Delete Account", content->deleteAccountButton(), box,
             QStringLiteral("Warning! All account information")},
            {"Calls Settings", content->callsSettingsButton(), "cvd::gui::CallsSettingsDialog", {}},
            {"Send Log", content->sendLogButton(), box,
             QStringLiteral("Do you really want to send application log")},
            {"About", content->aboutButton(), "cvd::gui::AboutDialog", {}},
        };
        for (const Row& row : rows) {
            QVERIFY2(QTest::qWaitFor([&row, &page] { return row.button->isVisibleTo(&page); }, WaitMs),
                     row.name);
            click(row.button);
            QVERIFY2(QTest::qWaitFor([] { return openDialog() != nullptr; }, WaitMs), row.name);
            gui::Dialog* shown = openDialog();
            QVERIFY2(QLatin1String(shown->metaObject()->className()) == QLatin1String(row.dialog),
                     qPrintable(
                         QStringLiteral("%1 opened %2")
                             .arg(QLatin1String(row.name), QLatin1String(shown->metaObject()->className()))));
            if (!row.text.isEmpty()) {
                QVERIFY2(qobject_cast<gui::MessageBox*>(shown)->text().startsWith(row.text), row.name);
            }
            // A screen reader names every dialog.
            QVERIFY2(!gui::DialogAccessible(shown->holder()).text(QAccessible::Name).isEmpty(), row.name);
            shown->finish();
            QVERIFY2(QTest::qWaitFor([] { return openDialog() == nullptr; }, WaitMs), row.name);
        }
    }
};

QTEST_APPLESS_MAIN(TestSettingsDialogs)
#include "tst_settingsdialogs.moc"
