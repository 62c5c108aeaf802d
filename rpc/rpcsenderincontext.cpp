#include "rpc/rpcsenderincontext.h"

#include "rpc/rpcabstractcallback.h"
#include "tl/core/tlptr.h"

#include "tl/core/cvlrequest.h"

namespace cvd::rpc {

AsyncOp RpcSenderInContext::send(const tl::Ptr<tl::core::CVLRequest>& request,
                                 QSharedPointer<RpcAbstractCallback> callback, const RpcSendOptions& options,
                                 qint32 sessionNumber)
{
    return RpcSender::send(request, std::move(callback), options, sessionNumber, context());
}

} // namespace cvd::rpc
