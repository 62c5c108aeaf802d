#pragma once

#include "rpc/rpcabstractcallback.h"

#include <functional>

namespace cvd::rpc {

// Only an error handler: a result is not read.
class RpcErrorCallbackEx : public RpcAbstractCallback
{
public:
    using ErrorHandler = std::function<void(const Error&)>;

    explicit RpcErrorCallbackEx(ErrorHandler error);

    void onResult(tl::core::TLstream& stream) override;
    void onError(const Error& error) override;

private:
    ErrorHandler m_error;
};

} // namespace cvd::rpc
