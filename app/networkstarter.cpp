/*
 * Forwards start and stop to the network service handed to the subscriber base, and receives that
 * service's state changes back as numbers, which it turns into words for the log.
 */
#include "app/networkstarter.h"

#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/logcategories.h"
#include "net/networkservice.h"

namespace cvd {

namespace {

const char* stateName(qint32 state)
{
    switch (state) {
    case NetworkService::Stopped:
        return "stopped";
    case NetworkService::Disconnected:
        return "disconnected";
    case NetworkService::Connecting:
        return "connecting";
    case NetworkService::Connected:
        return "connected";
    default:
        return "unknown";
    }
}

} // namespace

NetworkStarter::NetworkStarter(NetworkService* service)
    : NetworkServiceSubscriber(service)
{}

void NetworkStarter::start()
{
    networkService()->start();
}

// The reason is stored first, so code that runs during the stop can already read it.
void NetworkStarter::stop(quint8 reason)
{
    config::setAppStopReason(reason);
    networkService()->stop(true);
}

void NetworkStarter::onNetworkStateChanged(qint32 state)
{
    AppLog::instance()->write(logcat::App, 1, true, 0, "network state:", stateName(state));
}

} // namespace cvd
