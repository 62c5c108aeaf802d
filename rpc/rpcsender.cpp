#include "rpc/rpcsender.h"

#include "core/applog.h"
#include "net/networkservice.h"
#include "net/session.h"
#include "rpc/iorganizationcontext.h"
#include "rpc/logcategories.h"
#include "rpc/rpcabstractcallback.h"
#include "rpc/rpcrequestopimpl.h"
#include "rpc/rpcservice.h"
#include "tl/core/error.h"
#include "tl/generated/tl.h"

namespace cvd::rpc {

namespace {

constexpr qint32 RpcCallFailed = 3;

bool actsInOrganization(const tl::core::CVLRequest* request)
{
    return dynamic_cast<const tl::TLOrganizationRequest*>(request) != nullptr ||
           dynamic_cast<const tl::TLAnyAuthOrganizationRequest*>(request) != nullptr ||
           dynamic_cast<const tl::TLTempAuthOrganizationRequest*>(request) != nullptr;
}

} // namespace

RpcSender::~RpcSender()
{
    cancelAll();
}

AsyncOp RpcSender::send(const tl::Ptr<tl::core::CVLRequest>& request,
                        QSharedPointer<RpcAbstractCallback> callback, const RpcSendOptions& options,
                        qint32 sessionNumber, IOrganizationContext* context)
{
    NetworkService* service = rpcService();
    if (service == nullptr || service->state() == NetworkService::Stopped) {
        return AsyncOp();
    }
    net::Session* session = service->session(sessionNumber);
    qint64 requestId = 0;
    if (!actsInOrganization(request.data())) {
        requestId = session->sendRequest(request, callback, options.timeout, options.maxSends);
    } else if (context != nullptr) {
        auto wrapper = tl::Ptr<tl::TL_invokeInOrganization>::create();
        wrapper->organizationId = context->organizationId();
        wrapper->organizationToken = tl::core::TLstring::fromBytes(context->organizationToken().toUtf8());
        wrapper->query = request.dynamicCast<tl::TLRequest>();
        requestId = session->sendRequest(wrapper, callback, options.timeout, options.maxSends);
    } else {
        log(logcat::Rpc, LogLevel::Critical, 0, "unable to send request with null context");
    }

    const auto operation = QSharedPointer<RpcRequestOpImpl>::create(this, requestId, sessionNumber);
    if (callback) {
        if (requestId != 0) {
            callback->setRequestId(requestId);
            callback->setOwner(this);
            m_pending.insert(requestId, operation);
        } else {
            callback->refuse(Error(RpcCallFailed));
        }
    }
    return AsyncOp(operation);
}

bool RpcSender::cancelAll()
{
    NetworkService* service = rpcService();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (service != nullptr) {
            if (net::Session* session = service->session(it.value()->sessionNumber())) {
                session->cancelRequest(it.key());
            }
        }
        it.value()->detach();
    }
    m_pending.clear();
    return true;
}

bool RpcSender::takePending(qint64 requestId)
{
    const QSharedPointer<RpcRequestOpImpl> operation = m_pending.take(requestId);
    if (!operation) {
        return false;
    }
    operation->detach();
    return true;
}

} // namespace cvd::rpc
