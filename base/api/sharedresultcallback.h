#pragma once

#include "rpc/rpccallbackex.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

// An RpcCallbackEx whose result handler keeps the answer object itself, for answers that the
// registry and the domain objects store by shared pointer.
template <typename T> class SharedResultCallback : public rpc::RpcCallbackEx<T>
{
public:
    using SharedHandler = std::function<void(const tl::Ptr<T>&)>;

    SharedResultCallback(SharedHandler result, typename rpc::RpcCallbackEx<T>::ErrorHandler error)
        : rpc::RpcCallbackEx<T>({}, std::move(error))
        , m_shared(std::move(result))
    {}

    void onResult(tl::core::TLstream& stream) override
    {
        if (!this->isAlive() || !m_shared) {
            return;
        }
        m_shared(T::create(stream));
    }

private:
    SharedHandler m_shared;
};

} // namespace cvd::base
