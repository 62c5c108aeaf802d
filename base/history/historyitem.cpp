/*
 * Gives an item its serial and finds its neighbours and its top through the block that lists it.
 * Unlisted items have no neighbours.
 */
#include "base/history/historyitem.h"

#include "base/history/history.h"
#include "base/history/historyblock.h"
#include "base/objects/cvpeerdata.h"

namespace cvd::base {

namespace {
// Raised before use, so the first item gets 1 and no item gets 0. The counter is not atomic, so
// items must not be made on two threads at once.
quint64 nextSerial = 0;
}

HistoryItem::HistoryItem(History* history)
    : m_history(history)
    , m_serial(++nextSerial)
{}

PeerId HistoryItem::peerId() const
{
    return m_history != nullptr ? m_history->peerId() : PeerId();
}

void HistoryItem::requestUpdate(bool relayout)
{
    if (m_history != nullptr) {
        m_history->updateItem(this, relayout);
    }
}

qint32 HistoryItem::absoluteTop() const
{
    return m_block != nullptr ? m_block->y() + y() : -1;
}

HistoryItem* HistoryItem::nextItem() const
{
    if (m_block == nullptr) {
        return nullptr;
    }
    // item() gives null outside the block, which covers the last item here and index -1 in
    // previousItem.
    if (HistoryItem* next = m_block->item(m_indexInBlock + 1)) {
        return next;
    }
    // Empty blocks are stepped over, so the neighbour may be several blocks away.
    for (const HistoryBlock* block = m_block->next(); block != nullptr; block = block->next()) {
        if (!block->isEmpty()) {
            return block->item(0);
        }
    }
    return nullptr;
}

HistoryItem* HistoryItem::previousItem() const
{
    if (m_block == nullptr) {
        return nullptr;
    }
    if (HistoryItem* previous = m_block->item(m_indexInBlock - 1)) {
        return previous;
    }
    for (const HistoryBlock* block = m_block->previous(); block != nullptr; block = block->previous()) {
        if (!block->isEmpty()) {
            return block->item(block->count() - 1);
        }
    }
    return nullptr;
}

} // namespace cvd::base
