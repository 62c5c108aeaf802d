#include "net/networklayer.h"

#include "core/appsettings.h"
#include "net/iplatformenvironment.h"
#include "net/processclock.h"

namespace cvd::net {

namespace {

platform::IPlatformEnvironment* g_environment = nullptr;

void notifyLanguageChanged()
{
    if (g_environment != nullptr) {
        g_environment->emitLanguageChanged();
    }
}

const IClock& clock()
{
    static const ProcessClock processClock;
    const IClock* environmentClock = g_environment != nullptr ? g_environment->clock() : nullptr;
    if (environmentClock != nullptr) {
        return *environmentClock;
    }
    return processClock;
}

} // namespace

platform::IPlatformEnvironment* platformEnvironment()
{
    return g_environment;
}

void setPlatformEnvironment(platform::IPlatformEnvironment* environment)
{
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
