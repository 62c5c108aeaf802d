#pragma once

#include "core/loglevel.h"
#include "rpc/rpcabstractcallback.h"
#include "rpc/unhandlederror.h"
#include "tl/core/error.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>

namespace cvd::rpc {

template <typename O, typename R, typename T, typename P> class RpcResultCallbackWithParam;

// Member functions of the owner with one more value, copied at construction, passed to either.
template <typename O, typename T, typename P>
class RpcResultCallbackWithParam<O, void, T, P> : public RpcAbstractCallback
{
public:
    using ResultMember = void (O::*)(const T&, const P&);
    using ErrorMember = void (O::*)(const Error&, const P&);

    RpcResultCallbackWithParam(O* object, ResultMember result, ErrorMember error, const P& param)
        : m_object(object)
        , m_result(result)
        , m_error(error)
        , m_param(param)
    {}

    void onResult(tl::core::TLstream& stream) override
    {
        // Read before the request is taken: an answer this build cannot read still reaches onError.
        const tl::Ptr<T> value = m_result != nullptr ? T::create(stream) : nullptr;
        if (isAlive() && value) {
            (m_object->*m_result)(*value, m_param);
        }
    }

    void onError(const Error& error) override
    {
        if (!isAlive()) {
            return;
        }
        if (m_error != nullptr) {
            (m_object->*m_error)(error, m_param);
        } else {
            logUnhandledError("RpcCallbackWithParam() unhandled rpc error:", LogLevel::Warn, error);
        }
    }

private:
    O* m_object;
    ResultMember m_result;
    ErrorMember m_error;
    P m_param;
};

} // namespace cvd::rpc
