#pragma once

#include "gui/history/items/photoloadstate.h"
#include "gui/widgets/tiles/tilelayoutitem.h"

namespace cvd::base {
class CVPhotoMedia;
} // namespace cvd::base

namespace cvd::gui {

// One photo of a gallery: the picture for the tile's size with its load ring or download button.
class PhotoGalleryItem final : public TileLayoutItem
{
public:
    // A photo without sizes asks for a square tile.
    PhotoGalleryItem(TileLayout* layout, base::CVPhotoMedia* photo);

    // Never 0, so a photo far taller than wide still gets a tile.
    int width() const override;
    void paint(QPainter& painter) override;

    base::CVPhotoMedia* photo() const { return m_photo; }
    PhotoLoadState& loadState() { return m_load; }

private:
    base::CVPhotoMedia* m_photo;
    PhotoLoadState m_load;
};

} // namespace cvd::gui
