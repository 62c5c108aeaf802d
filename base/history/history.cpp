/*
 * Keeps the state of one chat: the list of shown messages, the span of loaded ids, read marks,
 * unread count, local and cloud drafts, and shared media slots. A new message is registered with
 * the model, then passed to addNewItem, which lists it only while m_loadState is 1 but updates the
 * last message and the dialogs either way. Messages held back in the meantime are listed when
 * setLoadState switches to 1. Read marks feed updateUnreadCount, which also adjusts the dialog
 * list's counter. Changes go out through queued updates on the context, so most methods need one.
 */
#include "base/history/history.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/historiesmanager.h"
#include "base/history/historymessage.h"
#include "base/history/historyservicemessage.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/clock.h"
#include "tl/generated/tl.h"

#include <limits>

namespace cvd::base {

// The peer holds a link back to its history, set here and taken off in the destructor, so the peer
// has to outlive this object.
History::History(ContextModel* model, CVPeerData* peer)
    : CVModelObject(model)
    , m_peer(peer)
{
    m_peer->setHistory(this);
}

bool History::inPersistentContext() const
{
    const Context* owner = context();
    return owner != nullptr && !owner->isTemporary();
}

History::~History()
{
    m_peer->clearHistory();
}

PeerId History::peerId() const
{
    return m_peer->peerId();
}

void History::addToDialogs()
{
    if (m_inDialogs) {
        return;
    }
    m_inDialogs = true;
    context()->queuePeerUpdate(m_peer, PeerChange::ListedInDialogs | PeerChange::Messages);
}

// Stores both values as given: unlike updateUnreadCount, it neither adjusts the dialog list's
// counter nor queues an update.
void History::setTopMessage(qint32 id, qint32 unreadCount)
{
    m_topMessageId = id;
    m_unreadCount = unreadCount;
}

qint32 History::lastActivityTime() const
{
    return m_lastMessage != nullptr ? m_lastMessage->date() : m_topMessageDate;
}

// A cloud draft can lift the chat but never lower it: with the last activity at 100, a draft dated
// 150 gives 150 and one dated 80 leaves 100.
qint32 History::sortDate() const
{
    const qint32 activity = lastActivityTime();
    return m_cloudDraft != nullptr ? std::max(activity, m_cloudDraft->date()) : activity;
}

// The date only moves forward, and an equal or older one queues no update. Only clear() takes it
// back, by writing the field directly.
void History::setTopMessageDate(qint32 date)
{
    if (date <= m_topMessageDate) {
        return;
    }
    m_topMessageDate = date;
    context()->queuePeerUpdate(m_peer, PeerChange::Messages);
}

void History::setReadUntil(qint32 id)
{
    m_readUntil = std::max(m_readUntil, id);
    updateUnreadCount();
    queueUpdate(HistoryChange::ReadMarks);
}

// Every mark here only rises. m_readUntil may already be ahead of m_inboxReadMark, because
// setReadUntil raises the former alone: with m_readUntil at 60, an inbox mark of 50 still raises
// m_inboxReadMark but leaves the unread count as it is.
void History::markRead(qint32 id, bool inbox)
{
    if (inbox) {
        m_inboxReadMark = std::max(m_inboxReadMark, id);
        if (id > m_readUntil) {
            m_readUntil = id;
            updateUnreadCount();
        }
    } else {
        m_outboxReadMark = std::max(m_outboxReadMark, id);
    }
    if (id == m_topMessageId) {
        context()->queuePeerUpdate(m_peer, PeerChange::Messages);
    }
    queueUpdate(HistoryChange::ReadMarks);
}

// The count is a distance between ids, not a tally of messages: top id 120 read up to 115 gives 5.
// It is 0 when either id is unknown (-1), when there is no last message, or when the last message
// is the user's own.
void History::updateUnreadCount()
{
    qint32 count = 0;
    if (m_readUntil >= 0 && m_topMessageId >= 0 && m_lastMessage != nullptr && !m_lastMessage->isOut()) {
        count = std::max(m_topMessageId - m_readUntil, 0);
    }
    if (count == m_unreadCount) {
        return;
    }
    const int list = dialogsListIndex(m_peer);
    // The list's counter moves by this chat's difference, so m_unreadCount must still hold the old
    // value here: a counter of 30 with the chat going from 8 to 5 becomes 27.
    model()->setUnreadCounter(list, model()->unreadCounter(list) + count - m_unreadCount);
    m_unreadCount = count;
    context()->queuePeerUpdate(m_peer, PeerChange::Messages);
}

void History::updateTopMessage(HistoryMessage* message)
{
    message->updateSharedMedia();
    // Only a message placed in a block counts as loaded; one that is merely registered must not
    // stretch the span over ids that are not shown.
    if (!message->isLocal() && message->block() != nullptr) {
        widenLoadedIds(message);
    }
    if (message->isLocal() || message->id() < m_topMessageId) {
        return;
    }
    m_topMessageId = message->id();
    m_lastMessage = message;
    setTopMessageDate(message->date());
}

void History::clearUpTo(qint32 id)
{
    if (id == m_clearedUpToId) {
        return;
    }
    // clearAll also drops m_lastMessage, so the recount below yields 0 in this case.
    if (id >= m_topMessageId) {
        clearAll();
    }
    m_clearedUpToId = id;
    setScrollAnchor(nullptr, 0);
    // The map is sorted by id, so erasing from the front stops at the first id to keep: ids 5, 9
    // and 14 cleared up to 9 leave 14.
    for (QMap<qint32, qint32>& slot : m_mediaSlots) {
        // A copy held by a viewer keeps its ids.
        while (!slot.isEmpty() && slot.firstKey() <= id) {
            slot.erase(slot.begin());
        }
    }
    m_inboxReadMark = std::max(m_inboxReadMark, id);
    if (m_readUntil < id) {
        m_readUntil = id;
        updateUnreadCount();
    }
    queueUpdate(HistoryChange::ReadMarks);
    invalidateLayout();
    context()->queuePeerUpdate(m_peer, PeerChange::Messages);
}

// Does not itself touch the top id, the read marks, the drafts or the dialog listing, which
// clear() resets as well.
void History::clearAll()
{
    clearItems();
    context()->notifyHistoryCleared(this);
    for (QMap<qint32, qint32>& slot : m_mediaSlots) {
        slot = {};
    }
    m_mediaComplete.fill(false);
    m_lastMessage = nullptr;
}

void History::clear()
{
    // Taken out of the list at once, not one by one from its front.
    const QList<HistoryItem*> items = m_items;
    // The list and m_lastMessage let go of the messages before these are destroyed, so neither is
    // left pointing at a freed one.
    clearItems();
    m_lastMessage = nullptr;
    for (HistoryItem* item : items) {
        model()->destroyMessage(static_cast<HistoryMessage*>(item));
    }
    m_draft.reset();
    m_cloudDraft.reset();
    // Written directly, since setReadUntil, markRead and setTopMessageDate can only raise their
    // values.
    m_topMessageId = -1;
    m_readUntil = -1;
    m_inboxReadMark = -1;
    m_outboxReadMark = -1;
    m_clearedUpToId = -1;
    m_topMessageDate = 0;
    m_oldestLoadedId = -1;
    m_newestLoadedId = -1;
    m_loadState = 0;
    m_oldestLoaded = false;
    m_aroundId = NewestEnd;
    for (QMap<qint32, qint32>& slot : m_mediaSlots) {
        slot = {};
    }
    m_mediaComplete.fill(false);
    clearBlocks();
    m_userActions.clear();
    m_activityText.clear();
    m_inDialogs = false;
    // The dialog list's counter loses what this chat held.
    updateUnreadCount();
    context()->queuePeerUpdate(m_peer, PeerChange::ListedInDialogs | PeerChange::HistoryCleared |
                                           PeerChange::Messages);
    context()->notifyHistoryCleared(this);
}

void History::setLoadState(qint32 state)
{
    // Has to be set before the walk below, because addNewItem lists messages only in state 1.
    m_loadState = state;
    if (state != 1) {
        return;
    }
    // Restarting from the newest loaded id lets each message found below pass as the newest. With
    // 100 loaded and 101 and 102 registered but not 103, both are listed and the top id ends at
    // 102.
    m_topMessageId = m_newestLoadedId;
    const PeerId peer = peerId();
    // Listing a server message moves the newest id, so the walk goes on from there.
    while (m_newestLoadedId < std::numeric_limits<qint32>::max()) {
        HistoryMessage* next = model()->message(MessageKey{peer, m_newestLoadedId + 1});
        if (next == nullptr) {
            break;
        }
        addNewItem(next);
    }
    // Sent messages that addNewItem left unlisted in another state follow the server ones; the
    // block test keeps a listed one from being added twice.
    for (const SentMessage& record : model()->sentMessagesOf(peer)) {
        if (record.message->block() == nullptr) {
            addNewItem(record.message);
        }
    }
}

void History::setAroundId(qint32 id)
{
    // Items taken out of the list leave a span that no longer tells what is shown.
    const bool spanShown = m_items.isEmpty() == (m_oldestLoadedId == -1);
    // The same id is skipped only if list and span agree, both empty or both filled. An emptied
    // list with a span still at 40 to 80 is reset, so that the window can be loaded again.
    if (id == m_aroundId && spanShown) {
        return;
    }
    clearItems();
    m_oldestLoadedId = -1;
    m_newestLoadedId = -1;
    m_oldestLoaded = false;
    m_loadState = 0;
    m_aroundId = id;
}

void History::setDraft(std::unique_ptr<Draft> draft)
{
    m_draft = std::move(draft);
    queueUpdate(HistoryChange::Draft);
}

void History::setCloudDraft(std::unique_ptr<Draft> draft)
{
    m_cloudDraft = std::move(draft);
    queueUpdate(HistoryChange::CloudDraft);
}

// Without a cloud draft this is true even if a local draft exists; syncDraft therefore makes its
// own comparison.
bool History::isDraftSynced() const
{
    return m_cloudDraft == nullptr || m_cloudDraft->equals(m_draft.get());
}

void History::setDraftText(const QString& text)
{
    if (m_draft == nullptr) {
        if (!text.isEmpty()) {
            setDraft(std::make_unique<Draft>(Draft::Message, text, Clock::instance().serverNow()));
        }
        return;
    }
    // Emptying the text removes only a plain message draft; a draft of another kind stays, with
    // empty text.
    if (text.isEmpty() && m_draft->kind() == Draft::Message) {
        setDraft(nullptr);
        return;
    }
    if (m_draft->setText(text)) {
        queueUpdate(HistoryChange::Draft);
    }
}

void History::restoreCloudDraft()
{
    // The clone keeps later edits of the local draft from changing the cloud one it is compared
    // with.
    setDraft(m_cloudDraft != nullptr ? m_cloudDraft->clone() : nullptr);
}

// Saves when just one of the drafts exists, which also covers a local draft that was removed, or
// when they differ and the local one is not older. Local 200 against cloud 150 is saved; local 100
// against cloud 150 is not.
void History::syncDraft()
{
    const bool one = (m_draft == nullptr) != (m_cloudDraft == nullptr);
    const bool newer = m_draft != nullptr && m_cloudDraft != nullptr &&
                       m_draft->date() >= m_cloudDraft->date() && !m_draft->equals(m_cloudDraft.get());
    if (one || newer) {
        context()->historiesManager()->saveDraft(this);
    }
}

bool History::needsContactPanel() const
{
    const auto* user = m_peer->isUser() ? static_cast<const CVUser*>(m_peer) : nullptr;
    return m_inDialogs && user != nullptr && !user->isBot() && !user->isContact() && !user->hasConversation();
}

void History::removeItem(HistoryItem* item)
{
    const qint32 index = indexOf(item);
    if (index < 0) {
        return;
    }
    // Called while the item is still in the list, so the listener can still find its place.
    if (m_itemLeft) {
        m_itemLeft(item);
    }
    m_items.removeAt(index);
    m_listed.remove(item->serial());
    removeFromBlock(item);
    m_changedItems.remove(item);
    m_relayoutItems.remove(item);
    if (m_unreadBarItem == item) {
        m_unreadBarItem = nullptr;
    }
    // The item is already out of m_items, so the search cannot pick it again.
    if (m_lastMessage == item) {
        findLastMessage();
    }
    m_layoutInvalid = true;
    ++m_itemsVersion;
}

// A local message wins over any server one, and the later of two local ones wins; among server
// messages the highest id does. For 10, 12, local A, 11, local B the result is B. An empty list
// gives null.
void History::findLastMessage()
{
    m_lastMessage = nullptr;
    for (HistoryItem* item : std::as_const(m_items)) {
        auto* message = static_cast<HistoryMessage*>(item);
        if (m_lastMessage == nullptr || message->isLocal() ||
            (!m_lastMessage->isLocal() && message->id() >= m_lastMessage->id())) {
            m_lastMessage = message;
        }
    }
}

void History::updateUnreadBar()
{
    m_unreadBarItem = nullptr;
    for (HistoryItem* item : std::as_const(m_items)) {
        const auto* message = static_cast<HistoryMessage*>(item);
        if (!message->isOut() && !message->isRead() && !message->isDeleted()) {
            m_unreadBarItem = item;
            return;
        }
    }
}

HistoryMessage* History::addMessage(const tl::Ptr<tl::TLMessage>& object, bool detached)
{
    if (object.isNull()) {
        return nullptr;
    }
    // A message already registered is returned as it is, so a repeated delivery creates no second
    // object for the same key.
    if (HistoryMessage* known = model()->message(MessageKey{peerId(), object->id.value})) {
        // The chat's newest message registered alone before (a draft's reply or edit target)
        // becomes its last message when it arrives as one of the chat's.
        if (!detached && m_lastMessage == nullptr && known->id() == m_topMessageId) {
            addNewItem(known);
            known->resolveReply(true);
        }
        return known;
    }
    HistoryMessage* message = nullptr;
    if (auto* service = object->asMessageService()) {
        message = new HistoryServiceMessage(this, *service);
    } else {
        message = new HistoryMessage(this, *object);
    }
    model()->registerMessage(message);
    message->updateSharedMedia();
    // The first message the account writes to a user makes the user one it has a chat with.
    if (message->isOut() && !m_inDialogs) {
        if (CVUser* user = m_peer->asUser()) {
            user->setHasConversation(true);
        }
    }
    // Listing follows the conversation check above, because addNewItem sets m_inDialogs and would
    // make that check fail. A detached message stays in the registry only.
    if (!detached) {
        addNewItem(message);
        message->resolveReply(true);
    }
    return message;
}

HistoryMessage* History::createForwardCopy(qint32 localId, anonymous::CVAnonymousUser* sender,
                                           const HistoryMessage* source)
{
    auto* copy = new HistoryMessage(this, localId);
    CVUser* self = model()->selfUser();
    copy->setSender(sender != nullptr ? static_cast<CVSender*>(sender)
                                      : (self != nullptr ? self->asSender() : nullptr));
    copy->setOut(true);
    copy->setUnread(true);
    copy->setText(source->text());
    copy->setHasMedia(source->hasMedia());
    copy->setDate(Clock::instance().serverNow());
    // Until it is registered the copy belongs to this method, so a refused registration deletes it
    // and the caller gets null.
    if (!model()->registerMessage(copy)) {
        delete copy;
        return nullptr;
    }
    copy->setMedia(source->media());
    addNewItem(copy);
    return copy;
}

void History::addNewItem(HistoryMessage* message)
{
    // Away from the newest part the list shows an older window: what arrives waits in the
    // registry, and the loaded span keeps the ids between the window and it unloaded.
    if (m_loadState == 1) {
        appendItem(message);
        if (!message->isLocal()) {
            widenLoadedIds(message);
        }
        queueUpdate(HistoryChange::Layout);
    }
    // A chat that gets a message is listed among the dialogs.
    if (!m_inDialogs) {
        m_inDialogs = true;
        context()->queuePeerUpdate(m_peer, PeerChange::ListedInDialogs | PeerChange::Messages);
    }
    // A local message is always the newest one; server ids widen the known range.
    if (message->isLocal() || message->id() >= m_topMessageId) {
        m_lastMessage = message;
        // Local ids stay out of m_topMessageId, which the unread count and clearUpTo compare with
        // server ids.
        if (!message->isLocal()) {
            m_topMessageId = message->id();
        }
        setTopMessageDate(message->date());
    }
    if (!message->isOut() && !message->isRead()) {
        queueUpdate(HistoryChange::UnreadAdded);
    }
    context()->queuePeerUpdate(m_peer, PeerChange::Messages);
}

void History::widenLoadedIds(const HistoryMessage* message)
{
    const qint32 id = message->id();
    // -1 stands for nothing loaded; without this case the minimum would stay at -1. After that, 85
    // turns a span of 40 to 80 into 40 to 85, and 60 changes nothing.
    if (m_oldestLoadedId == -1 || m_newestLoadedId == -1) {
        m_oldestLoadedId = id;
        m_newestLoadedId = id;
        return;
    }
    m_oldestLoadedId = std::min(m_oldestLoadedId, id);
    m_newestLoadedId = std::max(m_newestLoadedId, id);
}

void History::onItemChanged(HistoryItem* item, bool relayout)
{
    // Both sets hold bare pointers, which removeItem takes out when the item leaves the list.
    m_changedItems.insert(item);
    if (relayout) {
        m_relayoutItems.insert(item);
        m_layoutInvalid = true;
    }
    queueUpdate(relayout ? HistoryChange::Layout : HistoryChange::Repaint);
}

void History::queueUpdate(quint32 flags)
{
    context()->queueHistoryUpdate(this, flags);
}

} // namespace cvd::base
