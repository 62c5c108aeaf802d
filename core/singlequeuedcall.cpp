#include "core/singlequeuedcall.h"

#include "core/applog.h"

namespace cvd {

SingleQueuedCall::SingleQueuedCall(QObject* owner, const char* method)
    : QObject(owner)
    , m_method(method)
{}

void SingleQueuedCall::request()
{
    if (m_pending || !m_method) {
        return;
    }
    m_pending = true;
    QMetaObject::invokeMethod(this, &SingleQueuedCall::doInvoke, Qt::QueuedConnection);
}

void SingleQueuedCall::doInvoke()
{
    // Cleared first, so that a request made by the owner's method queues the next call.
    m_pending = false;
    QObject* owner = parent();
    if (owner && !QMetaObject::invokeMethod(owner, m_method, Qt::AutoConnection)) {
        log(nullptr, LogLevel::Error, 0, "SingleQueuedCall::doInvoke() no method", m_method, "in",
            owner->metaObject()->className());
    }
}

} // namespace cvd
