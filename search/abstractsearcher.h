#pragma once

#include "base/manager/retrybackoff.h"
#include "rpc/rpcsender.h"
#include "search/isearchable.h"
#include "tl/core/tlptr.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace tl {
class TLRequest;
}

namespace cvd {
class Error;
}

namespace cvd::base {
class Context;
}

namespace cvd::rpc {
class RpcAbstractCallback;
}

namespace cvd::search {

// A search the server runs, page by page. The text waits for a 300 ms pause in the typing, then
// the first page is asked for; later pages only when the owner asks. At most one page is in
// flight; a new text cancels it. The owner keeps the rows: the reset callback empties them, the
// concrete searcher's results callback appends a page. A searcher made for a context sends
// nothing once that context is gone. GUI thread only.
class AbstractSearcher : public rpc::RpcSender, public ISearchable
{
public:
    static constexpr int DebounceMs = 300;
    static constexpr rpc::RpcSendOptions SendOptions{5000, 3};
    // Retryable failures of one page sent again before the search ends as for any other error.
    static constexpr qint32 MaxRetries = 3;

    AbstractSearcher(std::function<void()> resetCallback, base::Context* context, int limit,
                     int minQueryLength);
    ~AbstractSearcher() override;

    void search(const QString& text) override;
    // Back to idle: no query, no pending page, the owner's rows emptied.
    virtual void reset();
    // Asks for the next page while a query is set, more pages exist, the pause is over and no
    // page is in flight or being converted.
    void loadMore();

    bool hasMore() const { return m_hasMore; }
    // The current search has delivered everything.
    bool isComplete() const { return !m_query.isEmpty() && !m_hasMore; }
    void setHasMore(bool hasMore);
    qint32 offset() const { return m_offset; }
    // Stores the offset only when it moves forward; says whether it did.
    bool advanceOffset(qint32 offset);
    QString query() const { return m_query; }
    qint32 limit() const { return m_limit; }
    void setLimit(qint32 limit) { m_limit = limit; }
    void setMinQueryLength(qint32 length) { m_minQueryLength = length; }
    // The next search restarts even for the current text.
    void forceNextSearch() { m_forceSearch = true; }
    void setStartedCallback(std::function<void()> callback) { m_startedCallback = std::move(callback); }
    void setFinishedCallback(std::function<void()> callback) { m_finishedCallback = std::move(callback); }
    // The pause before the first page and the wait before a failed page is asked again; tests
    // end them at once.
    QTimer& debounceTimer() { return m_debounceTimer; }
    QTimer& retryTimer() { return m_retryTimer; }

protected:
    // Null for a searcher without a context and once the searcher's context is gone.
    base::Context* context() const;
    // The request of the next page, from the query, the limit and the offset.
    virtual tl::Ptr<tl::TLRequest> createRequest() const = 0;
    virtual QSharedPointer<rpc::RpcAbstractCallback> createCallback() = 0;
    // While a page's items are converted, registering them tells the views, which may ask for
    // more before the offset has moved: such asks are ignored.
    void setConverting(bool converting) { m_converting = converting; }
    // The common end of a page: the offset moves by the answer's count, more pages exist when it
    // moved and the answer says so.
    void finishPage(qint32 received, bool moreAvailable);
    // Logs the error under the category with the tag. A retryable one asks for the page again
    // after a growing wait (20 s at least after a flood wait), up to MaxRetries times; any other,
    // or one past the last retry, ends the search with what was delivered.
    void handleError(const char* category, const char* tag, const Error& error);

private:
    // The next failure waits the first delay again, with every retry left.
    void forgetFailures();

    QPointer<base::Context> m_context;
    bool m_hasContext;
    qint32 m_minQueryLength;
    qint32 m_limit;
    QString m_query;
    bool m_hasMore = false;
    bool m_forceSearch = false;
    bool m_converting = false;
    qint32 m_offset = 0;
    QTimer m_debounceTimer;
    QTimer m_retryTimer;
    base::RetryBackoff m_backoff;
    qint32 m_retries = 0;
    std::function<void()> m_resetCallback;
    std::function<void()> m_startedCallback;
    std::function<void()> m_finishedCallback;
};

} // namespace cvd::search
