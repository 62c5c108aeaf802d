#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/history/items/photogallerylayout.h"
#include "gui/history/items/photoloadstate.h"
#include "gui/text/photoitem.h"

#include <memory>
#include <vector>

namespace cvd::base {
class CVPhotoMedia;
class HistoryPhotoGalleryLink;
} // namespace cvd::base

namespace cvd::gui {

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

    // Null for an index outside the gallery.
    base::CVPhotoMedia* photoAt(int index) const;
    const PhotoGalleryLayout& layout() const { return m_layout; }
    int hoveredTile() const { return m_hovered; }

private:
    void paintTile(QPainter& painter, int index, const QRect& tile);

    QList<base::CVPhotoMedia*> m_photos;
    PhotoGalleryLayout m_layout;
    std::vector<std::unique_ptr<PhotoLoadState>> m_loads;
    QSharedPointer<base::HistoryPhotoGalleryLink> m_galleryLink;
    int m_hovered = -1;
};

} // namespace cvd::gui
