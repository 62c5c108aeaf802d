#pragma once

#include "base/manager/retrybackoff.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"

#include <QObject>
#include <QTimer>

namespace cvd {
class Error;
}

namespace cvd::base {

class Context;

// The messaging actions of one organization context: the ids of local messages and the user's
// online status.
class ContextController : public QObject, public rpc::RpcSenderInContext
{
    Q_OBJECT

public:
    static constexpr qint32 StatusTimeoutMs = 2000;

    explicit ContextController(Context* context);

    IOrganizationContext* context() const override;

    // 1 online, anything else offline; nothing is sent for a temporary context. A retryable
    // failure is sent again after a back-off.
    void updateStatus(qint32 status);
    // Negative ids of messages that exist only here: from -2147483646 up to -1, then again from
    // -2147483647; 0x80000000 and the server's ids never come.
    qint32 nextLocalMessageId();
    static qint32 localIdAfter(qint32 id) { return id == -1 ? qint32(0x80000001) : id + 1; }
    // Cancels the requests and the pending retry.
    void clear();

private:
    void onStatusError(qint32 status, const Error& error);

    Context* m_context;
    AsyncOp m_statusRequest;
    QTimer m_statusRetry;
    RetryBackoff m_backoff;
    qint32 m_localMessageId = qint32(0x80000001);
};

} // namespace cvd::base
