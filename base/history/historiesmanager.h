#pragma once

#include "base/context/context.h"
#include "base/context/contextmember.h"
#include "base/history/retryqueue.h"
#include "base/history/sharedmediatype.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QTimer>

#include <array>
#include <functional>

namespace cvd {
class Error;
}

namespace tl::messages {
class TLGetMessagesReactionsResponse;
class TLInputMessageDraft;
class TLMessages;
} // namespace tl::messages

namespace cvd::base {

class HistoriesManagerSubscriber;
class HistoryMessage;

// Loads the histories of one context from the server in slices: older, newer, a window around a
// message, and single messages. What the registry already holds in a run of ids is taken first,
// and only the rest is asked for; one request per history and direction is pending at a time.
// Made by the context on first use.
class HistoriesManager : public ContextMember, public rpc::RpcSenderInContext
{
public:
    static constexpr qint32 SliceSize = 40;
    static constexpr qint32 WindowSize = 81;
    static constexpr qint32 MediaPageSize = 15;
    // A chat's read mark goes out once this long passed without a newer one for the chat.
    static constexpr qint64 ReadQuietMs = 400;
    static constexpr int ReadTimerMs = 50;

    using ElapsedMs = std::function<qint64()>;

    explicit HistoriesManager(Context* context);
    // The monotonic clock the read marks wait by; the process's unless another is given.
    void setElapsedMs(ElapsedMs now);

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
    QTimer& messageRetryTimer() { return m_messageRetries.timer(); }

    // The user has read the chat up to the message: the local read mark rises at once and goes to
    // the server once the chat had no newer mark for a while.
    void markRead(History* history, qint32 messageId);
    // Sends the local read mark when it is ahead of the server's and the chat is listed.
    void sendReadHistory(History* history);
    QTimer& readTimer() { return m_readTimer; }
    QTimer& readRetryTimer() { return m_readRetries.timer(); }
    // Saves the chat's local draft on the server, or the empty draft without one; a save still in
    // flight is cancelled.
    void saveDraft(History* history);

    // The next page of the chat's shared media of the kind, older than what the history holds.
    void loadMedia(History* history, SharedMediaType type);
    bool isLoadingMedia(const History* history, SharedMediaType type) const;
    QTimer& mediaRetryTimer() { return m_mediaRetries.timer(); }

    // Deletes the messages for every member of a listed chat, or hides them for the user alone;
    // the chat changes when the server's update arrives.
    void deleteMessages(History* history, const QSet<HistoryMessage*>& messages, bool forOthers);
    // The reactions of the incoming ones of the messages; a newer call replaces a pending one.
    void loadReactions(History* history, const QSet<HistoryMessage*>& messages);
    bool isLoadingReactions(const History* history) const;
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
    // A newest-part slice ends at the chat's newest message: once merged, the history holds it.
    void requestSlice(Slice slice, History* history, qint32 offsetId, qint32 limit, bool newestPart = false);
    void onSliceLoaded(Slice slice, History* history, const tl::messages::TLMessages& answer,
                       bool newestPart);
    void onSliceFailed(Slice slice, History* history, const Error& error);
    template <typename F> void notify(F f);
    void sendPendingReads();
    void onMediaLoaded(History* history, SharedMediaType type, const tl::messages::TLMessages& answer);
    void onMediaFailed(History* history, SharedMediaType type, const Error& error);
    void onReactionsLoaded(History* history, const tl::messages::TLGetMessagesReactionsResponse& answer);

    using MediaKey = QPair<History*, qint32>;

    QSet<HistoriesManagerSubscriber*> m_subscribers;
    ElapsedMs m_now;
    QTimer m_readTimer;
    QMap<History*, qint64> m_pendingReads;
    QMap<History*, AsyncOp> m_olderRequests;
    QMap<History*, AsyncOp> m_newerRequests;
    QMap<History*, AsyncOp> m_aroundRequests;
    std::array<QMap<History*, AsyncOp>, SharedMediaTypeCount> m_mediaRequests;
    QMap<History*, AsyncOp> m_reactionsRequests;
    QMap<History*, AsyncOp> m_draftRequests;
    RetryQueue<QPair<History*, qint32>> m_messageRetries;
    // The single messages asked for and not yet answered.
    QSet<QPair<History*, qint32>> m_messageLoads;
    RetryQueue<History*> m_readRetries;
    RetryQueue<MediaKey> m_mediaRetries;
};

} // namespace cvd::base
