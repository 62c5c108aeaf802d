#include "app/defaultstartupsteps.h"

#include "app/networkstarter.h"
#include "core/applog.h"
#include "core/logcategories.h"

#include <QThread>

namespace cvd {

namespace {

template <typename... Parts> void log(int level, const Parts&... parts)
{
    AppLog::instance()->write(logcat::App, level, true, 0, parts...);
}

} // namespace

DefaultStartupSteps::DefaultStartupSteps() = default;

DefaultStartupSteps::~DefaultStartupSteps() = default;

void DefaultStartupSteps::wait(int ms)
{
    QThread::msleep(ulong(ms));
}

bool DefaultStartupSteps::initializePlatform()
{
    // The desktop integration has nothing to set up before the window exists.
    return true;
}

bool DefaultStartupSteps::installCrashHandler(const QString&, const QString&, qint64)
{
    log(2, "no crash handler in this build");
    return false;
}

bool DefaultStartupSteps::initializeMultimedia()
{
    log(2, "no audio module in this build");
    return false;
}

bool DefaultStartupSteps::initializeCalls()
{
    log(2, "no calls library in this build");
    return false;
}

void DefaultStartupSteps::applyStyle(int) {}

bool DefaultStartupSteps::createMainWindow()
{
    log(1, "running without a main window: this build has none");
    return true;
}

void DefaultStartupSteps::activateMainWindow() {}

void DefaultStartupSteps::showLockScreen() {}

bool DefaultStartupSteps::createAppManager(CVApp*, NetworkService* service)
{
    m_networkStarter = std::make_unique<NetworkStarter>(service);
    return true;
}

bool DefaultStartupSteps::createAccountManager()
{
    return true;
}

void DefaultStartupSteps::createPhoneDevicesManager() {}

bool DefaultStartupSteps::startAppManager()
{
    m_networkStarter->start();
    return true;
}

void DefaultStartupSteps::stopAppManager(quint8 reason)
{
    if (m_networkStarter) {
        m_networkStarter->stop(reason);
    }
}

void DefaultStartupSteps::schedulePresenceUpdate(int) {}

void DefaultStartupSteps::endRun() {}

void DefaultStartupSteps::cleanUp(Cleanup step)
{
    if (step == Cleanup::AppManager) {
        m_networkStarter.reset();
    }
}

} // namespace cvd
