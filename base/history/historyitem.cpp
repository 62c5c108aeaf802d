#include "base/history/historyitem.h"

#include "base/history/history.h"
#include "base/objects/cvpeerdata.h"

namespace cvd::base {

HistoryItem::HistoryItem(History* history)
    : m_history(history)
{}

PeerId HistoryItem::peerId() const
{
    return m_history != nullptr ? m_history->peerId() : PeerId();
}

void HistoryItem::requestUpdate(bool relayout)
{
    if (m_history != nullptr) {
        m_history->onItemChanged(this, relayout);
    }
}

} // namespace cvd::base
