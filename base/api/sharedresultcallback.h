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
        // Read before the request is taken: an answer this build cannot read still reaches onError.
        const tl::Ptr<T> value = m_shared ? T::create(stream) : nullptr;
        if (this->isAlive() && value) {
            m_shared(value);
        }
    }

private:
    SharedHandler m_shared;
};

} // namespace cvd::base
