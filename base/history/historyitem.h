#pragma once

#include "base/history/historyblock.h"
#include "base/objects/peerid.h"

namespace cvd::base {

class History;
class HistoryBlock;

// One entry of a chat's item list. Items live in the registry until it is cleared; the history
// only points at them.
class HistoryItem
{
public:
    explicit HistoryItem(History* history);
    virtual ~HistoryItem() = default;

    HistoryItem(const HistoryItem&) = delete;
    HistoryItem& operator=(const HistoryItem&) = delete;

    History* history() const { return m_history; }
    // Unique among the items of the process, so a view can tell an item from a later one that
    // took a destroyed item's address.
    quint64 serial() const { return m_serial; }
    // The key of the history's peer; kind 255 without a peer.
    PeerId peerId() const;
    virtual bool isMessage() const { return false; }
    // Asks the history to redraw the item; relayout recomputes its height as well.
    void requestUpdate(bool relayout);

    // The block that lists the item, null while it is not listed, and its place there.
    HistoryBlock* block() const { return m_block; }
    qint32 indexInBlock() const { return m_indexInBlock; }
    // The top within the block and the height, components included, as last laid out; in a block
    // placed evenly, the block's row height below the items before.
    qint32 y() const { return isPlacedEvenly() ? m_indexInBlock * m_block->evenHeight() : m_y; }
    qint32 height() const { return isPlacedEvenly() ? m_block->evenHeight() : m_height; }
    // The top within the history; -1 while not listed.
    qint32 absoluteTop() const;
    // The listed item after (before) this one in the history's order; null at the end or while
    // this one is not listed.
    HistoryItem* nextItem() const;
    HistoryItem* previousItem() const;
    // The history's items version that listing the item made.
    quint64 listedIn() const { return m_listedIn; }

private:
    friend class History;
    friend class HistoryBlock;

    void attachToBlock(HistoryBlock* block, qint32 index)
    {
        m_block = block;
        m_indexInBlock = index;
    }
    void detachFromBlock()
    {
        m_block = nullptr;
        m_indexInBlock = -1;
    }
    bool isPlacedEvenly() const { return m_block != nullptr && m_block->evenHeight() != 0; }
    // Only in a block that is not placed evenly.
    void place(qint32 y, qint32 height)
    {
        m_y = y;
        m_height = height;
    }

    History* m_history;
    quint64 m_serial;
    HistoryBlock* m_block = nullptr;
    qint32 m_indexInBlock = -1;
    qint32 m_y = 0;
    qint32 m_height = 0;
    quint64 m_listedIn = 0;
};

} // namespace cvd::base
