/*
 * Gathers repaint requests for tiles into one queued call, which then updates the tiles the layout
 * has noted.
 */
#include "gui/widgets/tiles/tilelayoutitemupdater.h"

#include "core/singlequeuedcall.h"
#include "gui/widgets/tiles/tilelayout.h"
#include "gui/widgets/tiles/tilelayoutitem.h"

namespace cvd::gui {

TileLayoutItemUpdater::TileLayoutItemUpdater(TileLayout* layout)
    : m_layout(layout)
    , m_call(new SingleQueuedCall(this, "handleItemsUpdate"))
{}

void TileLayoutItemUpdater::request()
{
    m_call->request();
}

void TileLayoutItemUpdater::handleItemsUpdate()
{
    const QSet<qint64> pending = m_layout->takePendingUpdates();
    for (qint64 id : pending) {
        // Ids are looked up again because a tile may have left the layout since its update was
        // asked for.
        if (TileLayoutItem* item = m_layout->item(id)) {
            item->update();
        }
    }
}

} // namespace cvd::gui
