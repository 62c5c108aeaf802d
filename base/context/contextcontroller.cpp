#include "base/context/contextcontroller.h"

#include "base/context/context.h"
#include "base/manager/logcategories.h"
#include "core/applog.h"
#include "core/error.h"
#include "rpc/rpccallbackex.h"
#include "tl/generated/account.h"
#include "tl/generated/tl.h"

namespace cvd::base {

ContextController::ContextController(Context* context)
    : m_context(context)
{
    m_statusRetry.setSingleShot(true);
}

IOrganizationContext* ContextController::context() const
{
    return m_context;
}

void ContextController::updateStatus(qint32 status)
{
    if (m_context->isTemporary()) {
        return;
    }
    m_statusRetry.stop();
    m_statusRetry.disconnect(this);
    m_statusRequest = send(QSharedPointer<tl::account::TLPUpdateStatus>::create(status != 1),
                           rpc::RpcCallbackEx<tl::CVLVoid>::create(
                               [this](const tl::CVLVoid&) { m_backoff.reset(); },
                               [this, status](const Error& error) { onStatusError(status, error); }),
                           {StatusTimeoutMs, 3}, 0);
}

void ContextController::onStatusError(qint32 status, const Error& error)
{
    AppLog::instance()->write(logcat::ContextController, 3, true, 0, "TLPUpdateStatus", error.toString());
    if (!error.isRetryable()) {
        m_backoff.reset();
        return;
    }
    m_statusRetry.setInterval(m_backoff.nextDelayMs(error));
    connect(&m_statusRetry, &QTimer::timeout, this, [this, status] { updateStatus(status); });
    m_statusRetry.start();
}

qint32 ContextController::nextLocalMessageId()
{
    m_localMessageId = localIdAfter(m_localMessageId);
    return m_localMessageId;
}

void ContextController::clear()
{
    m_statusRetry.stop();
    m_statusRetry.disconnect(this);
    m_backoff.reset();
    m_statusRequest.cancel();
    cancelAll();
}

} // namespace cvd::base
