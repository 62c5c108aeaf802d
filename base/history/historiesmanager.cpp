#include "base/history/historiesmanager.h"

#include "base/context/contextmodel.h"
#include "base/history/historiesmanagersubscriber.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "core/applog.h"
#include "core/error.h"
#include "rpc/rpccallbackex.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::base {

namespace {

constexpr const char* LogCategory = "histories::manager";
constexpr rpc::RpcSendOptions SliceOptions{4000, 3};
constexpr rpc::RpcSendOptions MessageOptions{5000, 3};
constexpr qint32 NotFoundConversationCode = 126;

void addMentionedPeers(ContextModel* model, const tl::messages::TLMessages& answer)
{
    if (const auto* entities =
            dynamic_cast<const tl::TL_mentionedUserEntities*>(answer.mentionedUserEntities.get())) {
        model->addPeers(*entities);
    }
}

bool isComplete(const tl::messages::TLMessages& answer)
{
    return answer.typeId() == tl::messages::TL_messages::TypeId;
}

} // namespace

HistoriesManager::HistoriesManager(Context* context)
    : ContextMember(context)
{
    m_messageRetry.setSingleShot(true);
    QObject::connect(&m_messageRetry, &QTimer::timeout, [this] { retryMessages(); });
}

template <typename F> void HistoriesManager::notify(F f)
{
    // A subscriber may remove itself, or another one, while it is told.
    const QList<HistoriesManagerSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    for (HistoriesManagerSubscriber* subscriber : snapshot) {
        if (m_subscribers.contains(subscriber)) {
            f(subscriber);
        }
    }
}

QList<HistoryMessage*> HistoriesManager::collectCached(const History* history, qint32 start, qint32 count,
                                                       bool backwards)
{
    const qint64 end = backwards ? std::max<qint64>(qint64(start) - count, 0) : qint64(start) + count;
    QList<HistoryMessage*> found;
    for (qint64 id = start; id != end; id += backwards ? -1 : 1) {
        HistoryMessage* message = history->cachedMessage(qint32(id));
        if (message == nullptr) {
            break;
        }
        found.append(message);
    }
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
        requests.erase(pending);
    }
}

void HistoriesManager::loadOlder(History* history)
{
    if (m_olderRequests.contains(history) || history->isOldestLoaded()) {
        return;
    }
    cancelPending(m_aroundRequests, history);
    qint32 offset = history->oldestLoadedId();
    if (offset == -1) {
        offset = std::max(history->topMessageId(), 0);
        if (offset == 0) {
            requestSlice(Slice::Older, history, 0, SliceSize);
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
        notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoaded(history); });
    }
    const qint32 found = qint32(cached.size());
    offset -= found;
    if (offset < 1) {
        history->setOldestLoaded(true);
        return;
    }
    if (found < SliceSize) {
        requestSlice(Slice::Older, history, offset, SliceSize - found);
    }
}

void HistoriesManager::loadNewer(History* history)
{
    if (m_newerRequests.contains(history) || history->loadState() == 1) {
        return;
    }
    cancelPending(m_aroundRequests, history);
    qint32 offset = history->newestLoadedId();
    if (offset == -1) {
        offset = std::max(history->topMessageId(), 0);
    }
    if (offset == 0) {
        return;
    }
    const QList<HistoryMessage*> cached = collectCached(history, offset + 1, SliceSize, false);
    if (!cached.isEmpty()) {
        history->appendItems(cached);
        notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoaded(history); });
    }
    const qint32 found = qint32(cached.size());
    if (found < SliceSize) {
        // A negative limit asks for the messages after the id, as the window around a message does.
        requestSlice(Slice::Newer, history, offset + found, found - SliceSize);
    }
}

void HistoriesManager::loadAround(History* history, qint32 messageId)
{
    if (m_aroundRequests.contains(history)) {
        return;
    }
    cancelPending(m_olderRequests, history);
    cancelPending(m_newerRequests, history);
    if (!history->isEmpty()) {
        AppLog::instance()->write(LogCategory, 2, true, 0,
                                  "trying to load messages slice in non-empty history");
        history->clearItems();
    }
    const qint32 start = std::max(messageId - SliceSize, 0);
    const QList<HistoryMessage*> cached = collectCached(history, start, WindowSize, false);
    if (!cached.isEmpty()) {
        history->appendItems(cached);
        notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoaded(history); });
    }
    const qint32 found = qint32(cached.size());
    if (found < WindowSize) {
        requestSlice(Slice::Around, history, start + found - 1, found - WindowSize);
    }
}

void HistoriesManager::requestSlice(Slice slice, History* history, qint32 offsetId, qint32 limit)
{
    auto request = QSharedPointer<tl::messages::TLPGetHistory>::create();
    request->peer = history->peer()->inputPeer();
    request->offsetId = offsetId;
    request->limit = limit;
    AsyncOp op =
        send(request,
             rpc::RpcCallbackEx<tl::messages::TLMessages>::create(
                 [this, slice, history](const tl::messages::TLMessages& answer) {
                     onSliceLoaded(slice, history, answer);
                 },
                 [this, slice, history](const Error& error) { onSliceFailed(slice, history, error); }),
             SliceOptions, 0);
    if (op.isNull()) {
        return;
    }
    requests(slice).insert(history, op);
    notify([history](HistoriesManagerSubscriber* s) { s->onLoadingChanged(history); });
}

void HistoriesManager::onSliceLoaded(Slice slice, History* history, const tl::messages::TLMessages& answer)
{
    const bool unreadBarWasLoaded = history->isUnreadBarLoaded();
    addMentionedPeers(model(), answer);
    if (slice == Slice::Older) {
        history->prependMessages(answer.messages);
        if (isComplete(answer)) {
            history->setOldestLoaded(true);
        }
        if (!unreadBarWasLoaded) {
            history->updateUnreadBar();
            if (history->isUnreadBarLoaded()) {
                notify([history](HistoriesManagerSubscriber* s) { s->onUnreadBarLoaded(history); });
            }
        }
    } else {
        history->appendMessages(answer.messages);
        if (isComplete(answer)) {
            history->setLoadState(1);
        }
    }
    requests(slice).remove(history);
    notify([history](HistoriesManagerSubscriber* s) { s->onLoadingChanged(history); });
    notify([history](HistoriesManagerSubscriber* s) { s->onHistoryLoaded(history); });
}

void HistoriesManager::onSliceFailed(Slice slice, History* history, const Error& error)
{
    AppLog::instance()->write(LogCategory, 3, true, 0, "TLPGetHistory", error.toString());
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
    auto request = QSharedPointer<tl::messages::TLPGetMessages>::create();
    request->peer = history->peer()->inputPeer();
    request->messages.append(messageId);
    send(request,
         rpc::RpcCallbackEx<tl::messages::TLMessages>::create(
             [this, history, messageId](const tl::messages::TLMessages& answer) {
                 m_messageBackoff.reset();
                 ContextModel* registry = model();
                 addMentionedPeers(registry, answer);
                 registry->addMessages(answer.messages, true);
                 registry->refreshLinkedMessages(MessageKey{history->peerId(), messageId});
             },
             [this, history, messageId](const Error& error) {
                 AppLog::instance()->write(LogCategory, 3, true, 0, "TLPGetMessages", error.toString());
                 if (error.isRetryable()) {
                     retryMessage(history, messageId, error);
                 }
             }),
         MessageOptions, 0);
}

void HistoriesManager::retryMessage(History* history, qint32 messageId, const Error& error)
{
    m_messageRetries.insert({history, messageId});
    const qint32 delay = m_messageBackoff.nextDelayMs(error);
    if (!m_messageRetry.isActive()) {
        m_messageRetry.start(delay);
    }
}

void HistoriesManager::retryMessages()
{
    const QSet<QPair<History*, qint32>> retries = std::exchange(m_messageRetries, {});
    for (const auto& [history, messageId] : retries) {
        loadMessage(history, messageId);
    }
}

bool HistoriesManager::isLoading(const History* history) const
{
    auto* key = const_cast<History*>(history);
    return m_olderRequests.contains(key) || m_newerRequests.contains(key) || m_aroundRequests.contains(key);
}

void HistoriesManager::onContextCleared()
{
    cancelAll();
    m_messageRetry.stop();
    m_messageRetries.clear();
    m_messageBackoff.reset();
    m_olderRequests.clear();
    m_newerRequests.clear();
    m_aroundRequests.clear();
}

void HistoriesManager::onHistoryCleared(History* history)
{
    cancelPending(m_olderRequests, history);
    cancelPending(m_newerRequests, history);
    cancelPending(m_aroundRequests, history);
    m_messageRetries.removeIf(
        [history](const QPair<History*, qint32>& retry) { return retry.first == history; });
}

} // namespace cvd::base
