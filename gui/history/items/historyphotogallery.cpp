#include "gui/history/items/historyphotogallery.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "core/appsettings.h"
#include "core/globalconfig.h"
#include "gui/history/items/itempainting.h"
#include "gui/text/historyphotogallerylink.h"

#include <QPainter>
#include <QPainterPath>

namespace cvd::gui {

namespace {

constexpr int MaxWidth = 420;
constexpr int TileGap = 3;
constexpr int Radius = 9;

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
{
    m_layout.setMargin(historyPx(TileGap));
    for (base::CVPhotoMedia* photo : photos) {
        // A photo without sizes gets a square tile.
        const QSharedPointer<base::AbstractPhoto> big = photo->largestPhoto(false);
        m_layout.addTile(big ? QSize(big->width(), big->height()) : QSize());
        m_loads.push_back(std::make_unique<PhotoLoadState>([this] { repaintOwner(); }));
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

int HistoryPhotoGallery::resizeGetHeight(int availableWidth)
{
    const int count = int(m_photos.size());
    const int baseRow = qMax(120 - 10 * count, 60);
    const int maxWidth = historyPx(MaxWidth);
    const int w = qMin(maxWidth, availableWidth);
    const int rowHeight = qRound(float(historyPx(baseRow)) / float(maxWidth) * float(w));
    m_layout.layout(w, rowHeight);
    for (int i = 0; i < m_photos.size(); ++i) {
        const QRect tile = m_layout.tileRect(i);
        if (const QSharedPointer<base::AbstractPhoto> shown =
                m_photos.at(i)->photoForWidth(tile.width(), false)) {
            m_loads[std::size_t(i)]->setProgressAtOnce(shown->loadedBytes());
        }
    }
    setSize(m_layout.size().width(), m_layout.size().height());
    return height();
}

void HistoryPhotoGallery::paint(QPainter& painter, int x, int y)
{
    if (owner() == nullptr) {
        return;
    }
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(x, y, width(), height()), historyPx(Radius), historyPx(Radius));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(clip, Qt::IntersectClip);
    for (int i = 0; i < m_photos.size(); ++i) {
        paintTile(painter, i, m_layout.tileRect(i).translated(x, y));
    }
    painter.restore();
}

void HistoryPhotoGallery::paintTile(QPainter& painter, int index, const QRect& tile)
{
    base::CVPhotoMedia& photo = *m_photos.at(index);
    const bool automatic = config::appSettings().autoPhotoDownload();
    const PhotoPicture picture =
        photoPicture(photo, tile.width(), tile.height(), automatic, base::AbstractPhoto::IgnoreAspectRatio,
                     base::AbstractPhoto::Blur | base::AbstractPhoto::RoundedCorners |
                         base::AbstractPhoto::IgnoreAspectRatio);
    if (picture.pixmap.isNull()) {
        return;
    }
    painter.drawPixmap(tile.topLeft(), picture.pixmap);
    m_loads[std::size_t(index)]->paint(painter, tile, photo, picture.shown, automatic);
}

bool HistoryPhotoGallery::hitTest(int x, int y, base::LinkPtr& out)
{
    const int index = m_layout.tileAt(QPoint(x, y));
    if (index < 0) {
        return false;
    }
    m_galleryLink->setIndex(index);
    out = m_galleryLink;
    return true;
}

void HistoryPhotoGallery::mouseMove(const QPoint& point)
{
    m_hovered = m_layout.tileAt(point);
}

} // namespace cvd::gui
