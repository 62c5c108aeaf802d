/*
 * Brings the network layer up once and takes it down in reverse order, with the platform
 * environment serving as the mark that it is up.
 */
#include "net/networksetup.h"

#include "core/authkey.h"
#include "net/networklayer.h"
#include "net/networkservice.h"
#include "net/servicelocator.h"
#include "net/threadedconnection.h"
#include "rpc/rpcservice.h"

namespace cvd::net {

bool initializeNetwork(platform::IPlatformEnvironment* environment)
{
    if (platformEnvironment() != nullptr) {
        return false;
    }
    base::registerAuthKeyMetaType();
    ServiceLocator* locator = ServiceLocator::instance();
    rpc::setRpcService(dynamic_cast<NetworkService*>(locator->service(ServiceLocator::NetworkServiceKind)));
    ThreadedConnection::install();
    setPlatformEnvironment(environment);
    return environment != nullptr;
}

void cleanupNetwork()
{
    setPlatformEnvironment(nullptr);
    // Cleared before the locator goes, since destroying it deletes the service this pointer refers
    // to.
    rpc::setRpcService(nullptr);
    ServiceLocator::destroyInstance();
}

} // namespace cvd::net
