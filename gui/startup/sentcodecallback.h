#pragma once

#include "rpc/rpcabstractcallback.h"

#include <QSharedPointer>

#include <functional>

namespace cvd {
class Error;
}

namespace cvd::gui {

struct SentCodeInfo;

// The answer of a code request read as the sign-in pages share it. An answer of another kind, or
// one that cannot be read, reaches the error handler as a failed call instead of throwing in the
// session that delivers it.
class SentCodeCallback : public rpc::RpcAbstractCallback
{
public:
    using ResultHandler = std::function<void(const SentCodeInfo&)>;
    using ErrorHandler = std::function<void(const Error&)>;

    SentCodeCallback(ResultHandler result, ErrorHandler error);

    static QSharedPointer<rpc::RpcAbstractCallback> create(ResultHandler result, ErrorHandler error);

    void onResult(tl::core::TLstream& stream) override;
    void onError(const Error& error) override;

private:
    ResultHandler m_result;
    ErrorHandler m_error;
};

} // namespace cvd::gui
