#include "rpc/rpcabstractcallback.h"

#include "rpc/rpcsender.h"

namespace cvd::rpc {

void RpcAbstractCallback::refuse(const Error& error)
{
    m_refused = true;
    onError(error);
    m_refused = false;
}

bool RpcAbstractCallback::isAlive()
{
    if (m_refused) {
        m_refused = false;
        return true;
    }
    if (m_requestId == 0 || m_owner == nullptr) {
        return false;
    }
    return m_owner->takePending(m_requestId);
}

} // namespace cvd::rpc
