#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/history/items/photogallerylayout.h"
#include "gui/text/photoitem.h"

#include <vector>

namespace cvd::base {
class CVPhotoMedia;
class HistoryPhotoGalleryLink;
} // namespace cvd::base

namespace cvd::gui {

class PhotoGalleryItem;

// The photos of one message as a mosaic of tiles in rows, clipped to a rounded rectangle.
class HistoryPhotoGallery final : public HistoryMedia, public base::PhotoItem
{
public:
    explicit HistoryPhotoGallery(const QList<base::CVPhotoMedia*>& photos);
    ~HistoryPhotoGallery() override;

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaGallery; }
    bool hitTest(int x, int y, base::LinkPtr& out) override;
    void onMediaUpdated() override { repaintOwner(); }
    QString text() const override { return tr("Photo gallery"); }
    bool hasFailed() const override { return false; }
    bool timeOverMedia() const override { return true; }
    bool isPadded() const override { return false; }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void mouseMove(const QPoint& point) override;

    QList<base::CVPhotoMedia*> photos() const override { return m_photos; }
    void requestUpdate() override { repaintOwner(); }
    base::HistoryMessage* parent() const override { return HistoryMedia::parent(); }

    // Null for an index outside the gallery.
    base::CVPhotoMedia* photoAt(int index) const;
    // The tile of the photo at the index in item coordinates; null when it has none.
    QRect tileRect(int index) const;
    // -1 when no tile is hovered.
    int hoveredTile() const;
    // A tile asked to be repainted; nothing while the gallery lays itself out.
    void onTileChanged() const;

private:
    QList<base::CVPhotoMedia*> m_photos;
    PhotoGalleryLayout m_layout;
    // The tiles in photo order, owned by the layout; null for a photo the layout refused.
    std::vector<PhotoGalleryItem*> m_tiles;
    QSharedPointer<base::HistoryPhotoGalleryLink> m_galleryLink;
    bool m_resizing = false;
};

} // namespace cvd::gui
