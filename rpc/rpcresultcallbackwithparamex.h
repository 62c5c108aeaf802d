#pragma once

#include "core/loglevel.h"
#include "rpc/rpcabstractcallback.h"
#include "rpc/unhandlederror.h"
#include "tl/core/error.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>

#include <functional>

namespace cvd::rpc {

// Function objects with one more value, copied at construction, passed to either.
template <typename T, typename P> class RpcResultCallbackWithParamEx : public RpcAbstractCallback
{
public:
    using ResultHandler = std::function<void(const T&, const P&)>;
    using ErrorHandler = std::function<void(const Error&, const P&)>;

    RpcResultCallbackWithParamEx(ResultHandler result, ErrorHandler error, const P& param)
        : m_result(std::move(result))
        , m_error(std::move(error))
        , m_param(param)
    {}

    void onResult(tl::core::TLstream& stream) override
    {
        // Read before the request is taken: an answer this build cannot read still reaches onError.
        const tl::Ptr<T> value = m_result ? T::create(stream) : nullptr;
        if (isAlive() && value) {
            m_result(*value, m_param);
        }
    }

    void onError(const Error& error) override
    {
        if (!isAlive()) {
            return;
        }
        if (m_error) {
            m_error(error, m_param);
        } else {
            logUnhandledError("RpcCallbackResultWithParamEx() unhandled rpc error:", LogLevel::Warn, error);
        }
    }

private:
    ResultHandler m_result;
    ErrorHandler m_error;
    P m_param;
};

} // namespace cvd::rpc
