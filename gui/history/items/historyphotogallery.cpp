/*
 * Shows several photos as one block of tiles with rounded outer corners. The layout object places
 * and paints the tiles, while this class feeds it a row height and width, then takes its own size
 * from the result. Tiles and photos are kept in parallel lists, so an index means the same photo
 * in hit-testing, hovering and the gallery link. Layout must run before painting or hit-testing.
 */
#include "gui/history/items/historyphotogallery.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/photogalleryitem.h"
#include "gui/text/historyphotogallerylink.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace cvd::gui {

namespace {

constexpr int MaxWidth = 420;
constexpr int RowHeight = 100;
constexpr int TileGap = 3;
constexpr int Radius = 9;

// A list of derived pointers does not convert to a list of base pointers, so it is rebuilt in the
// same order.
QList<base::CVMediaData*> asMediaList(const QList<base::CVPhotoMedia*>& photos)
{
    QList<base::CVMediaData*> list;
    list.reserve(photos.size());
    for (base::CVPhotoMedia* photo : photos) {
        list.append(photo);
    }
    return list;
}

} // namespace

HistoryPhotoGallery::HistoryPhotoGallery(const QList<base::CVPhotoMedia*>& photos)
    : HistoryMedia(nullptr, asMediaList(photos))
    , m_photos(photos)
    , m_layout(this, historyPx(RowHeight))
{
    m_layout.setBalanceLastRows(true);
    m_layout.setSingleFirstTile(true);
    m_layout.setTileSpacing(historyPx(TileGap));
    m_layout.setFrameWidth(0);
    m_tiles.reserve(std::size_t(photos.size()));
    for (base::CVPhotoMedia* photo : photos) {
        auto* tile = new PhotoGalleryItem(&m_layout, photo);
        // Photos sharing an id still get tiles of their own.
        if (!m_layout.addItem(photo->id(), tile) && !m_layout.addItem(tile)) {
            // Refused both with and without the id, the tile belongs to nobody else and is deleted
            // here.
            delete tile;
            tile = nullptr;
        }
        // A null is stored too, which keeps tile indices equal to photo indices.
        m_tiles.push_back(tile);
    }
    m_galleryLink = QSharedPointer<base::HistoryPhotoGalleryLink>::create(this);
    setLink(m_galleryLink);
}

HistoryPhotoGallery::~HistoryPhotoGallery() = default;

std::unique_ptr<HistoryMedia> HistoryPhotoGallery::clone() const
{
    return std::make_unique<HistoryPhotoGallery>(m_photos);
}

base::CVPhotoMedia* HistoryPhotoGallery::photoAt(int index) const
{
    return index >= 0 && index < m_photos.size() ? m_photos.at(index) : nullptr;
}

QRect HistoryPhotoGallery::tileRect(int index) const
{
    // The empty rectangle contains no point, so hitTest passes over a photo without a tile.
    if (index < 0 || index >= int(m_tiles.size()) || m_tiles[std::size_t(index)] == nullptr) {
        return {};
    }
    return m_tiles[std::size_t(index)]->place();
}

int HistoryPhotoGallery::hoveredTile() const
{
    const auto found = std::find(m_tiles.cbegin(), m_tiles.cend(), m_layout.hoveredItem());
    // The null check matters: with nothing hovered, the search could match a null slot and report
    // it as hovered.
    return m_layout.hoveredItem() != nullptr && found != m_tiles.cend() ? int(found - m_tiles.cbegin()) : -1;
}

void HistoryPhotoGallery::onTileChanged() const
{
    // Changes made while resizeGetHeight moves the tiles ask for no repaint.
    if (!m_resizing) {
        repaintOwner();
    }
}

int HistoryPhotoGallery::resizeGetHeight(int availableWidth)
{
    const int count = int(m_photos.size());
    // More photos give lower rows: 2 start from 100, 5 from 70, and 6 or more stay at 60.
    const int baseRow = qMax(120 - 10 * count, 60);
    const int maxWidth = historyPx(MaxWidth);
    const int w = qMin(maxWidth, availableWidth);
    // Rows shrink in step with the width: at a scale of one, 3 photos start from 90, and a width
    // of 210 out of 420 makes that 45.
    const int rowHeight = qRound(float(historyPx(baseRow)) / float(maxWidth) * float(w));
    m_resizing = true;
    const bool newRows = rowHeight != m_layout.rowHeight();
    // Set ahead of the width so that whichever layout call follows uses the new height; if neither
    // value changed, both calls are skipped.
    m_layout.setRowHeight(rowHeight);
    if (w != m_layout.availableWidth()) {
        m_layout.setAvailableWidth(w, false);
    } else if (newRows) {
        m_layout.relayout();
    }
    m_resizing = false;
    for (PhotoGalleryItem* tile : m_tiles) {
        if (tile == nullptr) {
            continue;
        }
        // Has to follow the layout, since the tile's placed width decides which photo size is
        // asked for its progress.
        if (const QSharedPointer<base::AbstractPhoto> shown =
                tile->photo()->photoForWidth(tile->place().width(), false)) {
            tile->loadState().setProgressAtOnce(shown->loadedBytes());
        }
    }
    // The size is what the tiles really occupy, which may differ from the width offered.
    setSize(m_layout.rect().width(), m_layout.rect().height());
    return height();
}

void HistoryPhotoGallery::paint(QPainter& painter, int x, int y)
{
    if (owner() == nullptr) {
        return;
    }
    painter.save();
    painter.translate(x, y);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), historyPx(Radius), historyPx(Radius));
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps the clip the caller had set; replacing it could paint outside that area.
    // The restore below undoes the clip, the shift and the hint together.
    painter.setClipPath(clip, Qt::IntersectClip);
    m_layout.paint(painter);
    painter.restore();
}

bool HistoryPhotoGallery::hitTest(int x, int y, base::LinkPtr& out)
{
    for (int i = 0; i < int(m_tiles.size()); ++i) {
        if (tileRect(i).contains(x, y)) {
            // One link object serves all tiles, so its index reflects the latest hit only. A point
            // in a gap returns false and leaves out untouched.
            m_galleryLink->setIndex(i);
            out = m_galleryLink;
            return true;
        }
    }
    return false;
}

void HistoryPhotoGallery::mouseMove(const QPoint& point)
{
    // The null point is the pointer leaving, not the first tile's corner.
    if (point.isNull()) {
        m_layout.clearHover();
    } else {
        // The point has to be relative to the gallery's top-left corner, the origin paint gives
        // the layout.
        m_layout.handleMouseMove(point);
    }
}

} // namespace cvd::gui
