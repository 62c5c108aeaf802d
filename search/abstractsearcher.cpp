#include "search/abstractsearcher.h"

#include "base/context/context.h"
#include "core/applog.h"
#include "rpc/rpcabstractcallback.h"
#include "tl/core/error.h"
#include "tl/generated/tl.h"

namespace cvd::search {

AbstractSearcher::AbstractSearcher(std::function<void()> resetCallback, base::Context* context, int limit,
                                   int minQueryLength)
    : m_context(context)
    , m_hasContext(context != nullptr)
    , m_minQueryLength(minQueryLength)
    , m_limit(limit)
    , m_resetCallback(std::move(resetCallback))
{
    m_debounceTimer.setSingleShot(true);
    m_debounceTimer.setInterval(DebounceMs);
    QObject::connect(&m_debounceTimer, &QTimer::timeout, &m_debounceTimer, [this] { loadMore(); });
    m_retryTimer.setSingleShot(true);
    QObject::connect(&m_retryTimer, &QTimer::timeout, &m_retryTimer, [this] { loadMore(); });
}

AbstractSearcher::~AbstractSearcher() = default;

base::Context* AbstractSearcher::context() const
{
    return m_context.data();
}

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
    forgetFailures();
    cancelAll();
    m_hasMore = false;
    m_offset = 0;
    m_resetCallback();
}

void AbstractSearcher::loadMore()
{
    if (m_query.size() < m_minQueryLength || !m_hasMore || m_debounceTimer.isActive() ||
        m_retryTimer.isActive() || m_converting || hasPendingRequests() ||
        (m_hasContext && m_context.isNull())) {
        return;
    }
    QSharedPointer<rpc::RpcAbstractCallback> callback = createCallback();
    send(createRequest(), std::move(callback), SendOptions, 0, m_context.data());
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
    forgetFailures();
    setHasMore(advanceOffset(m_offset + received) && moreAvailable);
}

void AbstractSearcher::forgetFailures()
{
    m_backoff.reset();
    m_retries = 0;
}

void AbstractSearcher::handleError(const char* category, const char* tag, const Error& error)
{
    log(category, LogLevel::Error, 0, tag, error.toString());
    if (error.isRetryable() && m_retries < MaxRetries) {
        // Asking again at once would only meet the same refusal or the same overloaded server.
        ++m_retries;
        m_retryTimer.start(m_backoff.nextDelayMs(error));
        return;
    }
    forgetFailures();
    setHasMore(false);
}

} // namespace cvd::search
