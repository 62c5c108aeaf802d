/*
 * Loads chat histories in slices and sends what the user does to them: read marks, drafts,
 * deletions and requests for media and reactions. Slices are first filled from messages already
 * cached, as far as they run without a gap, and the server is asked for the rest. Running slice,
 * media, reaction and draft requests are kept in maps by History, which prevents doubles and lets
 * a newer request replace an older one. Answers go into the History or the model before
 * subscribers are told. Callbacks, retries and timers use bare History pointers, so the clearing
 * methods have to drop what refers to a history.
 */
#include "base/history/historiesmanager.h"

#include "base/api/apiui.h"
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/historiesmanagersubscriber.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "core/applog.h"
#include "core/clock.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <QCoreApplication>

#include <algorithm>

namespace cvd::base {

namespace {

constexpr const char* LogCategory = "histories::manager";
// Each pair is a timeout in milliseconds and a number of sendings.
constexpr rpc::RpcSendOptions SliceOptions{4000, 3};
constexpr rpc::RpcSendOptions MessageOptions{5000, 3};
constexpr rpc::RpcSendOptions ReadOptions{3000, 3};
constexpr qint32 NotFoundConversationCode = 126;
constexpr qint32 ForbiddenActionForMessagesCode = 89;

tl::Ptr<tl::conversation::TLInputMediaType> mediaTypeOf(SharedMediaType type)
{
    // The document kinds share one schema type and differ only in the doctype put into it.
    const auto document = [](auto doctype) {
        auto media = tl::Ptr<tl::conversation::TL_inputMediaTypeDocument>::create();
        media->doctype = doctype;
        return media;
    };
    switch (type) {
    case SharedMediaType::Photos:
        return tl::Ptr<tl::conversation::TL_inputMediaTypePhoto>::create();
    case SharedMediaType::Files:
        return document(tl::Ptr<tl::TL_documentTypeFile>::create());
    case SharedMediaType::MeetingMinutes:
        return document(tl::Ptr<tl::TL_documentTypeMeetingMinutes>::create());
    case SharedMediaType::MeetingPresentation:
        return document(tl::Ptr<tl::TL_documentTypeMeetingPresentation>::create());
    case SharedMediaType::Report:
        return document(tl::Ptr<tl::TL_documentTypeMeetingReport>::create());
    case SharedMediaType::Kpi:
        return document(tl::Ptr<tl::TL_documentTypeMeetingKPI>::create());
    case SharedMediaType::VoiceMessages:
        return tl::Ptr<tl::conversation::TL_inputMediaTypeAudio>::create();
    case SharedMediaType::WebLinks:
        return tl::Ptr<tl::conversation::TL_inputMediaTypeWebPage>::create();
    case SharedMediaType::Contacts:
        return tl::Ptr<tl::conversation::TL_inputMediaTypeContact>::create();
    case SharedMediaType::Gifs:
        return tl::Ptr<tl::conversation::TL_inputMediaTypeGif>::create();
    case SharedMediaType::GeoPoints:
        break;
    }
    return tl::Ptr<tl::conversation::TL_inputMediaTypeGeoPoint>::create();
}

tl::core::TLTypeBoxed<tl::core::TLvector<tl::core::TLint>> idsOf(const QSet<HistoryMessage*>& messages,
                                                                 bool incomingOnly)
{
    tl::core::TLTypeBoxed<tl::core::TLvector<tl::core::TLint>> ids;
    for (const HistoryMessage* message : messages) {
        // Own messages are left out when only incoming ones are wanted. The set has no order, so
        // neither do the ids.
        if (!incomingOnly || !message->isOut()) {
            ids.append(message->id());
        }
    }
    return ids;
}

void addMentionedPeers(ContextModel* model, const tl::messages::TLMessages& answer)
{
    // The cast gives null both for a missing object and for another type, and then no peers are
    // added.
    if (const auto* entities =
            dynamic_cast<const tl::TL_mentionedUserEntities*>(answer.mentionedUserEntities.get())) {
        model->addPeers(*entities);
    }
}

bool isComplete(const tl::messages::TLMessages& answer)
{
    // The callers take this type to mean that nothing lies beyond the answer on the side that was
    // asked for; any other type leaves that side open.
    return answer.typeId() == tl::messages::TL_messages::TypeId;
}

} // namespace

HistoriesManager::HistoriesManager(Context* context)
    : ContextMember(context)
    , m_messageRetries([this](const QPair<History*, qint32>& key) { loadMessage(key.first, key.second); })
    , m_readRetries([this](History* history) { sendReadHistory(history); })
    , m_mediaRetries([this](const MediaKey& key) { loadMedia(key.first, SharedMediaType(key.second)); })
{
    setElapsedMs({});
    m_readTimer.setInterval(ReadTimerMs);
    // The timer is only set up here; markRead starts it, and sendPendingReads stops it when
    // nothing waits.
    QObject::connect(&m_readTimer, &QTimer::timeout, [this] { sendPendingReads(); });
}

void HistoriesManager::setElapsedMs(ElapsedMs now)
{
    // An empty function brings back the real clock, so m_now can be called at all times.
    m_now = now ? std::move(now) : [] { return Clock::instance().elapsedMs(); };
}

template <typename F> void HistoriesManager::notify(F f)
{
    // A subscriber may remove itself, or another one, while it is told.
    const QList<HistoriesManagerSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    for (HistoriesManagerSubscriber* subscriber : snapshot) {
        // The copy keeps the loop valid while the set changes, and this check skips a subscriber
        // removed since the copy was made. One added meanwhile is not told this time.
        if (m_subscribers.contains(subscriber)) {
            f(subscriber);
        }
    }
}

QList<HistoryMessage*> HistoriesManager::collectCached(const History* history, qint32 start, qint32 count,
                                                       bool backwards)
{
    // The end is exclusive, and 64 bits keep start plus count from overflowing. Backwards it stops
    // at 0, so id 0 is not read from the cache: start 5 with count 20 visits 5 down to 1.
    const qint64 end = backwards ? std::max<qint64>(qint64(start) - count, 0) : qint64(start) + count;
    QList<HistoryMessage*> found;
    for (qint64 id = start; id != end; id += backwards ? -1 : 1) {
        HistoryMessage* message = history->cachedMessage(qint32(id));
        // Only an unbroken run counts. A message beyond a gap is not used, since the ids between
        // could exist on the server.
        if (message == nullptr) {
            break;
        }
        found.append(message);
    }
    // Both directions return the newest first: 10, 11 and 12 found forwards come back as 12, 11,
    // 10.
    if (!backwards) {
        std::reverse(found.begin(), found.end());
    }
    return found;
}

QMap<History*, AsyncOp>& HistoriesManager::requests(Slice slice)
{
    switch (slice) {
    case Slice::Older:
        return m_olderRequests;
    case Slice::Newer:
        return m_newerRequests;
    case Slice::Around:
        break;
    }
    return m_aroundRequests;
}

void HistoriesManager::cancelPending(QMap<History*, AsyncOp>& requests, History* history)
{
    const auto pending = requests.find(history);
    if (pending != requests.end()) {
        pending->cancel();
        // The entry goes with the request, because the load methods refuse to start while one is
        // there.
        requests.erase(pending);
    }
}

void HistoriesManager::loadOlder(History* history)
{
    if (m_olderRequests.contains(history) || history->isOldestLoaded()) {
        return;
    }
    // A window around a message and a load at either end exclude each other; loadAround cancels in
    // the other direction.
    cancelPending(m_aroundRequests, history);
    qint32 offset = history->oldestLoadedId();
    // Nothing loaded at the newest end: the slice starts with the newest message, the top one
    // included, and is the chat's newest part.
    const bool newestPart = offset == -1 && history->aroundId() == History::NewestEnd;
    // -1 means that nothing is loaded yet.
    if (offset == -1) {
        const qint32 top = history->topMessageId();
        // The offset itself is not part of the slice, so it lies one above the top message: top 41
        // gives 42, and the cache is read from 41 down. An unknown top, or one that cannot be
        // raised by one, gives 0, and the server decides where to start.
        offset = top >= 0 && top < std::numeric_limits<qint32>::max() ? top + 1 : 0;
        if (offset == 0) {
            requestSlice(Slice::Older, history, 0, SliceSize, newestPart);
            return;
        }
    }
    // Server ids start at 0: a listed message 0 has nothing before it.
    if (offset < 1) {
        history->setOldestLoaded(true);
        return;
    }
    const QList<HistoryMessage*> cached = collectCached(history, offset - 1, SliceSize, true);
    if (!cached.isEmpty()) {
        history->prependItems(cached);
        if (newestPart) {
            // State 1 says that the newest end is reached, after which loadNewer has nothing to
            // do.
            history->setLoadState(1);
        }
        notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoaded(history); });
    }
    // What the cache gave shortens the request: with 100 the oldest loaded and 99 to 95 cached,
    // the offset becomes 95 and five fewer messages are asked for.
    const qint32 found = qint32(cached.size());
    offset -= found;
    if (offset < 1) {
        history->setOldestLoaded(true);
        return;
    }
    // A slice filled from the cache alone needs no request. The newest part is passed on only when
    // the cache gave nothing, as the state was set above otherwise.
    if (found < SliceSize) {
        requestSlice(Slice::Older, history, offset, SliceSize - found, newestPart && cached.isEmpty());
    }
}

void HistoriesManager::loadNewer(History* history)
{
    // State 1 means that the newest end is loaded.
    if (m_newerRequests.contains(history) || history->loadState() == 1) {
        return;
    }
    cancelPending(m_aroundRequests, history);
    // With nothing loaded the older side starts at the newest message.
    const qint32 offset = history->newestLoadedId();
    if (offset == -1) {
        return;
    }
    // Starts right after the newest loaded message, so nothing is appended twice.
    const QList<HistoryMessage*> cached = collectCached(history, offset + 1, SliceSize, false);
    if (!cached.isEmpty()) {
        history->appendItems(cached);
        notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoaded(history); });
    }
    const qint32 found = qint32(cached.size());
    // The offset moves to the newest message now held: with 100 loaded and 101 to 103 cached it is
    // 103, and the limit is 3 - SliceSize.
    if (found < SliceSize) {
        // A negative limit asks for the messages after the id, as the window around a message does.
        requestSlice(Slice::Newer, history, offset + found, found - SliceSize);
    }
}

void HistoriesManager::loadAround(History* history, qint32 messageId)
{
    // A window already on its way wins, even if it is around another message.
    if (m_aroundRequests.contains(history)) {
        return;
    }
    // Answers of either side would add messages that belong to the old window.
    cancelPending(m_olderRequests, history);
    cancelPending(m_newerRequests, history);
    if (!history->isEmpty()) {
        log(LogCategory, LogLevel::Warn, 0, "trying to load messages slice in non-empty history");
        history->clearItems();
    }
    // The window starts afresh: what was loaded before it is not part of it.
    history->setAroundId(messageId);
    // Near the beginning the window is cut off at id 0 and not shifted below it: message 3 gives
    // start 0 when SliceSize is larger than 3.
    const qint32 start = std::max(messageId - SliceSize, 0);
    // The run has to begin at the start of the window. If that first message is not cached,
    // nothing is taken from the cache, even when the wanted message is there.
    const QList<HistoryMessage*> cached = collectCached(history, start, WindowSize, false);
    if (!cached.isEmpty()) {
        history->appendItems(cached);
        notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoaded(history); });
    }
    const qint32 found = qint32(cached.size());
    if (found < WindowSize) {
        // The offset is the last id already held, or the id before the window. For a start of 80,
        // nothing cached gives offset 79, and five cached messages give 84 with a limit of 5 -
        // WindowSize.
        requestSlice(Slice::Around, history, start + found - 1, found - WindowSize);
    }
}

void HistoriesManager::requestSlice(Slice slice, History* history, qint32 offsetId, qint32 limit,
                                    bool newestPart)
{
    auto request = tl::Ptr<tl::messages::TLPGetHistory>::create();
    request->peer = history->peer()->inputPeer();
    request->offsetId = offsetId;
    request->limit = limit;
    AsyncOp op =
        send(request,
             rpc::RpcCallbackEx<tl::messages::TLMessages>::create(
                 [this, slice, history, newestPart](const tl::messages::TLMessages& answer) {
                     onSliceLoaded(slice, history, answer, newestPart);
                 },
                 [this, slice, history](const Error& error) { onSliceFailed(slice, history, error); }),
             SliceOptions, 0);
    // A null operation means that no request is running. An entry for it would block further loads
    // of this slice.
    if (op.isNull()) {
        return;
    }
    // Stored before the notification, so that isLoading is already true for a subscriber that
    // asks.
    requests(slice).insert(history, op);
    notify([history](HistoriesManagerSubscriber* s) { s->onLoadingChanged(history); });
}

void HistoriesManager::onSliceLoaded(Slice slice, History* history, const tl::messages::TLMessages& answer,
                                     bool newestPart)
{
    // Read before the messages go in, so the bar is announced only when this slice brought it.
    const bool unreadBarWasLoaded = history->isUnreadBarLoaded();
    addMentionedPeers(model(), answer);
    if (slice == Slice::Older) {
        history->prependMessages(answer.messages);
        // On the older side a complete answer means that the beginning of the chat is reached.
        if (isComplete(answer)) {
            history->setOldestLoaded(true);
        }
        if (newestPart) {
            history->setLoadState(1);
        }
        if (!unreadBarWasLoaded) {
            history->updateUnreadBar();
            if (history->isUnreadBarLoaded()) {
                notify([history](HistoriesManagerSubscriber* s) { s->onUnreadBarLoaded(history); });
            }
        }
    } else {
        history->appendMessages(answer.messages);
        // For a newer slice or a window it means that the newest end is reached.
        if (isComplete(answer)) {
            history->setLoadState(1);
        }
    }
    // Removed before subscribers are told: isLoading is then false, and a subscriber can ask for
    // the next slice from within its call.
    requests(slice).remove(history);
    notify([history](HistoriesManagerSubscriber* s) { s->onLoadingChanged(history); });
    notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoaded(history); });
}

void HistoriesManager::onSliceFailed(Slice slice, History* history, const Error& error)
{
    log(LogCategory, LogLevel::Error, 0, "TLPGetHistory", error.toString());
    // A chat the server does not know has nothing at either end, so both are closed and no further
    // slices are asked for. Other errors leave the ends open, and a later call can try again.
    if (error.code() == NotFoundConversationCode) {
        history->setOldestLoaded(true);
        history->setLoadState(1);
    }
    requests(slice).remove(history);
    notify([history](HistoriesManagerSubscriber* s) { s->onLoadingChanged(history); });
    notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoadFailed(history); });
}

void HistoriesManager::loadMessage(History* history, qint32 messageId)
{
    // Several replies quoting one message ask for it once.
    if (m_messageLoads.contains({history, messageId})) {
        return;
    }
    // Marked before the send, because the error callback, which takes the mark away, may run
    // before send returns.
    m_messageLoads.insert({history, messageId});
    auto request = tl::Ptr<tl::messages::TLPGetMessages>::create();
    request->peer = history->peer()->inputPeer();
    request->messages.append(messageId);
    send(request,
         rpc::RpcCallbackEx<tl::messages::TLMessages>::create(
             [this, history, messageId](const tl::messages::TLMessages& answer) {
                 m_messageLoads.remove({history, messageId});
                 m_messageRetries.succeeded({history, messageId});
                 ContextModel* registry = model();
                 // The mentioned peers go in first, so they are known when the messages that name
                 // them are added.
                 addMentionedPeers(registry, answer);
                 registry->addMessages(answer.messages, true);
                 // Messages that refer to this one can be brought up to date only once it is
                 // registered.
                 registry->refreshLinkedMessages(MessageKey{history->peerId(), messageId});
             },
             [this, history, messageId](const Error& error) {
                 // Has to happen before the retry: loadMessage returns at once while the mark is
                 // there.
                 m_messageLoads.remove({history, messageId});
                 log(LogCategory, LogLevel::Error, 0, "TLPGetMessages", error.toString());
                 if (error.isRetryable()) {
                     m_messageRetries.retry({history, messageId}, error);
                 }
             }),
         MessageOptions, 0);
}

void HistoriesManager::markRead(History* history, qint32 messageId)
{
    // The history counts as read locally at once; only the report to the server waits.
    history->setReadUntil(messageId);
    // Each call replaces the time, so the wait starts again. Marks at 0 and 300 ms lead to one
    // report, due once more than ReadQuietMs has passed since 300.
    m_pendingReads.insert(history, m_now());
    if (!m_readTimer.isActive()) {
        m_readTimer.start();
    }
}

void HistoriesManager::sendPendingReads()
{
    const qint64 now = m_now();
    for (auto it = m_pendingReads.begin(); it != m_pendingReads.end();) {
        // Exactly ReadQuietMs still waits; the report goes out on a later tick.
        if (now - it.value() <= ReadQuietMs) {
            ++it;
            continue;
        }
        History* history = it.key();
        // Erasing returns the next entry, so the loop goes on correctly while this history is
        // sent.
        it = m_pendingReads.erase(it);
        sendReadHistory(history);
    }
    if (m_pendingReads.isEmpty()) {
        m_readTimer.stop();
    }
}

void HistoriesManager::sendReadHistory(History* history)
{
    // The position is read now and not when it was marked, so a delayed report or a retry carries
    // the latest one. With the server at 50 and the history at 50 nothing is sent.
    if (!history->isInDialogs() || history->serverReadUntil(true) >= history->readUntil()) {
        return;
    }
    send(tl::Ptr<tl::messages::TLPReadHistory>::create(history->peer()->inputPeer(), history->readUntil()),
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [this, history](const tl::CVLVoid&) { m_readRetries.succeeded(history); },
             [this, history](const Error& error) {
                 log(LogCategory, LogLevel::Error, 0, "TLPReadHistory", error.toString());
                 if (error.isRetryable()) {
                     m_readRetries.retry(history, error);
                 }
             }),
         ReadOptions, 0);
}

void HistoriesManager::saveDraft(History* history)
{
    // Sent when the history has no draft, which clears the one saved on the server. One object
    // serves all calls, as it carries no data of a chat.
    static const tl::Ptr<tl::messages::TLInputMessageDraft> empty =
        tl::Ptr<tl::messages::TL_inputMessageDraftEmpty>::create();
    // An earlier save still running holds an older text and gives way to this one.
    cancelPending(m_draftRequests, history);
    const Draft* draft = history->draft();
    m_draftRequests.insert(
        history, send(tl::Ptr<tl::conversation::TLPUpdateDraft>::create(
                          history->peer()->inputPeer(), draft != nullptr ? draft->toTL() : empty),
                      QSharedPointer<rpc::RpcErrorCallbackEx>::create([this, history](const Error& error) {
                          log(LogCategory, LogLevel::Error, 0, "TLPUpdateDraft", error.toString());
                          m_draftRequests.remove(history);
                      }),
                      MessageOptions, 0));
}

void HistoriesManager::loadMedia(History* history, SharedMediaType type)
{
    QMap<History*, AsyncOp>& requests = m_mediaRequests[std::size_t(type)];
    // Each media type has its own map, so different types of one chat can load at the same time,
    // but one type only once.
    if (requests.contains(history) || history->isMediaComplete(type)) {
        return;
    }
    auto request = tl::Ptr<tl::conversation::TLPGetMedia>::create();
    request->peer = history->peer()->inputPeer();
    request->mediaTypes.append(mediaTypeOf(type));
    // Nothing loaded yet gives a negative id, which becomes 0, the offset that starts from the
    // newest message. Later pages go on from the oldest one known.
    request->offsetId = std::max(history->oldestMediaId(type), 0);
    request->limit = MediaPageSize;
    AsyncOp op = send(request,
                      rpc::RpcCallbackEx<tl::messages::TLMessages>::create(
                          [this, history, type](const tl::messages::TLMessages& answer) {
                              onMediaLoaded(history, type, answer);
                          },
                          [this, history, type](const Error& error) { onMediaFailed(history, type, error); }),
                      MessageOptions, 0);
    if (!op.isNull()) {
        requests.insert(history, op);
    }
}

bool HistoriesManager::isLoadingMedia(const History* history, SharedMediaType type) const
{
    // The cast only matches the key type of the map; the history is not changed.
    return m_mediaRequests[std::size_t(type)].contains(const_cast<History*>(history));
}

void HistoriesManager::onMediaLoaded(History* history, SharedMediaType type,
                                     const tl::messages::TLMessages& answer)
{
    m_mediaRetries.succeeded({history, qint32(type)});
    addMentionedPeers(model(), answer);
    // The messages are added to the model and not to the loaded slice, so the chat's window does
    // not change.
    model()->addMessages(answer.messages, true);
    history->setMediaComplete(type, isComplete(answer));
    // Removed before the notification, so a subscriber can ask for the next page right away.
    m_mediaRequests[std::size_t(type)].remove(history);
    notify([history, type](HistoriesManagerSubscriber* s) { s->onMediaLoaded(history, type); });
}

void HistoriesManager::onMediaFailed(History* history, SharedMediaType type, const Error& error)
{
    log(LogCategory, LogLevel::Error, 0, "TLPGetMedia", error.toString());
    // Removed before a retry is set up, since loadMedia refuses to run while the entry exists.
    m_mediaRequests[std::size_t(type)].remove(history);
    if (error.code() == NotFoundConversationCode) {
        // An unknown chat has no media, and marking the type complete keeps loadMedia from asking
        // again.
        history->setMediaComplete(type, true);
    } else if (error.isRetryable()) {
        m_mediaRetries.retry({history, qint32(type)}, error);
    }
}

void HistoriesManager::deleteMessages(History* history, const QSet<HistoryMessage*>& messages, bool forOthers)
{
    if (messages.isEmpty() || !history->isInDialogs()) {
        return;
    }
    const auto ids = idsOf(messages, false);
    // Hiding and deleting are different requests with the same ids. Neither branch takes the
    // messages out of the history here.
    if (!forOthers) {
        send(tl::Ptr<tl::messages::TLPHideMessages>::create(history->peer()->inputPeer(), ids),
             QSharedPointer<rpc::RpcErrorCallbackEx>::create([](const Error& error) {
                 log(LogCategory, LogLevel::Error, 0, "TLPHideMessages", error.toString());
             }),
             MessageOptions, 0);
        return;
    }
    // Copied for the callback, which needs only the number and runs after the ids are gone.
    const qsizetype count = ids.size();
    send(tl::Ptr<tl::messages::TLPDeleteMessages>::create(history->peer()->inputPeer(), ids),
         QSharedPointer<rpc::RpcErrorCallbackEx>::create([count](const Error& error) {
             log(LogCategory, LogLevel::Error, 0, "TLPDeleteMessages", error.toString());
             // Only this refusal is shown to the user, and only while a user interface is
             // installed; other errors are just logged.
             if (error.code() != ForbiddenActionForMessagesCode || ApiUi::instance() == nullptr) {
                 return;
             }
             ApiUi::instance()->showMessage(
                 count > 1
                     ? QCoreApplication::translate(
                           "History", "Some of the messages weren\u2019t deleted due to a limitation")
                     : QCoreApplication::translate("History", "Message wasn't deleted due to a limitation"),
                 QString());
         }),
         MessageOptions, 0);
}

void HistoriesManager::loadReactions(History* history, const QSet<HistoryMessage*>& messages)
{
    // The new set replaces the previous one, so the old request is dropped even if no ids remain
    // below.
    cancelPending(m_reactionsRequests, history);
    const auto ids = idsOf(messages, true);
    // A set of own messages only leaves nothing to ask for.
    if (ids.isEmpty()) {
        return;
    }
    AsyncOp op =
        send(tl::Ptr<tl::messages::TLPGetMessagesReactions>::create(history->peer()->inputPeer(), ids),
             rpc::RpcCallbackEx<tl::messages::TLGetMessagesReactionsResponse>::create(
                 [this, history](const tl::messages::TLGetMessagesReactionsResponse& answer) {
                     onReactionsLoaded(history, answer);
                 },
                 [this, history](const Error& error) {
                     log(LogCategory, LogLevel::Error, 0, "TLPGetMessagesReactions", error.toString());
                     m_reactionsRequests.remove(history);
                 }),
             MessageOptions, 0);
    if (!op.isNull()) {
        m_reactionsRequests.insert(history, op);
    }
}

bool HistoriesManager::isLoadingReactions(const History* history) const
{
    return m_reactionsRequests.contains(const_cast<History*>(history));
}

void HistoriesManager::onReactionsLoaded(History* history,
                                         const tl::messages::TLGetMessagesReactionsResponse& answer)
{
    // An answer whose request has been dropped meanwhile is ignored.
    if (!m_reactionsRequests.contains(history)) {
        return;
    }
    for (auto it = answer.reactions.cbegin(); it != answer.reactions.cend(); ++it) {
        HistoryMessage* message = model()->message(MessageKey{history->peerId(), it.key().value});
        // A message may have been freed since the request went out, and service messages take no
        // reactions.
        if (message == nullptr || !message->isMessage()) {
            continue;
        }
        // An update is requested only if setReactions returns true.
        if (message->setReactions(messageReactionsFromTL(it.value()))) {
            message->requestUpdate(true);
        }
    }
    m_reactionsRequests.remove(history);
}

bool HistoriesManager::isLoading(const History* history) const
{
    auto* key = const_cast<History*>(history);
    // Only slices count here; media, reactions and single messages have their own records.
    return m_olderRequests.contains(key) || m_newerRequests.contains(key) || m_aroundRequests.contains(key);
}

void HistoriesManager::onContextCleared()
{
    // Requests are cancelled before the records are emptied, since their callbacks use histories
    // that are going away.
    cancelAll();
    m_readTimer.stop();
    // Reads still waiting are dropped without being sent.
    m_pendingReads.clear();
    m_messageRetries.clear();
    m_messageLoads.clear();
    m_readRetries.clear();
    m_mediaRetries.clear();
    m_olderRequests.clear();
    m_newerRequests.clear();
    m_aroundRequests.clear();
    for (QMap<History*, AsyncOp>& requests : m_mediaRequests) {
        requests.clear();
    }
    m_reactionsRequests.clear();
    m_draftRequests.clear();
}

void HistoriesManager::onHistoryCleared(History* history)
{
    // Otherwise the next timer tick would use this history.
    m_pendingReads.remove(history);
    cancelPending(m_olderRequests, history);
    cancelPending(m_newerRequests, history);
    cancelPending(m_aroundRequests, history);
    for (QMap<History*, AsyncOp>& requests : m_mediaRequests) {
        cancelPending(requests, history);
    }
    cancelPending(m_reactionsRequests, history);
    // A retry still waiting would call its load method with this history, so cancelling the
    // running requests is not enough.
    m_messageRetries.removeIf([history](const QPair<History*, qint32>& key) { return key.first == history; });
    m_readRetries.removeIf([history](History* key) { return key == history; });
    m_mediaRetries.removeIf([history](const MediaKey& key) { return key.first == history; });
}

} // namespace cvd::base
