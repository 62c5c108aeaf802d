#pragma once

#include "rpc/rpcsender.h"
#include "tl/core/tlptr.h"

namespace cvd::rpc {

// A sender bound to one organization context: its requests are made in that context.
class RpcSenderInContext : public RpcSender
{
public:
    virtual IOrganizationContext* context() const = 0;

    using RpcSender::send;
    AsyncOp send(const tl::Ptr<tl::core::CVLRequest>& request, QSharedPointer<RpcAbstractCallback> callback,
                 const RpcSendOptions& options, qint32 sessionNumber);
};

} // namespace cvd::rpc
