#pragma once

#include <QList>

#include <functional>

namespace cvd::base {

class HistoryItem;

// A run of a history's items, oldest first, laid out as one piece: a change inside it lays out
// only this block and moves the following ones. The history owns its blocks; the items are the
// registry's.
class HistoryBlock
{
public:
    // An item's height, components included, in a chat view of the width.
    using ItemHeight = std::function<qint32(HistoryItem* item, qint32 historyWidth)>;

    HistoryBlock() = default;

    HistoryBlock(const HistoryBlock&) = delete;
    HistoryBlock& operator=(const HistoryBlock&) = delete;

    HistoryBlock* next() const { return m_next; }
    HistoryBlock* previous() const { return m_previous; }
    const QList<HistoryItem*>& items() const { return m_items; }
    qint32 count() const { return qint32(m_items.size()); }
    // The sum of the items' heights and the block's top in the history.
    qint32 height() const { return m_height; }
    qint32 y() const { return m_y; }

    // The item takes the last place and learns its block and index.
    qint32 appendItem(HistoryItem* item);
    // The items before the first one, in order.
    void prependItems(const QList<HistoryItem*>& items);
    // The item leaves; the following ones move up in the list and in the block.
    void removeItem(HistoryItem* item);
    // Every item leaves; the block is empty.
    void removeAll();
    // Null outside the list.
    HistoryItem* item(qint32 index) const;
    bool isEmpty() const { return m_items.isEmpty(); }
    // Places every item below the previous one at its height for the width.
    qint32 resizeGetHeight(qint32 historyWidth, const ItemHeight& itemHeight);
    // Places every item below the previous one at the one height (more than 0) without a pass
    // over them: until the block changes or is laid out, each item reads its place from the block.
    qint32 placeEvenly(qint32 itemHeight);
    // The one height of a block placed evenly, else 0.
    qint32 evenHeight() const { return m_evenHeight; }

private:
    friend class History;

    void reindexFrom(qint32 index);
    // Gives each item of a block placed evenly its place, before the block changes.
    void placeItems();

    HistoryBlock* m_next = nullptr;
    HistoryBlock* m_previous = nullptr;
    QList<HistoryItem*> m_items;
    qint32 m_height = 0;
    qint32 m_y = 0;
    qint32 m_evenHeight = 0;
    // The place of its first item in the history's item list and its own among the blocks, which
    // the history counts again when asked after a change.
    qint32 m_first = 0;
    qint32 m_position = 0;
};

} // namespace cvd::base
