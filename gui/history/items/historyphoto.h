#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/history/items/photoloadstate.h"
#include "gui/text/photoitem.h"

namespace cvd::base {
class CVPhotoMedia;
}

namespace cvd::gui {

// One photo in a bubble, edge to edge, at the best of its sizes for the box; the ring while it
// loads, the download button while automatic downloads are off, and the location badge of a
// photo taken at a place.
class HistoryPhoto final : public HistoryMedia, public base::PhotoItem
{
public:
    explicit HistoryPhoto(base::CVPhotoMedia* photo);

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaPhoto; }
    bool hitTest(int x, int y, base::LinkPtr& out) override;
    void onMediaUpdated() override {}
    QString text() const override { return tr("Photo"); }
    bool hasFailed() const override;
    bool timeOverMedia() const override { return true; }
    bool isPadded() const override { return false; }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void paintRow(QPainter& painter, int x, int y, int width, int height, bool selected) override;

    QList<base::CVPhotoMedia*> photos() const override { return {m_photo}; }
    void requestUpdate() override { repaintOwner(); }
    base::HistoryMessage* parent() const override { return HistoryMedia::parent(); }

    base::CVPhotoMedia* photo() const { return m_photo; }
    const base::LinkPtr& geoLink() const { return m_geoLink; }
    const PhotoLoadState& loadState() const { return m_load; }
    // The location badge in item coordinates.
    QRect badgeRect() const;

private:
    bool hasGeoPoint() const;

    base::CVPhotoMedia* m_photo;
    // A row not laid out yet was never painted: its ring's first bytes repaint nothing.
    bool m_laidOut = false;
    PhotoLoadState m_load;
    base::LinkPtr m_geoLink;
};

} // namespace cvd::gui
