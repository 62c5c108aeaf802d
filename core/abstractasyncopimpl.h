#pragma once

namespace cvd {

// An operation in flight, as the RPC layer implements it for a request.
class AbstractAsyncOpImpl
{
public:
    virtual ~AbstractAsyncOpImpl() = default;
    virtual void cancel() = 0;
    virtual bool isFinished() const = 0;
};

} // namespace cvd
