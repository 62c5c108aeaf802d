#include "rpc/rpcsenderactivecontext.h"

#include "net/iplatformenvironment.h"
#include "net/networklayer.h"

namespace cvd::rpc {

IOrganizationContext* RpcSenderActiveContext::context() const
{
    platform::IPlatformEnvironment* environment = net::platformEnvironment();
    return environment != nullptr ? environment->activeContext() : nullptr;
}

} // namespace cvd::rpc
