#pragma once

#include "core/loglevel.h"
#include "rpc/rpcabstractcallback.h"
#include "rpc/unhandlederror.h"

namespace cvd::rpc {

template <typename O, typename R> class RpcGlobalCallback;

// Receives every message that answers no request, with the stream unread: the handler reads the
// constructor id at the read cursor and dispatches on it.
template <typename O> class RpcGlobalCallback<O, void> : public RpcAbstractCallback
{
public:
    using Handler = void (O::*)(tl::core::TLstream&);

    RpcGlobalCallback(O* object, Handler handler)
        : m_object(object)
        , m_handler(handler)
    {}

    void onResult(tl::core::TLstream& stream) override { (m_object->*m_handler)(stream); }

    void onError(const Error& error) override
    {
        logUnhandledError("RpcGlobalCallback() unhandled rpc error:", LogLevel::Error, error);
    }

private:
    O* m_object;
    Handler m_handler;
};

} // namespace cvd::rpc
