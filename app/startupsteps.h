#pragma once

#include <QString>
#include <QtGlobal>

namespace cvd {

class CVApp;
class NetworkService;

// The subsystems that the application object starts, reaches and cleans up without owning them:
// the platform layer, the crash handler, the audio and calls modules, the main window and the
// managers. The program uses DefaultStartupSteps; tests record the calls.
class StartupSteps
{
public:
    // The clean-up, in its order; the application object does the steps it owns itself and tells
    // every step here.
    enum class Cleanup
    {
        Windows,
        Notifications,
        Animations,
        FileTasks,
        PlayerAndRecorder,
        Log,
        CallsSender,
        AccountManager,
        UpdaterAndSenders,
        CallsManager,
        NetworkAccessManager,
        AppManager,
        Storages,
        UiFacade,
        AudioDevice,
        CallsLibrary,
        Network,
        Platform,
        CallsRecorders,
        TemporaryFiles,
    };

    virtual ~StartupSteps() = default;

    // Blocks the start for the waits the command line asks for.
    virtual void wait(int ms) = 0;
    virtual bool initializePlatform() = 0;
    virtual bool installCrashHandler(const QString& dumpsFolder, const QString& programPath,
                                     qint64 crashTime) = 0;
    virtual bool initializeMultimedia() = 0;
    virtual bool initializeCalls() = 0;
    // Builds the style of the interface scale step (1 to 4) with its images, fonts and emoji.
    virtual void applyStyle(int scaleStep) = 0;
    virtual bool createMainWindow() = 0;
    virtual void activateMainWindow() = 0;
    virtual void showLockScreen() = 0;
    virtual bool createAppManager(CVApp* app, NetworkService* service) = 0;
    virtual bool createAccountManager() = 0;
    virtual void createPhoneDevicesManager() = 0;
    // After a successful start, before the event loop; false ends the program.
    virtual bool startAppManager() = 0;
    virtual void stopAppManager(quint8 reason) = 0;
    virtual void schedulePresenceUpdate(int ms) = 0;
    virtual void cleanUp(Cleanup step) = 0;

protected:
    StartupSteps() = default;
    StartupSteps(const StartupSteps&) = default;
    StartupSteps& operator=(const StartupSteps&) = default;
};

} // namespace cvd
