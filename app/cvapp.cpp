#include "app/cvapp.h"

#include "app/appapiui.h"
#include "app/applinkactions.h"
#include "app/appservices.h"
#include "app/crash/applogsender.h"
#include "app/crash/dumpssender.h"
#include "app/datafolder.h"
#include "app/platformenvironment.h"
#include "app/singleinstance.h"
#include "app/startupsteps.h"
#include "app/update/appupdater.h"
#include "app/weblinkrouter.h"
#include "base/calls/callstates.h"
#include "base/context/context.h"
#include "base/files/filetasksmanager.h"
#include "base/files/httploadmanager.h"
#include "base/manager/applinkslistener.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/peerid.h"
#include "core/applog.h"
#include "core/authkey.h"
#include "core/basesettingsstorage.h"
#include "core/clock.h"
#include "core/datetimeutils.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "core/logcategories.h"
#include "core/securesettingsstorage.h"
#include "core/unsecuresettingsstorage.h"
#include "gui/dialogs/screenphotodialogs.h"
#include "gui/emoji/recentemoji.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/controlsaccessibility.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "net/servicelocator.h"
#include "platform/notifications/notificationsmanager.h"

#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

#include <cstdio>
#include <cstring>
#include <vector>

#include <spawn.h>
#include <unistd.h>

namespace cvd {

namespace {

template <typename... Parts> void bannerLine(const Parts&... parts)
{
    AppLog::instance()->write(nullptr, LogLevel::Plain, false, 0, parts...);
}

void registerScalarTypes()
{
    qRegisterMetaType<signed char>("tint8");
    qRegisterMetaType<int>("tuint8");
    qRegisterMetaType<short>("tint16");
    qRegisterMetaType<ushort>("tuint16");
    qRegisterMetaType<int>("tint32");
    qRegisterMetaType<uint>("tuint32");
    qRegisterMetaType<qlonglong>("tint64");
    qRegisterMetaType<qulonglong>("tuint64");
    qRegisterMetaType<float>("tfloat32");
    qRegisterMetaType<double>("tfloat64");
    qRegisterMetaType<int>("ttime");
    qRegisterMetaType<qlonglong>("ttime_ms");
    qRegisterMetaType<uchar>("tbyte");
    qRegisterMetaType<qlonglong>("treqid");
    qRegisterMetaType<qlonglong>("tmsgid");
    qRegisterMetaType<base::PeerId>("PeerId");
    qRegisterMetaType<qulonglong>("taudioid");
    qRegisterMetaType<CallStates>("CallStates");
    base::registerAuthKeyMetaType();
}

// Starts the program again in this process's session and group, with its environment and working
// folder: whatever started this process (a terminal, a runner that ends the group) has the new one
// as well. Nobody waits for it: this process ends right after.
void startAgain(const QString& path, const QStringList& arguments)
{
    const QByteArray program = QFile::encodeName(path);
    std::vector<QByteArray> encoded{program};
    for (const QString& argument : arguments) {
        encoded.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& argument : encoded) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ);
        error != 0) {
        log(logcat::App, LogLevel::Error, 0,
            QStringLiteral("restart failed: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
}

} // namespace

CVApp::CVApp(int& argc, char** argv, StartupSteps* steps)
    : QApplication(argc, argv)
    , m_steps(steps)
    , m_translator(std::make_unique<QTranslator>())
    , m_programPath(QCoreApplication::applicationFilePath())
{
    // Before the accessibility bus asks for the application: its pop-up menus are listed with it.
    gui::installControlsAccessibility();
    m_secureSettingsStorage = std::make_unique<config::SecureSettingsStorage>();
    m_settingsStorage = std::make_unique<config::UnsecureSettingsStorage>();
    m_platformEnvironment = std::make_unique<PlatformEnvironment>(this);
    m_linkRouter = std::make_unique<WebLinkRouter>();
    m_linkActions = std::make_unique<AppLinkActions>(
        [this](const QString& name, const QString& filter, std::function<void(const QString&)> chosen) {
            selectSaveFile(name, filter, std::move(chosen));
        });
    base::FileDialogs::setInstance(this);
    m_apiUi = std::make_unique<AppApiUi>();
    m_photoDialogs = std::make_unique<gui::ScreenPhotoDialogs>();

    setApplicationName(QStringLiteral("Corvani"));
    setOrganizationName(QStringLiteral("Tarnwick"));
    setApplicationVersion(QStringLiteral("1.32.1 (Build 4833)"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerScalarTypes();
    setQuitOnLastWindowClosed(false);
    connect(this, &QCoreApplication::aboutToQuit, this, &CVApp::onAppAboutToQuit);
}

CVApp::~CVApp()
{
    if (base::FileDialogs::instance() == this) {
        base::FileDialogs::setInstance(nullptr);
    }
}

bool CVApp::initCommandLine()
{
    QString error;
    const std::optional<CommandLine> commandLine = CommandLine::parse(arguments(), &error);
    if (!commandLine) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    m_commandLine = *commandLine;
    if (m_commandLine.linkSet) {
        setPendingAppLink(parseAppLink(m_commandLine.linkText));
    }
    if (m_commandLine.waitMs > 0) {
        m_steps->wait(m_commandLine.waitMs);
    }
    m_startedAfterCrash = m_commandLine.crash;
    return true;
}

bool CVApp::init()
{
    config::resetGlobalConfig();
    initCommandLine();

    m_singleInstance = std::make_unique<SingleInstance>(QLatin1String(InstanceId));
    connect(m_singleInstance.get(), &SingleInstance::messageReceived, this, &CVApp::onAppMessageReceived);
    const bool handedOver = m_commandLine.crash || m_commandLine.restart;
    if (m_singleInstance->isRunning(handedOver ? HandOverLockWaitMs : 0)) {
        bool taken = m_singleInstance->sendMessage(QStringLiteral("wakeup"), MessageTimeoutMs);
        if (!m_commandLine.linkText.isEmpty()) {
            taken = m_singleInstance->sendMessage(QStringLiteral("%0,%1")
                                                      .replace(QLatin1String("%0"), QLatin1String("open"))
                                                      .replace(QLatin1String("%1"), m_commandLine.linkText),
                                                  MessageTimeoutMs) &&
                    taken;
        }
        m_handedToRunning = taken;
        if (!m_handedToRunning) {
            std::fprintf(stderr, "%s\n", "The running program did not answer.");
        }
        return false;
    }

    prepareDataFolder();
    const QString logPath = config::appDataPath() + QDir::separator() +
                            QStringLiteral("%0.log").replace(QLatin1String("%0"), applicationName());
    AppLog::instance()->openFile(0, logPath);
    AppLog::instance()->setThreshold(1);
    writeBanner();
    config::DeploymentSettings::loadFromEnvironment();

    if (!m_steps->initializePlatform()) {
        log(logcat::App, LogLevel::Critical, 0, "system initialization failed");
        return false;
    }
    const QString dumpsFolder = config::appDataPath() + QDir::separator() + QStringLiteral("dumps");
    if (!m_steps->installCrashHandler(dumpsFolder, m_programPath, m_commandLine.crashTime)) {
        log(logcat::App, LogLevel::Error, 0, "crash handler initialization failed");
    }
    Clock::instance().start();

    auto* service = new net::NetworkServiceImpl();
    if (!ServiceLocator::instance()->addService(ServiceLocator::NetworkServiceKind, service)) {
        delete service;
        log(logcat::App, LogLevel::Critical, 0, "failed to register services");
        return false;
    }
    if (!net::initializeNetwork(m_platformEnvironment.get())) {
        log(logcat::App, LogLevel::Critical, 0, "platform initialization failed");
        return false;
    }
    loadSettings();
    if (!m_steps->initializeMultimedia()) {
        log(logcat::App, LogLevel::Error, 0, "initialization failed [multimedia module]");
    }
    if (!m_steps->initializeCalls()) {
        log(logcat::App, LogLevel::Error, 0, "initialization failed [phone module]");
    }
    if (!initGui()) {
        log(logcat::App, LogLevel::Critical, 0, "initialization failed [GUI]");
        return false;
    }
    auto* networkService = dynamic_cast<NetworkService*>(
        ServiceLocator::instance()->service(ServiceLocator::NetworkServiceKind));
    if (!networkService) {
        log(logcat::App, LogLevel::Critical, 0, "unable to find network service");
        return false;
    }
    if (!m_steps->createAppManager(this, networkService)) {
        log(logcat::App, LogLevel::Critical, 0, "failed to create manager");
        return false;
    }
    if (!m_steps->createAccountManager()) {
        log(logcat::App, LogLevel::Critical, 0, "failed to create account manager");
        return false;
    }
    m_steps->createPhoneDevicesManager();
    unlock(QString());
    log(logcat::App, LogLevel::Info, 0, "initialization successful");
    return true;
}

void CVApp::writeBanner()
{
    const QString stars(41, QLatin1Char('*'));
    bannerLine("");
    bannerLine(stars);
    bannerLine("*",
               formatDateTimeEnglish(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    bannerLine("*", applicationVersion());
    bannerLine("*", QSysInfo::productType(), QSysInfo::productVersion());
    bannerLine("*", QSysInfo::kernelVersion());
    bannerLine(stars);
}

void CVApp::prepareDataFolder()
{
    const QString programFolder = QFileInfo(m_programPath).absolutePath();
    config::setInstallFolder(installRootOf(programFolder));
    const QString dataFolder = dataFolderFor(programFolder);
    config::setAppDataPath(dataFolder);
    config::BaseSettingsStorage::makePrivateFolder(dataFolder);
    m_dataFolderPrepared = true;
}

bool CVApp::initGui()
{
    const qreal ratio = devicePixelRatio();
    if (ratio > 1) {
        log(logcat::App, LogLevel::Info, 0,
            QStringLiteral("hidpi display found, devicePixelRatio(%0)")
                .replace(QLatin1String("%0"), QString::number(ratio)));
        config::setHiDpiDisplay(true);
        config::setDevicePixelRatio(float(ratio));
        config::setIntegerDevicePixelRatio(qint32(ratio));
    }
    int step = config::appSettings().scale();
    if (step == 0) {
        const QScreen* screen = primaryScreen();
        const float dpi = screen ? float(screen->logicalDotsPerInch()) : 96.0f;
        step = autoScaleStep(ratio, dpi);
        log(logcat::App, LogLevel::Info, 1,
            QStringLiteral("auto scale, dpi(%0), scale(%1)")
                .arg(QString::number(dpi), QString::number(step)));
    }
    config::setUiScaleIndex(quint8(step));
    if (step >= 1 && step <= 4) {
        m_steps->applyStyle(step);
    }
    if (!m_steps->createMainWindow()) {
        return false;
    }
    connect(gui::UiFacade::instance(), &gui::UiFacade::mainWndStateChanged, this,
            &CVApp::onMainWindowStateChanged);
    return true;
}

int CVApp::autoScaleStep(qreal devicePixelRatio, float dpi)
{
    if (devicePixelRatio > 1 || dpi <= 108.0f) {
        return 1;
    }
    if (dpi <= 132.0f) {
        return 2;
    }
    if (dpi <= 168.0f) {
        return 3;
    }
    return 4;
}

void CVApp::onMainWindowStateChanged()
{
    // The open chat's notifications go once the window is seen again.
    const base::Context* context = base::activeContext();
    platform::NotificationsManager* notifications = platform::NotificationsManager::instance();
    if (context != nullptr && context->currentPeerId().kind != base::PeerId::None &&
        notifications != nullptr) {
        notifications->removeNotifications(context->organizationId(), context->currentPeerId(),
                                           platform::NotificationsManager::AllMessages);
    }
    m_steps->schedulePresenceUpdate(1000);
}

bool CVApp::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
        const AppLink link = parseAppLink(QString::fromUtf8(url.toEncoded(QUrl::FullyEncoded).trimmed()));
        if (!link.isEmpty()) {
            m_steps->activateMainWindow();
            AppLinksListener::openLink(link);
        }
    }
    return QApplication::event(event);
}

void CVApp::setSleeping(bool sleeping)
{
    if (sleeping == m_sleeping) {
        return;
    }
    m_sleeping = sleeping;
    if (sleeping) {
        emit sleep();
    } else {
        emit wakeup();
        requestUpdateCheck();
    }
}

void CVApp::onLogSenderStateChanged(qint32 state)
{
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (manager == nullptr) {
        return;
    }
    if (state == AppLogSender::Sent) {
        manager->host()->showMessage(tr("Log file was successfully sent to %0 team.")
                                         .replace(QLatin1String("%0"), QLatin1String("Corvani")),
                                     QString());
    } else if (state == AppLogSender::Failed) {
        manager->host()->showErrorMessage(tr("Failed to send log file."), QString());
    }
}

void CVApp::onAppMessageReceived(const QString& message)
{
    if (message == QLatin1String("wakeup")) {
        m_steps->activateMainWindow();
        return;
    }
    if (message.startsWith(QLatin1String("open"))) {
        const QStringList parts = message.split(QLatin1Char(','));
        if (parts.size() == 2) {
            const AppLink link = parseAppLink(parts.at(1));
            if (!link.isEmpty()) {
                AppLinksListener::openLink(link);
            }
        }
    }
}

void CVApp::onAppAboutToQuit()
{
    if (config::appStopReason() == 0) {
        m_steps->stopAppManager(3);
    }
}

void CVApp::finish()
{
    if (m_settingsLoaded) {
        config::appSettings().setRecentEmoji(gui::saveRecentEmoji());
        m_settingsStorage->save();
    }
    if (!m_locked) {
        m_secureSettingsStorage->save();
    }
    const quint8 reason = config::appStopReason();
    if (reason == 2 || reason == 4) {
        restart();
    } else {
        cleanup();
    }
}

void CVApp::restart()
{
    log(logcat::App, LogLevel::Info, 0, "restarting...");
    cleanup();
    startAgain(m_programPath, m_commandLine.restartArguments());
}

void CVApp::cleanup()
{
    log(logcat::App, LogLevel::Info, 0, "cleanup and finish");
    using Step = StartupSteps::Cleanup;
    for (int i = int(Step::Windows); i <= int(Step::TemporaryFiles); ++i) {
        const auto step = Step(i);
        m_steps->cleanUp(step);
        switch (step) {
        case Step::FileTasks:
            FileTasksManager::deleteInstance();
            // Before the network access manager its loads go through; a later load makes no new one.
            net::HttpLoadManager::uninstall();
            break;
        case Step::Log:
            AppLog::instance()->closeFile();
            break;
        case Step::UpdaterAndSenders:
            autoupdate::AppUpdater::deleteInstance();
            AppLogSender::deleteInstance();
            crashdumps::DumpsSender::deleteInstance();
            break;
        case Step::NetworkAccessManager:
            deleteNetworkAccessManager();
            break;
        case Step::Storages:
            m_secureSettingsStorage.reset();
            m_settingsStorage.reset();
            break;
        case Step::Network:
            net::cleanupNetwork();
            // Connection threads read the environment until the network is gone.
            m_platformEnvironment.reset();
            break;
        case Step::TemporaryFiles:
            if (const QString temporary = config::appTempPath();
                m_dataFolderPrepared && !temporary.isEmpty()) {
                QDir(temporary).removeRecursively();
            }
            break;
        default:
            break;
        }
    }
}

} // namespace cvd
