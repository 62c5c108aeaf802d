#include "gui/startup/sentcodecallback.h"

#include "core/cvexception.h"
#include "core/errorregistry.h"
#include "gui/startup/sentcodeinfo.h"
#include "tl/core/error.h"
#include "tl/core/tlstream.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

SentCodeCallback::SentCodeCallback(ResultHandler result, ErrorHandler error)
    : m_result(std::move(result))
    , m_error(std::move(error))
{}

QSharedPointer<rpc::RpcAbstractCallback> SentCodeCallback::create(ResultHandler result, ErrorHandler error)
{
    return QSharedPointer<SentCodeCallback>::create(std::move(result), std::move(error));
}

void SentCodeCallback::onResult(tl::core::TLstream& stream)
{
    if (!isAlive()) {
        return;
    }
    SentCodeInfo info;
    bool read = false;
    if (stream.unitsLeft() > 0 && stream[stream.readCursor()] == tl::auth::TL_sentCode::TypeId) {
        try {
            read = SentCodeInfo::fromSentCode(*tl::auth::TLSentCode::create(stream), &info);
        } catch (const CVException&) {
            read = false;
        }
    }
    if (read) {
        m_result(info);
    } else {
        m_error(Error(RpcCallFailedErrorCode));
    }
}

void SentCodeCallback::onError(const Error& error)
{
    if (isAlive()) {
        m_error(error);
    }
}

} // namespace cvd::gui
