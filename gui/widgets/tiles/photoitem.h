#pragma once

#include "gui/widgets/tiles/tilelayoutitem.h"

namespace cvd::base {
class CVPhotoMedia;
}

namespace cvd::gui {

// A photo of a gallery: drawn for the tile's width once loaded, opened in the preview on a click.
class PhotoItem : public TileLayoutItem
{
public:
    PhotoItem(TileLayout* layout, base::CVPhotoMedia* media, int width, int height);
    ~PhotoItem() override;

    base::CVPhotoMedia* media() const { return m_media; }

    void onClicked() override;
    void paint(QPainter& painter) override;

private:
    base::CVPhotoMedia* m_media;
};

} // namespace cvd::gui
