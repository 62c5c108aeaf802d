/*
 * Keeps a history's items in a chain of blocks and maps between items and vertical positions.
 * Positions have two levels: an item's top is relative to its block, and a block's top to the
 * history, so a height change inside one block only shifts the tops of the blocks below. Item
 * heights come from the measure given to setItemHeight, and m_layoutInvalid marks positions that
 * wait for resizeGetHeight or estimateGetHeight. Block indexes are counted lazily, up to
 * m_countedBlocks. The searches at the end walk the same blocks, or the flat list m_items, usually
 * from the newest item back.
 */
#include "base/context/context.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"

namespace cvd::base {

// Adds one item at the bottom, opening a new block once the last holds BlockCapacity items. While
// the layout is valid and a measure is set, only the new item and its predecessor are measured,
// and the totals are corrected by the differences.
void History::appendItem(HistoryItem* item)
{
    HistoryBlock* last = m_blocks.empty() ? nullptr : m_blocks.back().get();
    const bool fresh = last == nullptr || last->count() >= BlockCapacity;
    if (fresh) {
        auto block = std::make_unique<HistoryBlock>();
        block->m_previous = last;
        block->m_y = last != nullptr ? last->y() + last->height() : m_padding;
        if (last != nullptr) {
            last->m_next = block.get();
        }
        m_blocks.push_back(std::move(block));
        staleBlocksFrom(qint32(m_blocks.size()) - 1);
    }
    HistoryBlock* block = m_blocks.back().get();
    m_items.append(item);
    m_listed.insert(item->serial(), item);
    item->m_listedIn = ++m_itemsVersion;
    const qint32 index = block->appendItem(item);
    if (m_layoutInvalid) {
        return;
    }
    if (!m_itemHeight) {
        // Without a measure a new block waits for the next layout.
        if (fresh) {
            invalidateLayout();
        }
        return;
    }
    // The item goes below its predecessor, in this block or the one before, whose height may
    // change with a follower; a new block is laid out with its first item, nothing else is.
    HistoryItem* previous = item->previousItem();
    // If the predecessor shrinks from 30 to 24 because it now has a follower, grown is -6: its
    // block and the whole layout lose 6, and a new block below moves up by 6. Within the same
    // block no top needs moving, since the new item is placed afterwards.
    if (previous != nullptr) {
        HistoryBlock* above = previous->block();
        // In an evenly placed block height() reads the shared row height and place() would have no
        // effect, so each item first gets a place of its own.
        above->placeItems();
        const qint32 before = previous->height();
        previous->place(previous->y(), m_itemHeight(previous, m_layoutWidth));
        const qint32 grown = previous->height() - before;
        above->m_height += grown;
        m_layoutHeight += grown;
        if (above != block) {
            block->m_y += grown;
        }
    }
    const HistoryItem* above = block->item(index - 1);
    item->place(above != nullptr ? above->y() + above->height() : 0, m_itemHeight(item, m_layoutWidth));
    block->m_height += item->height();
    m_layoutHeight += item->height();
    queueUpdate(HistoryChange::Height);
}

// Puts all the items into a single block, whatever BlockCapacity says, and leaves measuring to the
// next layout. They share one items version, while appendItem makes a new version for each item.
void History::addBlock(const QList<HistoryItem*>& items, bool atTop)
{
    auto block = std::make_unique<HistoryBlock>();
    for (HistoryItem* item : items) {
        block->appendItem(item);
    }
    if (atTop) {
        HistoryBlock* first = m_blocks.empty() ? nullptr : m_blocks.front().get();
        block->m_next = first;
        if (first != nullptr) {
            // The links are set before the move, which leaves the local pointer null.
            first->m_previous = block.get();
        }
        m_blocks.insert(m_blocks.begin(), std::move(block));
        m_items = items + m_items;
        staleBlocksFrom(0);
    } else {
        HistoryBlock* last = m_blocks.empty() ? nullptr : m_blocks.back().get();
        block->m_previous = last;
        if (last != nullptr) {
            last->m_next = block.get();
        }
        m_blocks.push_back(std::move(block));
        m_items.append(items);
        staleBlocksFrom(qint32(m_blocks.size()) - 1);
    }
    ++m_itemsVersion;
    for (HistoryItem* item : items) {
        m_listed.insert(item->serial(), item);
        item->m_listedIn = m_itemsVersion;
    }
    invalidateLayout();
}

// Takes the item out of its block and drops a block that becomes empty. The flat list, the serial
// map and the layout height are not touched here.
void History::removeFromBlock(HistoryItem* item)
{
    HistoryBlock* block = item->block();
    if (block == nullptr) {
        return;
    }
    // An anchor without a block would give updateScrollAnchor no place to start from.
    if (m_scrollAnchor == item) {
        m_scrollAnchor = nullptr;
        m_scrollAnchorOffset = 0;
    }
    // The position is read while the item is still counted; the erase below needs it.
    const qint32 position = blockIndex(block);
    block->removeItem(item);
    // The blocks below start an item earlier, or a place earlier once this one is gone.
    staleBlocksFrom(position + 1);
    if (!block->isEmpty()) {
        return;
    }
    // The next block takes over this position, so counting has to restart here and not one
    // further. The neighbours are joined before the erase, which destroys the block.
    staleBlocksFrom(position);
    if (block->m_previous != nullptr) {
        block->m_previous->m_next = block->m_next;
    }
    if (block->m_next != nullptr) {
        block->m_next->m_previous = block->m_previous;
    }
    m_blocks.erase(m_blocks.begin() + position);
}

// Brings m_first and m_position up to date for the blocks from m_countedBlocks on; those before it
// are still right. With three of five blocks counted, the third starting at 40 with 20 items, the
// fourth starts at 60.
void History::countBlocks() const
{
    const auto count = qint32(m_blocks.size());
    if (m_countedBlocks >= count) {
        return;
    }
    qint32 first = 0;
    if (m_countedBlocks > 0) {
        const HistoryBlock& counted = *m_blocks[std::size_t(m_countedBlocks - 1)];
        first = counted.m_first + counted.count();
    }
    for (qint32 position = m_countedBlocks; position < count; ++position) {
        HistoryBlock& block = *m_blocks[std::size_t(position)];
        block.m_first = first;
        block.m_position = position;
        first += block.count();
    }
    m_countedBlocks = count;
}

// Costs no search through m_items: the fifth item of a block that starts at 60 has index 64. An
// item that is null, not listed or of another history gives -1.
qint32 History::indexOf(const HistoryItem* item) const
{
    if (item == nullptr || item->block() == nullptr || item->history() != this) {
        return -1;
    }
    countBlocks();
    return item->block()->m_first + item->indexInBlock();
}

qint32 History::blockIndex(const HistoryBlock* block) const
{
    countBlocks();
    return block->m_position;
}

void History::clearBlocks()
{
    // The items outlive the blocks, so they have to leave before the blocks are destroyed, or
    // block() would point to freed memory.
    for (const std::unique_ptr<HistoryBlock>& block : m_blocks) {
        block->removeAll();
    }
    m_blocks.clear();
    m_countedBlocks = 0;
    m_scrollAnchor = nullptr;
    m_scrollAnchorOffset = 0;
    m_layoutWidth = 0;
    m_layoutHeight = 0;
    m_layoutInvalid = true;
}

void History::setItemHeight(HistoryBlock::ItemHeight itemHeight, qint32 padding)
{
    m_itemHeight = std::move(itemHeight);
    m_padding = padding;
    invalidateLayout();
}

// Measures everything again unless the width is the same and the layout still valid. The padding
// counts above and below: with padding 8 and blocks of 100 and 60, the tops are 8 and 108 and the
// result is 176.
qint32 History::resizeGetHeight(qint32 width)
{
    if (width == m_layoutWidth && !m_layoutInvalid) {
        return m_layoutHeight;
    }
    m_layoutWidth = width;
    qint32 running = m_padding;
    for (const std::unique_ptr<HistoryBlock>& block : m_blocks) {
        block->m_y = running;
        running += block->resizeGetHeight(width, m_itemHeight);
    }
    m_layoutHeight = running + m_padding;
    m_layoutInvalid = false;
    return m_layoutHeight;
}

qint32 History::estimateGetHeight(qint32 width, qint32 rowHeight)
{
    for (const std::unique_ptr<HistoryBlock>& block : m_blocks) {
        if (block->height() == 0) {
            block->placeEvenly(rowHeight);
        }
    }
    m_layoutWidth = width;
    m_layoutInvalid = false;
    recountPositions();
    return m_layoutHeight;
}

void History::recountPositions()
{
    // The walk over the blocks counts their first indexes and places too.
    qint32 running = m_padding;
    qint32 first = 0;
    for (std::size_t position = 0; position < m_blocks.size(); ++position) {
        HistoryBlock& block = *m_blocks[position];
        block.m_y = running;
        running += block.height();
        block.m_first = first;
        block.m_position = qint32(position);
        first += block.count();
    }
    m_countedBlocks = qint32(m_blocks.size());
    m_layoutHeight = running + m_padding;
}

void History::updateItem(HistoryItem* item, bool relayout)
{
    context()->queueHistoryIdUpdate(qint64(item->serial()));
    HistoryBlock* block = item->block();
    // Without a block, a measure or a valid layout there is nothing to correct in place, so the
    // change is only noted.
    if (!relayout || block == nullptr || !m_itemHeight || m_layoutInvalid) {
        onItemChanged(item, relayout);
        return;
    }
    // Only the item's block is laid out again; the layout stays valid.
    const qint32 before = block->height();
    // The difference is all the blocks below need: if this one grows from 200 to 260, each of them
    // moves down by 60 without being measured.
    const qint32 delta = block->resizeGetHeight(m_layoutWidth, m_itemHeight) - before;
    if (delta != 0) {
        for (HistoryBlock* next = block->next(); next != nullptr; next = next->next()) {
            next->m_y += delta;
        }
        m_layoutHeight += delta;
        queueUpdate(HistoryChange::Height);
    }
    m_changedItems.insert(item);
    m_relayoutItems.insert(item);
    queueUpdate(HistoryChange::Layout);
}

void History::invalidateLayout()
{
    m_layoutInvalid = true;
    queueUpdate(HistoryChange::Layout);
}

// A y in the bottom padding gives null, while one in the top padding gives the first item, because
// its distance to the first block is negative and so less than that item's bottom.
HistoryItem* History::itemAt(qint32 y) const
{
    if (y < 0 || y >= m_layoutHeight) {
        return nullptr;
    }
    for (const std::unique_ptr<HistoryBlock>& block : m_blocks) {
        if (block->y() + block->height() <= y) {
            continue;
        }
        for (HistoryItem* item : block->items()) {
            if (y - block->y() < item->y() + item->height()) {
                return item;
            }
        }
        return nullptr;
    }
    return nullptr;
}

void History::setScrollAnchor(HistoryItem* item, qint32 offset)
{
    m_scrollAnchor = item;
    m_scrollAnchorOffset = offset;
}

// Moves the anchor to the item that covers y, searching from the old anchor's block towards y, so
// a small scroll visits few blocks. Without an anchor the search starts at the bottom and goes up.
void History::updateScrollAnchor(qint32 y)
{
    if (m_blocks.empty()) {
        setScrollAnchor(nullptr, 0);
        return;
    }
    const bool up = m_scrollAnchor == nullptr || y < m_scrollAnchor->absoluteTop();
    HistoryBlock* block = m_scrollAnchor != nullptr ? m_scrollAnchor->block() : m_blocks.back().get();
    for (; block != nullptr; block = up ? block->previous() : block->next()) {
        if (block->y() <= y && y < block->y() + block->height()) {
            break;
        }
    }
    if (block != nullptr) {
        const QList<HistoryItem*>& items = block->items();
        for (qint32 k = 0; k < block->count(); ++k) {
            HistoryItem* item = items.at(up ? block->count() - 1 - k : k);
            const qint32 top = item->absoluteTop();
            if (top <= y && y < top + item->height()) {
                m_scrollAnchor = item;
                break;
            }
        }
    }
    // When no item covers y, the old anchor stays and the offset may fall outside it: y 3 with the
    // anchor's top at 8 gives -5.
    m_scrollAnchorOffset = m_scrollAnchor != nullptr ? y - m_scrollAnchor->absoluteTop() : 0;
}

// Offers the items that end at or above y, nearest first, until the functor finds one or stops. An
// item from 100 to 140 is passed over at y 139 and offered at 140.
HistoryItem* History::findItemAbove(qint32 y, const ItemSearchFunctor& search) const
{
    if (y < 0 || !search) {
        return nullptr;
    }
    for (auto b = m_blocks.crbegin(); b != m_blocks.crend(); ++b) {
        const HistoryBlock& block = **b;
        if (block.y() > y) {
            continue;
        }
        const QList<HistoryItem*>& items = block.items();
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            HistoryItem* item = *it;
            if (y - block.y() < item->y() + item->height()) {
                continue;
            }
            const ItemSearchFunctorResult result = search(item);
            if (result == Found) {
                return item;
            }
            if (result == Stop) {
                return nullptr;
            }
        }
    }
    return nullptr;
}

HistoryItem* History::findItemFromBottom(const ItemSearchFunctor& search) const
{
    if (!search || m_blocks.empty()) {
        return nullptr;
    }
    for (HistoryBlock* block = m_blocks.back().get(); block != nullptr; block = block->previous()) {
        const QList<HistoryItem*>& items = block->items();
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            const ItemSearchFunctorResult result = search(*it);
            if (result == Found) {
                return *it;
            }
            if (result == Stop) {
                return nullptr;
            }
        }
    }
    return nullptr;
}

namespace {

bool isHiddenItem(const HistoryItem* item)
{
    // The cast is unchecked and relies on every listed item being a HistoryMessage.
    return static_cast<const HistoryMessage*>(item)->isHidden();
}

} // namespace

HistoryItem* History::lastVisibleItem() const
{
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        if (!isHiddenItem(*it)) {
            return *it;
        }
    }
    return nullptr;
}

HistoryItem* History::firstVisibleItem() const
{
    for (HistoryItem* item : m_items) {
        if (!isHiddenItem(item)) {
            return item;
        }
    }
    return nullptr;
}

HistoryItem* History::messageAbove(qint32 y) const
{
    // Service messages are messages here too; every listed item is one of the two.
    return findItemAbove(y, [](const HistoryItem* item) {
        return dynamic_cast<const HistoryMessage*>(item) != nullptr ? Found : Continue;
    });
}

// Walks from the newest message and stops at the first one past the edit window, as those above it
// are taken to be older still. With now 1000 and a window of 100, a message dated 901 is
// considered and one dated 900 ends the search.
HistoryItem* History::findLastEditableMessage() const
{
    const qint32 now = Clock::instance().serverNow();
    const qint32 window = config::serverConfig().editMessageTimeout;
    return findItemFromBottom([now, window](const HistoryItem* item) {
        const auto* message = static_cast<const HistoryMessage*>(item);
        if (qint64(now) - message->date() >= window) {
            return Stop;
        }
        return item->isMessage() && message->canEdit() ? Found : Continue;
    });
}

} // namespace cvd::base
