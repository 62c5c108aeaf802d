#include "base/history/historyitem.h"

#include "base/history/history.h"
#include "base/history/historyblock.h"
#include "base/objects/cvpeerdata.h"

namespace cvd::base {

namespace {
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
    return m_block != nullptr ? m_block->y() + m_y : -1;
}

} // namespace cvd::base
