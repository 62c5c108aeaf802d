/*
 * Turns a tile's request to repaint an area into a change notice to the gallery, which gets no
 * rectangle.
 */
#include "gui/history/items/photogallerylayout.h"

#include "gui/history/items/historyphotogallery.h"

namespace cvd::gui {

PhotoGalleryLayout::PhotoGalleryLayout(HistoryPhotoGallery* gallery, int rowHeight)
    : TileLayout(rowHeight)
    , m_gallery(gallery)
{}

void PhotoGalleryLayout::updateArea(const QRect&)
{
    m_gallery->onTileChanged();
}

} // namespace cvd::gui
