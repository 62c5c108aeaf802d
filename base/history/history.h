#pragma once

#include "base/history/historyblock.h"
#include "base/history/sharedmediatype.h"
#include "base/objects/cvmodelobject.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/peerid.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSharedPointer>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tl {
class TLMessage;
class TLMessageAction;
class TLSenderId;
class TL_messageActionCallCancel;
class TL_messageActionConferenceCallCreated;
} // namespace tl

namespace cvd::base {

class CVPeerData;
class CVUser;
class Draft;
class HistoryItem;
class HistoryMessage;

namespace anonymous {
class CVAnonymousUser;
}

// What changed in a history; the context ORs them per history and tells its listeners once per turn.
namespace HistoryChange {
inline constexpr quint32 Height = 0x1;
inline constexpr quint32 Layout = 0x2;
inline constexpr quint32 Repaint = 0x4;
inline constexpr quint32 UnreadAdded = 0x8;
inline constexpr quint32 ReadMarks = 0x14;
inline constexpr quint32 Draft = 0x20;
inline constexpr quint32 CloudDraft = 0x40;
} // namespace HistoryChange

// The client's picture of one chat: its items in the order they were added, held in blocks, its
// newest message, its read marks and its place among the dialogs. Made and owned by the registry,
// one per peer; the registry owns the items as well.
class History : public CVModelObject
{
public:
    History(ContextModel* model, CVPeerData* peer);
    virtual ~History();

    History(const History&) = delete;
    History& operator=(const History&) = delete;

    CVPeerData* peer() const { return m_peer; }
    PeerId peerId() const;

    qint32 dialogsIndex() const { return m_dialogsIndex; }
    void setDialogsIndex(qint32 index) { m_dialogsIndex = index; }
    bool isInDialogs() const { return m_inDialogs; }
    // The chat belongs to an organization the account is a member of, not to a guest's context.
    bool inPersistentContext() const;
    // Lists the chat among the dialogs, once.
    void addToDialogs();

    const QList<HistoryItem*>& items() const { return m_items; }
    // The item's place in items(), -1 for an item this history does not list; no pass over the list.
    qint32 indexOf(const HistoryItem* item) const;
    // The listed item with the serial, null for none.
    HistoryItem* listedItem(quint64 serial) const { return m_listed.value(serial); }
    bool isEmpty() const { return m_items.isEmpty(); }
    HistoryMessage* lastMessage() const { return m_lastMessage; }
    qint32 topMessageId() const { return m_topMessageId; }
    // The newest message's id, 0 while none is known.
    qint32 lastMessageId() const { return qMax(0, m_topMessageId); }
    qint32 unreadCount() const { return m_unreadCount; }
    // The newest message id and the unread count the dialog list reports.
    void setTopMessage(qint32 id, qint32 unreadCount);
    qint32 topMessageDate() const { return m_topMessageDate; }
    // The date of the last message in seconds, else the stored date of the newest one.
    qint32 lastActivityTime() const;
    // The key chat lists sort by: the last activity, or the saved draft's date when that is later.
    qint32 sortDate() const;
    // Kept only when newer than the stored date.
    void setTopMessageDate(qint32 date);
    qint32 inboxReadMark() const { return m_inboxReadMark; }
    // The base of the unread count; -1 while unknown.
    qint32 readUntil() const { return m_readUntil; }
    // Raises the local read mark; the unread count follows.
    void setReadUntil(qint32 id);
    // The first local read mark of a chat whose mark was unknown; nothing is recounted.
    void initReadUntil(qint32 id) { m_readUntil = id; }
    // The read marks the server reported: inbox the account's reading, outbox the other side's.
    qint32 serverReadUntil(bool inbox) const { return inbox ? m_inboxReadMark : m_outboxReadMark; }
    void markRead(qint32 id, bool inbox);
    // The newest id minus the local read mark when the newest message is incoming; the dialog
    // list's counter moves by the change.
    void updateUnreadCount();
    // A message that got its server id widens the id range and is the newest when it is.
    void updateTopMessage(HistoryMessage* message);
    // The id up to which the server deleted the chat's messages; -1 for none.
    qint32 clearedUpToId() const { return m_clearedUpToId; }
    // The server deleted the messages up to the id: they stay listed but hidden and leave the media
    // slots, the read marks rise to it; up to the newest message the list is emptied.
    void clearUpTo(qint32 id);
    // Every item, both drafts and the activities go; the ids are unknown again, the unread count is
    // 0 and the chat leaves the dialogs.
    void clear();

    // The server ids the item list spans; -1 while it holds none.
    qint32 oldestLoadedId() const { return m_oldestLoadedId; }
    qint32 newestLoadedId() const { return m_newestLoadedId; }
    // 1 when the newest part of the chat is loaded, else 0. Setting 1 makes the newest listed id
    // the top one and lists the registered messages that follow it, then the peer's unconfirmed
    // sent messages.
    qint32 loadState() const { return m_loadState; }
    void setLoadState(qint32 state);
    bool isOldestLoaded() const { return m_oldestLoaded; }
    void setOldestLoaded(bool loaded) { m_oldestLoaded = loaded; }
    // The message the loaded part is anchored to; NewestEnd for the newest end of the chat.
    static constexpr qint32 NewestEnd = std::numeric_limits<qint32>::max();
    qint32 aroundId() const { return m_aroundId; }
    // A fresh window around the message: the list is emptied and nothing counts as loaded. Nothing
    // changes for the anchor in place over a list that shows its window.
    void setAroundId(qint32 id);
    // The registered message of this chat with the id; null when the registry holds none.
    HistoryMessage* cachedMessage(qint32 id) const;
    // Slices given newest first, placed oldest first below or above every listed item. Listed
    // items are skipped; hidden ones are not listed but widen the loaded ids.
    void appendItems(const QList<HistoryMessage*>& newestFirst);
    void prependItems(const QList<HistoryMessage*>& newestFirst);
    // The same for schema messages, which are registered first.
    void appendMessages(const QList<tl::Ptr<tl::TLMessage>>& newestFirst);
    void prependMessages(const QList<tl::Ptr<tl::TLMessage>>& newestFirst);
    // Takes every item out of the list; the registry keeps the messages and the ids stay.
    void clearItems();
    // The first unread message lies in the loaded part, or nothing older needs loading to find it.
    bool isUnreadBarLoaded() const;
    // The ids of the messages with media of the kind, sorted; a viewer may keep a copy while the
    // history changes its own.
    const QMap<qint32, qint32>& mediaSlot(SharedMediaType type) const
    {
        return m_mediaSlots[std::size_t(type)];
    }
    void addToMediaSlot(SharedMediaType type, qint32 id);
    void removeFromMediaSlots(qint32 id);
    // -1 when the slot is empty.
    qint32 oldestMediaId(SharedMediaType type) const;
    qint32 newestMediaId(SharedMediaType type) const;
    // The id after (before) the given one in the slot, -1 at the end; the newest id for an id the
    // slot does not hold.
    qint32 nextMediaId(SharedMediaType type, qint32 id) const;
    qint32 previousMediaId(SharedMediaType type, qint32 id) const;
    qint64 mediaCount(SharedMediaType type) const { return mediaSlot(type).size(); }
    // The server holds no older media of the kind.
    bool isMediaComplete(SharedMediaType type) const { return m_mediaComplete[std::size_t(type)]; }
    void setMediaComplete(SharedMediaType type, bool complete)
    {
        m_mediaComplete[std::size_t(type)] = complete;
    }

    const Draft* draft() const { return m_draft.get(); }
    void setDraft(std::unique_ptr<Draft> draft);
    const Draft* cloudDraft() const { return m_cloudDraft.get(); }
    void setCloudDraft(std::unique_ptr<Draft> draft);
    // The local draft is the cloud one, or there is no cloud draft.
    bool isDraftSynced() const;
    // The composer's text as the local draft: a plain draft is made, changed or, when the text is
    // empty, removed; another kind keeps its target and takes the text.
    void setDraftText(const QString& text);
    // The local draft becomes a copy of the cloud one, or none.
    void restoreCloudDraft();
    // Saves the local draft on the server when it differs from the cloud one and is not older.
    void syncDraft();
    // A listed chat with a user who is neither a bot nor a contact nor known from a conversation.
    bool needsContactPanel() const;
    HistoryItem* unreadBarItem() const { return m_unreadBarItem; }
    // Puts the unread bar above the first unread incoming message, or removes it.
    void updateUnreadBar();

    // Builds and registers the message of a schema object and, unless detached, appends it; a
    // message that is registered already is answered as it is. Only a history that holds its
    // newest part lists an arriving message; otherwise the message moves the newest id and the
    // last message but not the loaded span, and is listed once the newest part is loaded. An
    // appended message lists the chat among the dialogs and moves its last activity.
    HistoryMessage* addMessage(const tl::Ptr<tl::TLMessage>& message, bool detached);
    // A local outgoing, unread copy of the source showing its text and media, sent by the own
    // user or by the given anonymous user.
    HistoryMessage* createForwardCopy(qint32 localId, anonymous::CVAnonymousUser* sender,
                                      const HistoryMessage* source);

    // The listed items in blocks, oldest first: a slice makes a block of its own, single new
    // messages fill the last block up to BlockCapacity. items() lists the same items in one run.
    static constexpr qint32 BlockCapacity = 50;
    const std::vector<std::unique_ptr<HistoryBlock>>& blocks() const { return m_blocks; }
    // How the items are measured for a chat view's width, and the space above the first and below
    // the last block; without a measure every item keeps the height it was last given.
    void setItemHeight(HistoryBlock::ItemHeight itemHeight, qint32 padding);
    // Told of each item as it leaves the list, while it still exists.
    using ItemLeft = std::function<void(const HistoryItem* item)>;
    void setItemLeft(ItemLeft itemLeft) { m_itemLeft = std::move(itemLeft); }
    // Lays the blocks out for the width unless the layout for it is valid; the total height.
    qint32 resizeGetHeight(qint32 width);
    // Makes the layout valid for the width at once: each row of a block never laid out takes
    // rowHeight, the other blocks keep the heights they had; the total height.
    qint32 estimateGetHeight(qint32 width, qint32 rowHeight);
    // Takes the width without laying anything out: each block keeps its height until it is laid out
    // again at the width; the layout stays as valid as it was.
    void setLayoutWidth(qint32 width) { m_layoutWidth = width; }
    qint32 layoutWidth() const { return m_layoutWidth; }
    qint32 layoutHeight() const { return m_layoutHeight; }
    // The blocks' tops and the height from the blocks' heights, nothing laid out again.
    void recountPositions();
    // An item asked to be redrawn; with relayout its block is laid out again at the last width and
    // the following blocks move by the change.
    void updateItem(HistoryItem* item, bool relayout);
    void invalidateLayout();
    // The item whose band holds y, the first one inside the top padding; null outside the height.
    HistoryItem* itemAt(qint32 y) const;
    // The item at the view's top and how far into it the view starts; null at the very bottom.
    HistoryItem* scrollAnchor() const { return m_scrollAnchor; }
    qint32 scrollAnchorOffset() const { return m_scrollAnchorOffset; }
    void setScrollAnchor(HistoryItem* item, qint32 offset);
    // The view's top moved to y: the anchor becomes the item there.
    void updateScrollAnchor(qint32 y);

    enum ItemSearchFunctorResult
    {
        Found = 0,
        Continue = 1,
        Stop = 2,
    };
    using ItemSearchFunctor = std::function<ItemSearchFunctorResult(const HistoryItem*)>;
    // Walks back from the last item lying wholly above y.
    HistoryItem* findItemAbove(qint32 y, const ItemSearchFunctor& search) const;
    // Walks back from the newest item.
    HistoryItem* findItemFromBottom(const ItemSearchFunctor& search) const;
    // The newest (oldest) listed item that is not hidden.
    HistoryItem* lastVisibleItem() const;
    HistoryItem* firstVisibleItem() const;
    // The last message or service message wholly above y.
    HistoryItem* messageAbove(qint32 y) const;
    // The newest message the user may still edit, searched back to the edit window's start.
    HistoryItem* findLastEditableMessage() const;

    // An item asked to be redrawn; with relayout the layout is invalidated as well.
    void onItemChanged(HistoryItem* item, bool relayout);
    // The items waiting to be redrawn, handed to the view once; among them, those that asked for a
    // relayout, whose content changed.
    QSet<HistoryItem*> takeChangedItems() { return std::exchange(m_changedItems, {}); }
    QSet<HistoryItem*> takeRelayoutItems() { return std::exchange(m_relayoutItems, {}); }
    bool isLayoutInvalid() const { return m_layoutInvalid; }
    // Changes whenever items join or leave the list.
    quint64 itemsVersion() const { return m_itemsVersion; }

    // Takes a message out of the item list without deleting it.
    void removeItem(HistoryItem* item);

    // Another user's activity replaces that user's last one (type 0 removes it); the own user's
    // goes to the server, uploads at most once per half typing expiry.
    void setUserAction(CVUser* user, const CVUserAction& action);
    // Drops the activities expired at the server time now and rebuilds the text; true when the
    // text changed.
    bool updateActivityText(qint32 now);
    bool hasUserActions() const { return !m_userActions.isEmpty(); }
    const QString& activityText() const { return m_activityText; }
    // The activity text with the typing dots of the moment.
    QString activityTextAnimated() const;

    // The line a service message of the sender at the date shows for its action; the names and
    // titles it embeds can start no inline command.
    QString serviceText(const tl::TLMessageAction& action, const tl::Ptr<tl::TLSenderId>& from, qint32 date);
    // The users' (anonymous users') names joined with ", ", "Unknown" for those not known.
    QString userNames(const QList<qint64>& ids) const;
    QString anonymousUserNames(const QList<qint64>& ids) const;

private:
    // A new message at the bottom, listed only in load state 1.
    void addNewItem(HistoryMessage* message);
    // Lists the item in the last block, or in a new one when that is full; a valid layout stays
    // valid, the item and the one before it measured.
    void appendItem(HistoryItem* item);
    // The blocks' first indexes and places, from the first one a change left stale.
    void countBlocks() const;
    // The block's place among blocks().
    qint32 blockIndex(const HistoryBlock* block) const;
    void staleBlocksFrom(qint32 position) { m_countedBlocks = std::min(m_countedBlocks, position); }
    // Lists a slice as a block of its own above or below the others.
    void addBlock(const QList<HistoryItem*>& items, bool atTop);
    void removeFromBlock(HistoryItem* item);
    void clearBlocks();
    void placeSlice(const QList<HistoryMessage*>& newestFirst, bool atTop);
    QList<HistoryMessage*> registerSlice(const QList<tl::Ptr<tl::TLMessage>>& newestFirst);
    // A message of a slice becomes the last one when it is the newest known.
    void takeAsNewest(HistoryMessage* message);
    // A listed server message widens the span of loaded ids.
    void widenLoadedIds(const HistoryMessage* message);
    // The newest remaining message after removals.
    void findLastMessage();
    // Takes every item out of the list and empties the media slots; the registry keeps the
    // messages and the ids stay.
    void clearAll();
    void queueUpdate(quint32 flags);
    QString buildActivityText() const;
    QString callCancelText(const tl::TL_messageActionCallCancel& action, bool bySelf) const;
    QString creatorName(const tl::TL_messageActionConferenceCallCreated& action) const;

    CVPeerData* m_peer;
    qint32 m_dialogsIndex = -1;
    bool m_inDialogs = false;
    qint32 m_topMessageId = -1;
    qint32 m_unreadCount = 0;
    qint32 m_topMessageDate = 0;
    qint32 m_inboxReadMark = -1;
    qint32 m_outboxReadMark = -1;
    qint32 m_readUntil = -1;
    qint32 m_clearedUpToId = -1;
    qint32 m_oldestLoadedId = -1;
    qint32 m_newestLoadedId = -1;
    qint32 m_loadState = 0;
    bool m_oldestLoaded = false;
    qint32 m_aroundId = NewestEnd;
    std::array<QMap<qint32, qint32>, SharedMediaTypeCount> m_mediaSlots;
    std::array<bool, SharedMediaTypeCount> m_mediaComplete{};
    std::unique_ptr<Draft> m_draft;
    std::unique_ptr<Draft> m_cloudDraft;
    HistoryMessage* m_lastMessage = nullptr;
    HistoryItem* m_unreadBarItem = nullptr;
    QList<HistoryItem*> m_items;
    QHash<quint64, HistoryItem*> m_listed;
    std::vector<std::unique_ptr<HistoryBlock>> m_blocks;
    // The blocks before this one know their first index and place.
    mutable qint32 m_countedBlocks = 0;
    HistoryBlock::ItemHeight m_itemHeight;
    ItemLeft m_itemLeft;
    qint32 m_padding = 0;
    qint32 m_layoutWidth = 0;
    qint32 m_layoutHeight = 0;
    HistoryItem* m_scrollAnchor = nullptr;
    qint32 m_scrollAnchorOffset = 0;
    QSet<HistoryItem*> m_changedItems;
    QSet<HistoryItem*> m_relayoutItems;
    bool m_layoutInvalid = false;
    quint64 m_itemsVersion = 0;
    QMap<CVUser*, CVUserAction> m_userActions;
    QString m_activityText;
    // When the own user's last activity went to the server.
    std::optional<qint32> m_ownActionTime;
};

} // namespace cvd::base
