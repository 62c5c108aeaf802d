#include "base/context/context.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"

namespace cvd::base {

namespace {

QList<quint64> serialsOf(const QList<HistoryItem*>& items)
{
    QList<quint64> serials;
    serials.reserve(items.size());
    for (const HistoryItem* item : items) {
        serials.append(item->serial());
    }
    return serials;
}

} // namespace

void History::appendItem(HistoryItem* item)
{
    HistoryBlock* last = m_blocks.empty() ? nullptr : m_blocks.back().get();
    if (last == nullptr || last->count() >= BlockCapacity) {
        auto block = std::make_unique<HistoryBlock>();
        block->m_previous = last;
        if (last != nullptr) {
            last->m_next = block.get();
        }
        m_blocks.push_back(std::move(block));
        invalidateLayout();
    }
    HistoryBlock* block = m_blocks.back().get();
    m_items.append(item);
    m_itemSerials.append(item->serial());
    const qint32 index = block->appendItem(item);
    if (m_layoutInvalid || !m_itemHeight) {
        return;
    }
    // Into a laid-out block: the item goes below its predecessor, which may change with a follower.
    HistoryItem* previous = block->item(index - 1);
    qint32 grown = 0;
    qint32 top = 0;
    if (previous != nullptr) {
        const qint32 before = previous->height();
        previous->place(previous->y(), m_itemHeight(previous, m_layoutWidth));
        grown += previous->height() - before;
        top = previous->y() + previous->height();
    }
    item->place(top, m_itemHeight(item, m_layoutWidth));
    grown += item->height();
    block->m_height += grown;
    m_layoutHeight += grown;
    queueUpdate(HistoryChange::Height);
}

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
            first->m_previous = block.get();
        }
        m_blocks.insert(m_blocks.begin(), std::move(block));
        m_items = items + m_items;
        m_itemSerials = serialsOf(items) + m_itemSerials;
    } else {
        HistoryBlock* last = m_blocks.empty() ? nullptr : m_blocks.back().get();
        block->m_previous = last;
        if (last != nullptr) {
            last->m_next = block.get();
        }
        m_blocks.push_back(std::move(block));
        m_items.append(items);
        m_itemSerials.append(serialsOf(items));
    }
    invalidateLayout();
}

void History::removeFromBlock(HistoryItem* item)
{
    HistoryBlock* block = item->block();
    if (block == nullptr) {
        return;
    }
    if (m_scrollAnchor == item) {
        m_scrollAnchor = nullptr;
        m_scrollAnchorOffset = 0;
    }
    block->removeItem(item);
    if (!block->isEmpty()) {
        return;
    }
    if (block->m_previous != nullptr) {
        block->m_previous->m_next = block->m_next;
    }
    if (block->m_next != nullptr) {
        block->m_next->m_previous = block->m_previous;
    }
    std::erase_if(m_blocks, [block](const std::unique_ptr<HistoryBlock>& b) { return b.get() == block; });
}

void History::clearBlocks()
{
    for (const std::unique_ptr<HistoryBlock>& block : m_blocks) {
        block->removeAll();
    }
    m_blocks.clear();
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
    qint32 running = m_padding;
    for (const std::unique_ptr<HistoryBlock>& block : m_blocks) {
        block->m_y = running;
        running += block->height();
    }
    m_layoutHeight = running + m_padding;
}

void History::updateItem(HistoryItem* item, bool relayout)
{
    context()->queueHistoryIdUpdate(qint64(item->serial()));
    HistoryBlock* block = item->block();
    if (!relayout || block == nullptr || !m_itemHeight || m_layoutInvalid) {
        onItemChanged(item, relayout);
        return;
    }
    // Only the item's block is laid out again; the layout stays valid.
    const qint32 before = block->height();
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
    m_scrollAnchorOffset = m_scrollAnchor != nullptr ? y - m_scrollAnchor->absoluteTop() : 0;
}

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
