#include "base/history/historyitem.h"

#include "base/history/history.h"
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
        m_history->onItemChanged(this, relayout);
    }
}

} // namespace cvd::base
