#include "rpc/rpcerrorcallbackex.h"

#include "rpc/unhandlederror.h"

namespace cvd::rpc {

RpcErrorCallbackEx::RpcErrorCallbackEx(ErrorHandler error)
    : m_error(std::move(error))
{}

void RpcErrorCallbackEx::onResult(tl::core::TLstream&)
{
    isAlive();
}

void RpcErrorCallbackEx::onError(const Error& error)
{
    if (!isAlive()) {
        return;
    }
    if (m_error) {
        m_error(error);
    } else {
        logUnhandledError("RpcCallbackErrorEx() unhandled rpc error:", LogLevel::Error, error);
    }
}

} // namespace cvd::rpc
