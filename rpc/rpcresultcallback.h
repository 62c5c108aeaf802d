#pragma once

#include "core/loglevel.h"
#include "rpc/rpcabstractcallback.h"
#include "rpc/unhandlederror.h"
#include "tl/core/error.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>

namespace cvd::rpc {

template <typename O, typename R, typename T> class RpcResultCallback;

// Result and error as member functions of the owner object.
template <typename O, typename T> class RpcResultCallback<O, void, T> : public RpcAbstractCallback
{
public:
    using ResultMember = void (O::*)(const T&);
    using ErrorMember = void (O::*)(const Error&);

    RpcResultCallback(O* object, ResultMember result, ErrorMember error)
        : m_object(object)
        , m_result(result)
        , m_error(error)
    {}

    void onResult(tl::core::TLstream& stream) override
    {
        // Read before the request is taken: an answer this build cannot read still reaches onError.
        const tl::Ptr<T> value = m_result != nullptr ? T::create(stream) : nullptr;
        if (isAlive() && value) {
            (m_object->*m_result)(*value);
        }
    }

    void onError(const Error& error) override
    {
        if (!isAlive()) {
            return;
        }
        if (m_error != nullptr) {
            (m_object->*m_error)(error);
        } else {
            logUnhandledError("RpcCallback() unhandled rpc error:", LogLevel::Warn, error);
        }
    }

private:
    O* m_object;
    ResultMember m_result;
    ErrorMember m_error;
};

} // namespace cvd::rpc
