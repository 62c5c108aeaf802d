#pragma once

#include "app/startupsteps.h"

#include <memory>

namespace cvd {

class NetworkStarter;

// The program's own steps. The platform layer, the crash handler, the audio and calls modules,
// the main window and the managers are reached here as they become part of the program; until
// then a step says in the log what it could not do, and the network service is started by the
// stand-in of the application manager.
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
    void endRun() override;
    void cleanUp(Cleanup step) override;

private:
    std::unique_ptr<NetworkStarter> m_networkStarter;
};

} // namespace cvd
