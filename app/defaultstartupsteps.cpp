#include "app/defaultstartupsteps.h"

#include "app/apphost.h"
#include "app/appnotificationshost.h"
#include "app/appservices.h"
#include "app/appshell.h"
#include "app/crash/crashhandler.h"
#include "app/cvapp.h"
#include "base/calls/videocapture.h"
#include "base/context/contextkinds.h"
#include "base/files/filesloader.h"
#include "base/files/httploadmanager.h"
#include "base/manager/accountmanager.h"
#include "base/manager/appexitreasons.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/calendarexport.h"
#include "base/objects/mediaprobe.h"
#include "base/updates/accountupdateshandler.h"
#include "calls/calldeviceservice.h"
#include "calls/callsengine.h"
#include "calls/callsmodule.h"
#include "calls/callsrpcsender.h"
#include "calls/devicecatalog.h"
#include "calls/phonedevicesmanager.h"
#include "calls/rtclib/rtclib.h"
#include "core/applog.h"
#include "core/logcategories.h"
#include "gui/creation/invitationdialog.h"
#include "gui/emoji/emojilistlookup.h"
#include "gui/emoji/emojisprites.h"
#include "gui/history/audiovoicerecorder.h"
#include "gui/medical/medicalregistrations.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/popuppresenter.h"
#include "gui/screens/programregistrations.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/startupregistrations.h"
#include "gui/style/guistyle.h"
#include "gui/style/scale.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animateddots.h"
#include "gui/widgets/animationmanager.h"
#include "mmedia/audiorecorder.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/callsvideocombiner.h"
#include "mmedia/player.h"
#include "mmedia/playerprobes.h"
#include "models/installcontextmodels.h"
#include "platform/linux/dbusnotificationservice.h"
#include "platform/linux/sleepwatcher.h"
#include "platform/notifications/notificationpresenter.h"
#include "platform/notifications/notificationsmanager.h"
#include "platform/outlookmail.h"
#include "platform/platforminit.h"
#include "platform/useractivityfilter.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace cvd {

DefaultStartupSteps::DefaultStartupSteps() = default;

DefaultStartupSteps::~DefaultStartupSteps()
{
    stopDeviceCatalog();
}

void DefaultStartupSteps::stopDeviceCatalog()
{
    if (m_deviceCatalog) {
        base::setVideoCaptureProbe({});
        m_deviceCatalog.reset();
    }
}

void DefaultStartupSteps::wait(int ms)
{
    QThread::msleep(ulong(ms));
}

bool DefaultStartupSteps::initializePlatform()
{
    // Input anywhere in the program counts as the user's activity for the idle time.
    QCoreApplication::instance()->installEventFilter(
        new platform::UserActivityFilter(QCoreApplication::instance()));
    // Desktop notifications go to the session's notification service; without one nothing shows.
    m_notificationsHost = std::make_unique<AppNotificationsHost>();
    m_notificationService =
        std::make_unique<platform::DBusNotificationService>(QDBusConnection::sessionBus());
    m_notifications = std::make_unique<platform::NotificationsManager>(
        m_notificationsHost.get(), [service = m_notificationService.get()](QObject* parent) {
            return service->isAvailable() ? service->createPresenter(parent)
                                          : new gui::PopupPresenter(parent);
        });
    return platform::initialize();
}

bool DefaultStartupSteps::installCrashHandler(const QString& dumpsFolder, const QString& programPath,
                                              qint64 crashTime)
{
    return crashdumps::initCrashHandler(dumpsFolder, programPath, crashTime);
}

bool DefaultStartupSteps::initializeMultimedia()
{
    // The built-in sounds are part of the theme.
    gui::registerThemeResources();
    const bool started = mmedia::Player::initAudioPlayback();
    // The composer records voice messages through the process's audio recorder.
    m_voiceRecorder = std::make_unique<gui::AudioVoiceRecorder>(mmedia::AudioRecorder::instance(), nullptr);
    gui::VoiceRecorder::setInstance(m_voiceRecorder.get());
    // The media objects probe files and bytes through the player's readers.
    base::MediaProbe::setProbes(mmedia::playerProbes());
    return started;
}

bool DefaultStartupSteps::initializeCalls()
{
    const bool started = calls::initCallsModule();
    if (started) {
        // Whether a camera is present comes from the devices a worker lists once the library is
        // open; before, from what is there without it: a chat's camera checks never open it.
        m_deviceCatalog = std::make_unique<calls::DeviceCatalog>();
        m_deviceCatalog->follow();
        base::setVideoCaptureProbe([catalog = m_deviceCatalog.get()] {
            return catalog->isListed() ? catalog->hasCamera() : calls::hasCameraWithoutLibrary();
        });
    }
    // The engine and the screens' devices run without the library too: a call then fails at its
    // first connection, and the lists are empty.
    m_callDevices = std::make_unique<calls::CallDeviceService>();
    calls::CallsRpcSender::instance();
    // The call recorders are made here, on the GUI thread, before the library hands out media.
    calls::CallsRecorder::instance(0);
    return started;
}

void DefaultStartupSteps::applyStyle(int scaleStep)
{
    gui::setGuiStyle(gui::scaleForIndex(scaleStep));
    gui::loadStyleResources(gui::guiStyle());
    const gui::EmojiMetrics& emoji = gui::guiStyle().emoji();
    gui::initEmoji(emoji.textPixelSize, emoji.largePixelSize, emoji.pickerPixelSize, emoji.smallPixelSize,
                   gui::EmojiSprites::Preparation::OffThread);
    static const gui::EmojiListLookup lookup;
    base::EmojiLookup::setInstance(&lookup);
    gui::AnimatedDots::install();
}

bool DefaultStartupSteps::createMainWindow()
{
    gui::installProgramRegistrations();
    gui::installStartupRegistrations();
    gui::installMedicalRegistrations();
    // The about box shows the updater's state, which lives in the program.
    gui::UiFacade::instance()->setAboutDialogFactory(&makeAboutDialog);
    if (!gui::UiFacade::instance()->createMainWindow()) {
        return false;
    }
    const QWidget* window = gui::UiFacade::instance()->mainWindow();
    log(logcat::App, LogLevel::Info, 0,
        QStringLiteral("main window created (%1x%2)").arg(window->width()).arg(window->height()));
    return true;
}

void DefaultStartupSteps::activateMainWindow()
{
    gui::UiFacade::instance()->activateMainWindow();
}

void DefaultStartupSteps::showLockScreen()
{
    gui::UiFacade::instance()->showScreen(ScreenId::Lock);
    if (m_notifications) {
        m_notifications->coverShown();
    }
}

bool DefaultStartupSteps::createAppManager(CVApp* app, NetworkService* service)
{
    m_host = std::make_unique<AppHost>(app);
    m_shell = std::make_unique<AppShell>(app);
    gui::UiFacade::instance()->setApplication(m_shell.get());
    installContextModels();
    net::FilesLoader::install();
    net::HttpLoadManager::install();
    m_appManager = std::make_unique<base::CVAppManager>(m_host.get(), service);
    m_contextKinds = std::make_unique<base::ContextKinds>(m_appManager.get());
    // Meetings leave the program through the save dialog and the mail program.
    base::calendar::setSaveFileChooser(
        [app](const QString& name, const QString& filter, std::function<void(const QString&)> confirmed) {
            app->selectSaveFile(name, filter, std::move(confirmed));
        });
    base::calendar::setMailComposer(&platform::sendMailWithOutlook);
    m_sleepWatcher = std::make_unique<platform::SleepWatcher>();
    QObject::connect(m_sleepWatcher.get(), &platform::SleepWatcher::sleepingChanged, app,
                     &CVApp::setSleeping);
    return true;
}

bool DefaultStartupSteps::createAccountManager()
{
    m_accountManager = std::make_unique<base::AccountManager>(m_host.get());
    m_accountManager->setUpdatesHandlerFactory([host = m_host.get()](base::PersistentAccount* account) {
        auto handler = std::make_unique<base::AccountUpdatesHandler>(account, host);
        handler->setInvitationShower([](qint32 organizationId, const QString& name) {
            gui::UiFacade::instance()->showDialog(
                gui::InvitationDialog::leadingToRegistration(organizationId, name), gui::OutsideClick::Closes,
                gui::OtherDialogs::Kept);
        });
        return handler;
    });
    return true;
}

void DefaultStartupSteps::createPhoneDevicesManager()
{
    if (m_deviceCatalog) {
        m_phoneDevicesManager = std::make_unique<calls::PhoneDevicesManager>(*m_deviceCatalog);
        QObject::connect(m_phoneDevicesManager.get(), &calls::PhoneDevicesManager::newDevicesOffered,
                         gui::UiFacade::instance(), &gui::UiFacade::showPhoneDevicesDialog);
    }
}

bool DefaultStartupSteps::startAppManager()
{
    return m_appManager->start();
}

void DefaultStartupSteps::stopAppManager(quint8 reason)
{
    if (m_appManager) {
        m_appManager->stop(AppExitReasons(reason));
    }
}

void DefaultStartupSteps::schedulePresenceUpdate(int ms)
{
    if (m_appManager) {
        m_appManager->schedulePresenceUpdate(ms);
    }
}

void DefaultStartupSteps::cleanUp(Cleanup step)
{
    switch (step) {
    case Cleanup::Windows:
        gui::UiFacade::instance()->destroyWindows();
        gui::UiFacade::instance()->setApplication(nullptr);
        break;
    case Cleanup::Notifications:
        m_notifications.reset();
        m_notificationService.reset();
        break;
    case Cleanup::Animations:
        AnimationManager::instance()->stopAll();
        break;
    case Cleanup::PlayerAndRecorder:
        mmedia::Player::instance()->releaseAnimations();
        mmedia::Player::instance()->reset();
        mmedia::AudioRecorder::deleteInstance();
        break;
    case Cleanup::AudioDevice:
        mmedia::Player::releaseAudioPlayback();
        break;
    case Cleanup::CallsSender:
        calls::CallsRpcSender::instance()->cancelPendingRequests();
        break;
    case Cleanup::AccountManager:
        m_accountManager.reset();
        break;
    case Cleanup::CallsManager:
        calls::CallsEngine::instance()->deactivate();
        break;
    case Cleanup::CallsLibrary:
        // Nothing lists the devices of a library that ends.
        m_phoneDevicesManager.reset();
        m_callDevices.reset();
        stopDeviceCatalog();
        rtclib::Cleanup();
        break;
    case Cleanup::Platform:
        platform::uninitialize();
        break;
    case Cleanup::CallsRecorders:
        // The combined call video feeds recorder 2 from its timer: it stops before the recorders go.
        calls::CallsVideoCombiner::instance()->setRecordingEnabled(false, QString());
        calls::CallsRecorder::deleteInstances();
        break;
    case Cleanup::AppManager:
        m_contextKinds.reset();
        m_appManager.reset();
        m_host.reset();
        break;
    default:
        break;
    }
}

} // namespace cvd
