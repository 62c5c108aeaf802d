#include "search/abstractsearcher.h"

#include "base/context/context.h"
#include "base/manager/retrybackoff.h"
#include "core/applog.h"
#include "core/error.h"
#include "rpc/rpcabstractcallback.h"
#include "tl/generated/tl.h"

namespace cvd::search {

AbstractSearcher::AbstractSearcher(std::function<void()> resetCallback, base::Context* context, int limit,
                                   int minQueryLength)
    : m_context(context)
    , m_minQueryLength(minQueryLength)
    , m_limit(limit)
    , m_resetCallback(std::move(resetCallback))
{
    m_debounceTimer.setSingleShot(true);
    m_debounceTimer.setInterval(DebounceMs);
    QObject::connect(&m_debounceTimer, &QTimer::timeout, &m_debounceTimer, [this] { loadMore(); });
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(base::RetryBackoff::FloodWaitDelayMs);
    QObject::connect(&m_retryTimer, &QTimer::timeout, &m_retryTimer, [this] { loadMore(); });
}

AbstractSearcher::~AbstractSearcher() = default;

void AbstractSearcher::search(const QString& text)
{
    if (text.size() < m_minQueryLength) {
        reset();
        return;
    }
    if (text == m_query && !m_forceSearch) {
        return;
    }
    reset();
    m_hasMore = true;
    m_forceSearch = false;
    m_query = text;
    m_debounceTimer.start();
    if (m_startedCallback) {
        m_startedCallback();
    }
}

void AbstractSearcher::reset()
{
    m_query.clear();
    m_debounceTimer.stop();
    m_retryTimer.stop();
    cancelAll();
    m_hasMore = false;
    m_offset = 0;
    m_resetCallback();
}

void AbstractSearcher::loadMore()
{
    if (m_query.size() < m_minQueryLength || !m_hasMore || m_debounceTimer.isActive() ||
        m_retryTimer.isActive() || m_converting || hasPendingRequests()) {
        return;
    }
    QSharedPointer<rpc::RpcAbstractCallback> callback = createCallback();
    send(createRequest(), std::move(callback), SendOptions, 0, m_context);
}

void AbstractSearcher::setHasMore(bool hasMore)
{
    if (hasMore == m_hasMore) {
        return;
    }
    m_hasMore = hasMore;
    if (!hasMore && m_finishedCallback) {
        m_finishedCallback();
    }
}

bool AbstractSearcher::advanceOffset(qint32 offset)
{
    if (offset <= m_offset) {
        return false;
    }
    m_offset = offset;
    return true;
}

void AbstractSearcher::finishPage(qint32 received, bool moreAvailable)
{
    setHasMore(advanceOffset(m_offset + received) && moreAvailable);
}

void AbstractSearcher::handleError(const char* category, const char* tag, const Error& error)
{
    AppLog::instance()->write(category, 3, true, 0, tag, error.toString());
    if (error.code() == base::RetryBackoff::FloodWaitCode) {
        // Asking again at once would only be refused again.
        m_retryTimer.start();
        return;
    }
    if (error.isRetryable()) {
        loadMore();
        return;
    }
    setHasMore(false);
}

} // namespace cvd::search
