/*
 * Puts runs of messages into a chat's history and keeps its newest message in step. Server objects
 * first pass through registerSlice, which turns them into messages; these, like ready-made ones,
 * go to placeSlice, which adds them as one block at the top or the bottom. Callers list messages
 * newest first, while a block is built oldest first.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/peerchangeflags.h"
#include "tl/generated/tl.h"

namespace cvd::base {

HistoryMessage* History::cachedMessage(qint32 id) const
{
    return model()->message(MessageKey{peerId(), id});
}

void History::appendItems(const QList<HistoryMessage*>& newestFirst)
{
    placeSlice(newestFirst, false);
}

void History::prependItems(const QList<HistoryMessage*>& newestFirst)
{
    placeSlice(newestFirst, true);
}

void History::appendMessages(const QList<tl::Ptr<tl::TLMessage>>& newestFirst)
{
    placeSlice(registerSlice(newestFirst), false);
}

void History::prependMessages(const QList<tl::Ptr<tl::TLMessage>>& newestFirst)
{
    placeSlice(registerSlice(newestFirst), true);
}

// Objects for which addMessage gives null are left out, so the result may be shorter than the
// input.
QList<HistoryMessage*> History::registerSlice(const QList<tl::Ptr<tl::TLMessage>>& newestFirst)
{
    QList<HistoryMessage*> messages;
    messages.reserve(newestFirst.size());
    for (const tl::Ptr<tl::TLMessage>& object : newestFirst) {
        if (HistoryMessage* message = addMessage(object, true)) {
            messages.append(message);
        }
    }
    // A reply may quote an older message of the same slice: it is asked for only when missing.
    for (HistoryMessage* message : std::as_const(messages)) {
        message->resolveReply(true);
    }
    return messages;
}

void History::placeSlice(const QList<HistoryMessage*>& newestFirst, bool atTop)
{
    QList<HistoryItem*> block;
    block.reserve(newestFirst.size());
    // Input 9, 8, 7 is walked as 7, 8, 9, so takeAsNewest meets rising ids and ends on 9.
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it) {
        HistoryMessage* message = *it;
        if (message == nullptr || message->block() != nullptr || block.contains(message)) {
            continue;
        }
        // A hidden message gets no place in the block but still widens the loaded range and can
        // become the last message, even when the block stays empty.
        if (!message->isHidden()) {
            block.append(message);
        }
        if (!message->isLocal()) {
            widenLoadedIds(message);
        }
        takeAsNewest(message);
    }
    if (block.isEmpty()) {
        return;
    }
    addBlock(block, atTop);
    if (!atTop) {
        context()->queuePeerUpdate(m_peer, PeerChange::Messages);
    }
    queueUpdate(HistoryChange::Height | HistoryChange::Layout);
}

// With top id 10, message 9 is turned away and 12 is taken. A local message skips both tests, and
// a server message does not displace a local last one.
void History::takeAsNewest(HistoryMessage* message)
{
    // Away from the newest part the top id may be unknown: the last message then decides.
    if (!message->isLocal() &&
        (message->id() < m_topMessageId ||
         (m_lastMessage != nullptr && (m_lastMessage->isLocal() || m_lastMessage->id() > message->id())))) {
        return;
    }
    // Only the newest part of the chat tells which message is the chat's newest.
    if (!message->isLocal() && m_loadState == 1) {
        m_topMessageId = message->id();
    }
    m_lastMessage = message;
    setTopMessageDate(message->date());
}

void History::clearItems()
{
    // The callback runs while the lists are still filled.
    if (m_itemLeft) {
        for (const HistoryItem* item : std::as_const(m_items)) {
            m_itemLeft(item);
        }
    }
    m_items.clear();
    m_listed.clear();
    clearBlocks();
    m_changedItems.clear();
    m_relayoutItems.clear();
    m_unreadBarItem = nullptr;
    m_layoutInvalid = true;
    ++m_itemsVersion;
    queueUpdate(HistoryChange::Layout);
}

bool History::isUnreadBarLoaded() const
{
    if (m_oldestLoaded || m_inboxReadMark == -1) {
        return true;
    }
    // With the read mark at 100, an oldest loaded id of 80 reaches it and 120 does not.
    return m_oldestLoadedId != -1 && m_oldestLoadedId <= m_inboxReadMark;
}

} // namespace cvd::base
