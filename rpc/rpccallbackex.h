#pragma once

#include "core/loglevel.h"
#include "rpc/rpcabstractcallback.h"
#include "rpc/unhandlederror.h"
#include "tl/core/error.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>

#include <functional>

namespace cvd::rpc {

// Result and error as function objects; the result is read with T's reader.
template <typename T> class RpcCallbackEx : public RpcAbstractCallback
{
public:
    using ResultHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(const Error&)>;

    RpcCallbackEx(ResultHandler result, ErrorHandler error)
        : m_result(std::move(result))
        , m_error(std::move(error))
    {}

    static QSharedPointer<RpcAbstractCallback> create(ResultHandler result, ErrorHandler error = {})
    {
        return QSharedPointer<RpcCallbackEx<T>>::create(std::move(result), std::move(error));
    }

    void onResult(tl::core::TLstream& stream) override
    {
        // Read before the request is taken: an answer this build cannot read still reaches onError.
        const tl::Ptr<T> value = m_result ? T::create(stream) : nullptr;
        if (isAlive() && value) {
            m_result(*value);
        }
    }

    void onError(const Error& error) override
    {
        if (!isAlive()) {
            return;
        }
        if (m_error) {
            m_error(error);
        } else {
            logUnhandledError("RpcCallbackResultEx() unhandled rpc error:", LogLevel::Warn, error);
        }
    }

private:
    ResultHandler m_result;
    ErrorHandler m_error;
};

} // namespace cvd::rpc
