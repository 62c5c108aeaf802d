/*
 * Presents the gallery to assistive tools as a list whose children are created when first asked
 * for. Child interfaces are registered with Qt and remembered by tile id, while positions and
 * geometry are read afresh from the gallery. Lookups by point and by focus both end in child(), so
 * a tile has the same interface however it is reached.
 */
#include "gui/widgets/tiles/photogalleryaccessible.h"

#include "gui/widgets/tiles/photogallery.h"
#include "gui/widgets/tiles/phototileaccessible.h"
#include "gui/widgets/tiles/tilelayoutitem.h"

namespace cvd::gui {

PhotoGalleryAccessible::PhotoGalleryAccessible(PhotoGallery* gallery)
    : QAccessibleWidget(gallery, QAccessible::List)
{}

PhotoGalleryAccessible::~PhotoGalleryAccessible()
{
    // Registration gave these interfaces to Qt's cache, so they are released by id and not deleted
    // directly.
    for (const QAccessible::Id id : std::as_const(m_tiles)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

PhotoGallery* PhotoGalleryAccessible::gallery() const
{
    return static_cast<PhotoGallery*>(widget());
}

int PhotoGalleryAccessible::childCount() const
{
    return gallery()->count();
}

QAccessibleInterface* PhotoGalleryAccessible::child(int index) const
{
    const TileLayoutItem* tile = gallery()->itemAt(index);
    if (tile == nullptr) {
        return nullptr;
    }
    // Removing a tile shifts the indexes after it but not the ids, so a remaining photo keeps its
    // interface.
    if (const auto found = m_tiles.constFind(tile->id()); found != m_tiles.cend()) {
        return QAccessible::accessibleInterface(*found);
    }
    auto* photo = new PhotoTileAccessible(gallery(), tile->id());
    m_tiles.insert(tile->id(), QAccessible::registerAccessibleInterface(photo));
    return photo;
}

int PhotoGalleryAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* photo = dynamic_cast<const PhotoTileAccessible*>(child);
    return photo != nullptr ? gallery()->indexOf(photo->id()) : -1;
}

QAccessibleInterface* PhotoGalleryAccessible::childAt(int x, int y) const
{
    // Qt passes screen coordinates, while tile geometry is relative to the gallery.
    const QPoint local = gallery()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        if (gallery()->itemAt(i)->geometry().contains(local)) {
            return child(i);
        }
    }
    return nullptr;
}

QAccessibleInterface* PhotoGalleryAccessible::focusChild() const
{
    const TileLayoutItem* framed = gallery()->hoveredItem();
    if (!gallery()->hasFocus() || framed == nullptr) {
        return nullptr;
    }
    return child(gallery()->indexOf(framed->id()));
}

} // namespace cvd::gui
