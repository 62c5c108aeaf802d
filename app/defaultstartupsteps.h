#pragma once

#include "app/startupsteps.h"

#include <memory>

namespace cvd {

class AppHost;
class AppShell;

namespace base {
class AccountManager;
class CVAppManager;
class ContextKinds;
} // namespace base

namespace calls {
class CallDeviceService;
class DeviceCatalog;
class PhoneDevicesManager;
} // namespace calls

namespace gui {
class VoiceRecorder;
}

namespace platform {
class DBusNotificationService;
class NotificationsManager;
class SleepWatcher;
} // namespace platform

class AppNotificationsHost;

// The program's own steps: the platform layer (with suspend and resume for the application and the
// desktop notifications), the style, the main window through the UI facade, the application and account
// managers, the crash handler. The audio and calls modules join as they become part of the program; until
// then their step says in the log what it could not do.
class DefaultStartupSteps : public StartupSteps
{
public:
    DefaultStartupSteps();
    ~DefaultStartupSteps() override;

    void wait(int ms) override;
    bool initializePlatform() override;
    bool installCrashHandler(const QString& dumpsFolder, const QString& programPath,
                             qint64 crashTime) override;
    bool initializeMultimedia() override;
    bool initializeCalls() override;
    void applyStyle(int scaleStep) override;
    bool createMainWindow() override;
    void activateMainWindow() override;
    void showLockScreen() override;
    bool createAppManager(CVApp* app, NetworkService* service) override;
    bool createAccountManager() override;
    void createPhoneDevicesManager() override;
    bool startAppManager() override;
    void stopAppManager(quint8 reason) override;
    void schedulePresenceUpdate(int ms) override;
    void cleanUp(Cleanup step) override;

    // Null before their steps.
    calls::DeviceCatalog* deviceCatalog() const { return m_deviceCatalog.get(); }
    calls::PhoneDevicesManager* phoneDevicesManager() const { return m_phoneDevicesManager.get(); }

private:
    // The camera checks go back to the machine before the devices' worker stops.
    void stopDeviceCatalog();

    std::unique_ptr<AppHost> m_host;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<base::CVAppManager> m_appManager;
    // After the manager, so that it leaves the manager first.
    std::unique_ptr<base::ContextKinds> m_contextKinds;
    std::unique_ptr<base::AccountManager> m_accountManager;
    std::unique_ptr<platform::SleepWatcher> m_sleepWatcher;
    std::unique_ptr<AppNotificationsHost> m_notificationsHost;
    std::unique_ptr<platform::DBusNotificationService> m_notificationService;
    std::unique_ptr<platform::NotificationsManager> m_notifications;
    std::unique_ptr<gui::VoiceRecorder> m_voiceRecorder;
    std::unique_ptr<calls::CallDeviceService> m_callDevices;
    std::unique_ptr<calls::DeviceCatalog> m_deviceCatalog;
    std::unique_ptr<calls::PhoneDevicesManager> m_phoneDevicesManager;
};

} // namespace cvd
