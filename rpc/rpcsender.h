#pragma once

#include "core/asyncop.h"
#include "rpc/rpcbase.h"
#include "rpc/rpcsendoptions.h"
#include "tl/core/tlptr.h"

#include <QMap>
#include <QSharedPointer>

namespace tl::core {
class CVLRequest;
}

namespace cvd {
class IOrganizationContext;
}

namespace cvd::rpc {

class RpcAbstractCallback;
class RpcRequestOpImpl;

// The base of everything that sends requests. It keeps its requests that wait for an answer, and
// destroying it cancels them, so that no answer reaches an object that no longer exists.
class RpcSender : public RpcBase
{
public:
    RpcSender() = default;
    ~RpcSender() override;

    RpcSender(const RpcSender&) = delete;
    RpcSender& operator=(const RpcSender&) = delete;

    // Queues the request on the session of the number; a request made inside an organization goes
    // out wrapped with the context's organization id and token. A refused request reaches the
    // callback's error handler before this returns.
    AsyncOp send(const tl::Ptr<tl::core::CVLRequest>& request, QSharedPointer<RpcAbstractCallback> callback,
                 const RpcSendOptions& options, qint32 sessionNumber, IOrganizationContext* context);

    bool cancelAll();
    bool hasPendingRequests() const { return !m_pending.isEmpty(); }
    // True, once, when the request was still pending: the callback may deliver.
    bool takePending(qint64 requestId);

private:
    friend class RpcRequestOpImpl;

    QMap<qint64, QSharedPointer<RpcRequestOpImpl>> m_pending;
};

} // namespace cvd::rpc
