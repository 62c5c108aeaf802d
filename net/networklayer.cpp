/*
 * Gives the network layer one access point to the application's environment, which it does not
 * own: its clock, with a fallback, and the language notice that the settings send to it.
 */
#include "net/networklayer.h"

#include "core/appsettings.h"
#include "net/iplatformenvironment.h"
#include "net/processclock.h"

#include <atomic>

namespace cvd::net {

namespace {

// Read by the connection threads, set on the GUI thread.
std::atomic<platform::IPlatformEnvironment*> g_environment = nullptr;

void notifyLanguageChanged()
{
    if (platform::IPlatformEnvironment* environment = g_environment.load()) {
        environment->emitLanguageChanged();
    }
}

// The process clock also serves when the environment's own clock() returns null.
const IClock& clock()
{
    static const ProcessClock processClock;
    platform::IPlatformEnvironment* environment = g_environment.load();
    const IClock* environmentClock = environment != nullptr ? environment->clock() : nullptr;
    if (environmentClock != nullptr) {
        return *environmentClock;
    }
    return processClock;
}

} // namespace

platform::IPlatformEnvironment* platformEnvironment()
{
    return g_environment.load();
}

void setPlatformEnvironment(platform::IPlatformEnvironment* environment)
{
    // Stored before the listener is installed, so a notice finds the new environment; passing null
    // removes the listener too.
    g_environment = environment;
    config::AppSettings::setLanguageListener(environment != nullptr ? &notifyLanguageChanged : nullptr);
}

qint64 networkElapsedMs()
{
    return clock().elapsedMs();
}

qint32 networkServerNow()
{
    return clock().serverNow();
}

} // namespace cvd::net
