/*
 * Keeps the message ids of each shared media type in a sorted map, used as a set with the id as
 * both key and value, and steps through them by id.
 */
#include "base/history/history.h"

namespace cvd::base {

void History::addToMediaSlot(SharedMediaType type, qint32 id)
{
    m_mediaSlots[std::size_t(type)].insert(id, id);
}

void History::removeFromMediaSlots(qint32 id)
{
    for (QMap<qint32, qint32>& slot : m_mediaSlots) {
        // A copy held by a viewer keeps the id; only this history's map loses it.
        if (slot.contains(id)) {
            slot.remove(id);
        }
    }
}

qint32 History::oldestMediaId(SharedMediaType type) const
{
    const QMap<qint32, qint32>& slot = mediaSlot(type);
    return slot.isEmpty() ? -1 : slot.firstKey();
}

qint32 History::newestMediaId(SharedMediaType type) const
{
    const QMap<qint32, qint32>& slot = mediaSlot(type);
    return slot.isEmpty() ? -1 : slot.lastKey();
}

// With ids 5, 9 and 12, the one after 9 is 12 and after 12 comes -1. An id not in the slot, such
// as 7, gives the newest, 12.
qint32 History::nextMediaId(SharedMediaType type, qint32 id) const
{
    const QMap<qint32, qint32>& slot = mediaSlot(type);
    const auto found = slot.find(id);
    if (found == slot.end()) {
        return newestMediaId(type);
    }
    const auto next = std::next(found);
    return next == slot.end() ? -1 : next.key();
}

qint32 History::previousMediaId(SharedMediaType type, qint32 id) const
{
    const QMap<qint32, qint32>& slot = mediaSlot(type);
    const auto found = slot.find(id);
    if (found == slot.end()) {
        return newestMediaId(type);
    }
    return found == slot.begin() ? -1 : std::prev(found).key();
}

} // namespace cvd::base
