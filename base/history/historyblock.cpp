/*
 * Keeps a run of history items with their index, top and height inside the block. An estimated
 * layout is stored as one even row height and written to the items only when placeItems runs, so
 * estimating costs the same for any number of items. The methods that change the list or measure
 * it settle that estimate first.
 */
#include "base/history/historyblock.h"

#include "base/history/historyitem.h"

#include <utility>

namespace cvd::base {

void HistoryBlock::removeAll()
{
    placeItems();
    for (HistoryItem* item : std::as_const(m_items)) {
        item->detachFromBlock();
    }
    m_items.clear();
    m_height = 0;
}

qint32 HistoryBlock::appendItem(HistoryItem* item)
{
    // Settled before the item joins, or the pending row height would overwrite the new item's own.
    // The block's height stays as it was until the next layout.
    placeItems();
    const qint32 index = count();
    m_items.append(item);
    item->attachToBlock(this, index);
    return index;
}

void HistoryBlock::prependItems(const QList<HistoryItem*>& items)
{
    placeItems();
    m_items = items + m_items;
    reindexFrom(0);
}

void HistoryBlock::removeItem(HistoryItem* item)
{
    const qint32 index = qint32(m_items.indexOf(item));
    if (index < 0) {
        return;
    }
    placeItems();
    m_items.removeAt(index);
    item->detachFromBlock();
    reindexFrom(index);
}

HistoryItem* HistoryBlock::item(qint32 index) const
{
    return index >= 0 && index < count() ? m_items.at(index) : nullptr;
}

qint32 HistoryBlock::resizeGetHeight(qint32 historyWidth, const ItemHeight& itemHeight)
{
    // The measure may read the items' last heights.
    placeItems();
    qint32 height = 0;
    for (HistoryItem* item : std::as_const(m_items)) {
        // Without a measure the last heights are kept: 20, 30 and 10 give tops 0, 20 and 50 and a
        // height of 60.
        const qint32 h = itemHeight ? itemHeight(item, historyWidth) : item->height();
        item->place(height, h);
        height += h;
    }
    m_height = height;
    return height;
}

qint32 HistoryBlock::placeEvenly(qint32 itemHeight)
{
    m_evenHeight = itemHeight;
    m_height = count() * itemHeight;
    return m_height;
}

void HistoryBlock::placeItems()
{
    // Zero means nothing is pending, so repeated calls do nothing.
    const qint32 height = std::exchange(m_evenHeight, 0);
    if (height == 0) {
        return;
    }
    for (qint32 i = 0; i < count(); ++i) {
        m_items.at(i)->place(i * height, height);
    }
}

void HistoryBlock::reindexFrom(qint32 index)
{
    placeItems();
    // Items before the index must already be placed. Removing the middle of heights 20, 30 and 10
    // moves the last item from 50 to 20 and leaves a height of 30.
    qint32 y = index > 0 ? m_items.at(index - 1)->y() + m_items.at(index - 1)->height() : 0;
    for (qint32 i = index; i < count(); ++i) {
        HistoryItem* item = m_items.at(i);
        item->attachToBlock(this, i);
        item->place(y, item->height());
        y += item->height();
    }
    m_height = y;
}

} // namespace cvd::base
