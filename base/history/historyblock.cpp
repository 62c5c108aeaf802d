#include "base/history/historyblock.h"

#include "base/history/historyitem.h"

namespace cvd::base {

void HistoryBlock::removeAll()
{
    for (HistoryItem* item : std::as_const(m_items)) {
        item->detachFromBlock();
    }
    m_items.clear();
    m_height = 0;
}

qint32 HistoryBlock::appendItem(HistoryItem* item)
{
    const qint32 index = count();
    m_items.append(item);
    item->attachToBlock(this, index);
    return index;
}

void HistoryBlock::prependItems(const QList<HistoryItem*>& items)
{
    m_items = items + m_items;
    reindexFrom(0);
}

void HistoryBlock::removeItem(HistoryItem* item)
{
    const qint32 index = qint32(m_items.indexOf(item));
    if (index < 0) {
        return;
    }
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
    qint32 height = 0;
    for (HistoryItem* item : std::as_const(m_items)) {
        const qint32 h = itemHeight ? itemHeight(item, historyWidth) : item->height();
        item->place(height, h);
        height += h;
    }
    m_height = height;
    return height;
}

qint32 HistoryBlock::placeEvenly(qint32 itemHeight)
{
    qint32 height = 0;
    for (HistoryItem* item : std::as_const(m_items)) {
        item->place(height, itemHeight);
        height += itemHeight;
    }
    m_height = height;
    return height;
}

void HistoryBlock::reindexFrom(qint32 index)
{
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
