/*
 * Keeps a tile for each photo that the layout accepts, keyed by the media id. The collection's
 * callbacks rebuild, add or remove tiles and then emit changed(). When the hover moves to another
 * tile while the gallery has the focus, that tile is announced to assistive tools as focused.
 */
#include "gui/widgets/tiles/photogallery.h"

#include "base/objects/cvphotomedia.h"
#include "base/objects/cvphotomediacollection.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/tiles/photoitem.h"

#include <QAccessible>

namespace cvd::gui {

PhotoGallery::PhotoGallery(QWidget* parent)
    : TileLayoutWidget(parent, px(100))
{
    setTileSpacing(px(5));
    setFrameWidth(1);
    setColumns(0);
    setAccessibleName(tr("Photos"));
}

void PhotoGallery::onCollectionChanged()
{
    clear();
    if (base::CVPhotoMediaCollection* photos = collection()) {
        for (base::CVPhotoMedia* media : photos->photos()) {
            addTile(media);
        }
    }
    emit changed();
}

void PhotoGallery::onPhotoAdded(base::CVPhotoMedia* media)
{
    addTile(media);
    emit changed();
}

void PhotoGallery::onPhotoRemoved(qint64 id)
{
    // Fetched before removeItem(), which forgets the id and leaves the tile for the caller to
    // delete.
    TileLayoutItem* tile = item(id);
    if (removeItem(id)) {
        delete tile;
    }
    emit changed();
}

void PhotoGallery::onItemHovered(qint64 id)
{
    TileLayoutWidget::onItemHovered(id);
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(indexOf(id));
        QAccessible::updateAccessibility(&event);
    }
}

void PhotoGallery::addTile(base::CVPhotoMedia* media)
{
    if (media == nullptr) {
        return;
    }
    const QSharedPointer<base::AbstractPhoto> largest = media->largestPhoto(false);
    // Media without a largest photo yields a 0 x 0 tile, which addItem() refuses because the
    // gallery uses no columns.
    auto* tile = new PhotoItem(this, media, largest ? largest->width() : 0, largest ? largest->height() : 0);
    if (!addItem(media->id(), tile)) {
        delete tile;
    }
}

} // namespace cvd::gui
