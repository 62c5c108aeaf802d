#pragma once

#include "base/objects/peerid.h"

namespace cvd::base {

class History;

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

private:
    History* m_history;
    quint64 m_serial;
};

} // namespace cvd::base
