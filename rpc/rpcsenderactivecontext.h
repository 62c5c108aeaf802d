#pragma once

#include "rpc/rpcsenderincontext.h"

namespace cvd::rpc {

// A sender that follows whatever organization is active at each call; may have none.
class RpcSenderActiveContext : public RpcSenderInContext
{
public:
    IOrganizationContext* context() const override;
};

} // namespace cvd::rpc
