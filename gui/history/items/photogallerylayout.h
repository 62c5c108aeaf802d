#pragma once

#include "gui/widgets/tiles/tilelayout.h"

namespace cvd::gui {

class HistoryPhotoGallery;

// The tiles of a gallery in justified rows; a tile that changes repaints the gallery's message.
class PhotoGalleryLayout final : public TileLayout
{
public:
    PhotoGalleryLayout(HistoryPhotoGallery* gallery, int rowHeight);

protected:
    void updateArea(const QRect& area) override;

private:
    HistoryPhotoGallery* m_gallery;
};

} // namespace cvd::gui
