#pragma once

namespace cvd::rpc {

// The root of the sender classes.
class RpcBase
{
public:
    virtual ~RpcBase() = default;

protected:
    RpcBase() = default;
    RpcBase(const RpcBase&) = default;
    RpcBase& operator=(const RpcBase&) = default;
};

} // namespace cvd::rpc
