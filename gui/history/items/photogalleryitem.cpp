/*
 * Turns one photo into a gallery tile. The largest size's dimensions go to the layout when the
 * item is built; painting then takes the geometry the layout chose, asks photoPicture for a pixmap
 * of that size and lets the load state draw its ring or button on top. The load state's animations
 * repaint through the item's update().
 */
#include "gui/history/items/photogalleryitem.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "core/appsettings.h"
#include "core/globalconfig.h"

#include <QPainter>

namespace cvd::gui {

namespace {

QSize requestedSize(base::CVPhotoMedia* photo)
{
    const QSharedPointer<base::AbstractPhoto> big = photo->largestPhoto(false);
    if (!big || big->width() <= 0 || big->height() <= 0) {
        return QSize(1, 1);
    }
    return QSize(big->width(), big->height());
}

} // namespace

PhotoGalleryItem::PhotoGalleryItem(TileLayout* layout, base::CVPhotoMedia* photo)
    : TileLayoutItem(layout, requestedSize(photo).width(), requestedSize(photo).height(), false)
    , m_photo(photo)
    , m_load([this] { update(); })
{}

int PhotoGalleryItem::width() const
{
    return qMax(1, TileLayoutItem::width());
}

void PhotoGalleryItem::paint(QPainter& painter)
{
    const QRect tile = geometry();
    const bool automatic = config::appSettings().autoPhotoDownload();
    const PhotoPicture picture =
        photoPicture(*m_photo, tile.width(), tile.height(), automatic, base::AbstractPhoto::IgnoreAspectRatio,
                     base::AbstractPhoto::Blur | base::AbstractPhoto::RoundedCorners |
                         base::AbstractPhoto::IgnoreAspectRatio);
    // With not even the blurred smallest size at hand the tile stays empty, without ring or
    // button.
    if (picture.pixmap.isNull()) {
        return;
    }
    painter.drawPixmap(tile.topLeft(), picture.pixmap);
    m_load.paint(painter, tile, *m_photo, picture.shown, automatic);
}

} // namespace cvd::gui
