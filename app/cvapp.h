#pragma once

#include "app/commandline.h"
#include "base/context/filedialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <memory>

namespace cvd {

namespace config {
class SecureSettingsStorage;
class UnsecureSettingsStorage;
} // namespace config

class PlatformEnvironment;
class SingleInstance;
class StartupSteps;
class AppApiUi;
class AppLinkActions;
class WebLinkRouter;

namespace gui {
class ScreenPhotoDialogs;
}

// The application object: one per process and one running instance per user. It owns the two
// settings storages, the environment the network layer reaches the application through and the
// translator; it starts the program, holds the passcode lock and at the end saves, restarts or
// cleans up.
class CVApp : public QApplication, public base::FileDialogs
{
    Q_OBJECT

public:
    static constexpr const char* InstanceId = "Corvani";
    static constexpr int MessageTimeoutMs = 5000;
    // How long a start after a crash or the program's own restart waits for the instance that
    // is going away to let go of the lock.
    static constexpr int HandOverLockWaitMs = 5000;

    // The steps are not owned and outlive the application object.
    CVApp(int& argc, char** argv, StartupSteps* steps);
    ~CVApp() override;

    // False also when another instance runs: then handedToRunning says whether it took the start.
    bool init();
    bool handedToRunning() const { return m_handedToRunning; }
    void finish();
    void restart();
    void cleanup();
    void prepareDataFolder();
    bool initGui();
    // The interface scale step chosen for a screen when the settings leave it to the program.
    static int autoScaleStep(qreal devicePixelRatio, float dpi);

    bool startedAfterCrash() const { return m_startedAfterCrash; }
    bool isLocked() const { return m_locked; }
    void setSleeping(bool sleeping);

    void loadSettings();
    bool hasPasscode() const;
    void lock();
    bool unlock(const QString& passcode);
    // False, and nothing changed, while locked.
    bool setLocalPasscode(const QString& passcode);
    void clearPasscode();
    bool saveSettings(int kind);

    // The dialogs of the contexts as well, installed while the application lives.
    void selectFiles(const QString& filter, std::function<void(const QStringList&)> callback,
                     const QString& title) override;
    void selectFile(const QString& filter, std::function<void(const QString&)> callback) override;
    void selectSaveFile(const QString& fileName, const QString& filter,
                        std::function<void(const QString&)> callback) override;

    PlatformEnvironment* platformEnvironment() const { return m_platformEnvironment.get(); }
    // Where the start and the restart find the program; tests point it elsewhere.
    void setProgramPath(const QString& path) { m_programPath = path; }

    bool event(QEvent* event) override;

signals:
    // The passcode itself never travels with it.
    void passcodeChanged();
    void languageChanged();
    void sleep();
    void wakeup();

public slots:
    void onAppMessageReceived(const QString& message);
    void onAppAboutToQuit();
    void onMainWindowStateChanged();
    // The log upload's outcome in a box: sent or failed.
    void onLogSenderStateChanged(qint32 state);

private:
    bool initCommandLine();
    void writeBanner();
    void setLocked(bool locked);

    StartupSteps* m_steps;
    bool m_startedAfterCrash = false;
    bool m_handedToRunning = false;
    bool m_sleeping = false;
    bool m_locked = true;
    std::unique_ptr<config::SecureSettingsStorage> m_secureSettingsStorage;
    std::unique_ptr<config::UnsecureSettingsStorage> m_settingsStorage;
    std::unique_ptr<PlatformEnvironment> m_platformEnvironment;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<SingleInstance> m_singleInstance;
    // The program's own links clicked in texts reach the link listeners through it.
    std::unique_ptr<WebLinkRouter> m_linkRouter;
    // What clicks on links ask of the contexts and screens.
    std::unique_ptr<AppLinkActions> m_linkActions;
    // The wrapper's boxes.
    std::unique_ptr<AppApiUi> m_apiUi;
    // The contexts' photo dialogs.
    std::unique_ptr<gui::ScreenPhotoDialogs> m_photoDialogs;
    CommandLine m_commandLine;
    QString m_programPath;
    bool m_settingsLoaded = false;
    bool m_dataFolderPrepared = false;
};

} // namespace cvd
