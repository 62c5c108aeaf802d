#pragma once

#include "base/context/context.h"
#include "base/context/contextmember.h"
#include "base/manager/retrybackoff.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QTimer>

namespace cvd {
class Error;
}

namespace tl::messages {
class TLMessages;
}

namespace cvd::base {

class HistoriesManagerSubscriber;

// Loads the histories of one context from the server in slices: older, newer, a window around a
// message, and single messages. What the registry already holds in a run of ids is taken first,
// and only the rest is asked for; one request per history and direction is pending at a time.
// Made by the context on first use.
class HistoriesManager : public ContextMember, public rpc::RpcSenderInContext
{
public:
    static constexpr qint32 SliceSize = 40;
    static constexpr qint32 WindowSize = 81;

    explicit HistoriesManager(Context* context);

    Context* context() const override { return ContextMember::context(); }

    void addSubscriber(HistoriesManagerSubscriber* subscriber) { m_subscribers.insert(subscriber); }
    void removeSubscriber(HistoriesManagerSubscriber* subscriber) { m_subscribers.remove(subscriber); }

    // Up to 40 messages before the oldest loaded one.
    void loadOlder(History* history);
    // Up to 40 messages after the newest loaded one.
    void loadNewer(History* history);
    // A window of 81 ids around the message, in a history emptied first.
    void loadAround(History* history, qint32 messageId);
    // One message by id; the replies waiting for it look it up again. A retryable failure asks
    // again after a back-off, together with the other messages that failed meanwhile.
    void loadMessage(History* history, qint32 messageId);
    QTimer& messageRetryTimer() { return m_messageRetry; }
    // An older, newer or around request of the history is pending.
    bool isLoading(const History* history) const;

    bool isHistoriesListener() const override { return true; }
    void onContextCleared() override;
    void onHistoryCleared(History* history) override;

private:
    enum class Slice
    {
        Older,
        Newer,
        Around,
    };

    // The registered messages from start on, backwards or forwards, up to the first gap; never
    // the id count steps away. Newest first.
    static QList<HistoryMessage*> collectCached(const History* history, qint32 start, qint32 count,
                                                bool backwards);
    QMap<History*, AsyncOp>& requests(Slice slice);
    static void cancelPending(QMap<History*, AsyncOp>& requests, History* history);
    void requestSlice(Slice slice, History* history, qint32 offsetId, qint32 limit);
    void onSliceLoaded(Slice slice, History* history, const tl::messages::TLMessages& answer);
    void onSliceFailed(Slice slice, History* history, const Error& error);
    template <typename F> void notify(F f);
    void retryMessage(History* history, qint32 messageId, const Error& error);
    void retryMessages();

    QSet<HistoriesManagerSubscriber*> m_subscribers;
    QMap<History*, AsyncOp> m_olderRequests;
    QMap<History*, AsyncOp> m_newerRequests;
    QMap<History*, AsyncOp> m_aroundRequests;
    QSet<QPair<History*, qint32>> m_messageRetries;
    QTimer m_messageRetry;
    RetryBackoff m_messageBackoff;
};

} // namespace cvd::base
