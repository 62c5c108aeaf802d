#pragma once

#include "core/asyncop.h"

namespace cvd::rpc {

class RpcSender;

// The operation of one request as its handle sees it. Detached (no owner) once the request has
// left its sender's pending requests by any road.
class RpcRequestOpImpl : public AbstractAsyncOpImpl
{
public:
    RpcRequestOpImpl(RpcSender* owner, qint64 requestId, qint32 sessionNumber);

    void cancel() override;
    bool isFinished() const override;

    void detach() { m_owner = nullptr; }
    qint64 requestId() const { return m_requestId; }
    qint32 sessionNumber() const { return m_sessionNumber; }

private:
    RpcSender* m_owner;
    qint64 m_requestId;
    qint32 m_sessionNumber;
};

} // namespace cvd::rpc
