#include "rpc/rpcrequestopimpl.h"

#include "net/networkservice.h"
#include "net/session.h"
#include "rpc/rpcsender.h"
#include "rpc/rpcservice.h"

namespace cvd::rpc {

RpcRequestOpImpl::RpcRequestOpImpl(RpcSender* owner, qint64 requestId, qint32 sessionNumber)
    : m_owner(owner)
    , m_requestId(requestId)
    , m_sessionNumber(sessionNumber)
{}

void RpcRequestOpImpl::cancel()
{
    if (m_owner == nullptr) {
        return;
    }
    RpcSender* owner = m_owner;
    const auto entry = owner->m_pending.constFind(m_requestId);
    if (entry == owner->m_pending.constEnd()) {
        return;
    }
    if (NetworkService* service = rpcService()) {
        if (net::Session* session = service->session((*entry)->sessionNumber())) {
            session->cancelRequest(m_requestId);
        }
    }
    m_owner = nullptr;
    owner->m_pending.remove(m_requestId);
}

bool RpcRequestOpImpl::isFinished() const
{
    return m_owner == nullptr || !m_owner->m_pending.contains(m_requestId);
}

} // namespace cvd::rpc
