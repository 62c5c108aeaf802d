#pragma once

#include "net/requestcallback.h"

#include <QtGlobal>

namespace cvd::rpc {

class RpcSender;

// The callback of one request: the session hands it the answer or the error, on the GUI thread.
class RpcAbstractCallback : public net::RequestCallback
{
public:
    // True at most once per request: takes the request out of its sender's pending requests.
    virtual bool isAlive();

    // The send path's report of a request that was never queued: the error handler runs once,
    // although the request has no id and no sender lists it.
    void refuse(const Error& error);

    void setRequestId(qint64 requestId) { m_requestId = requestId; }
    void setOwner(RpcSender* owner) { m_owner = owner; }
    qint64 requestId() const { return m_requestId; }
    RpcSender* owner() const { return m_owner; }

protected:
    RpcAbstractCallback() = default;

private:
    qint64 m_requestId = 0;
    RpcSender* m_owner = nullptr;
    bool m_refused = false;
};

} // namespace cvd::rpc
