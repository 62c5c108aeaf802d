/*
 * Draws one tile of the shared-media list and supplies its link. The constructor arguments decide
 * which of three kinds it is: no media item makes a day header, a gallery index of 0 or more makes
 * one photo of a gallery, and -1 makes an item its media draws itself. The media item is borrowed
 * and has to outlive the tile.
 */
#include "gui/media/overview/mediaoverviewitem.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historyphotogallery.h"
#include "gui/style/guistyle.h"
#include "gui/text/historyphotogallerylink.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

MediaOverviewItem::MediaOverviewItem(TileLayout* layout, int width, int height, HistoryMedia* media,
                                     int galleryIndex, const QDateTime& date)
    : TileLayoutItem(layout, width, height, false)
    , m_media(media)
    , m_galleryIndex(galleryIndex)
    , m_date(date)
{
    setHoverable(media != nullptr);
}

base::LinkPtr MediaOverviewItem::link() const
{
    if (m_media == nullptr) {
        return {};
    }
    base::LinkPtr link = m_media->link();
    // The tiles of a gallery share one media item, so the link is told which photo is meant each
    // time it is asked for. Take it right before use, as another tile may set a different index.
    if (link && link->kind() == base::LinkKind::HistoryPhotoGallery) {
        static_cast<base::HistoryPhotoGalleryLink*>(link.get())->setIndex(m_galleryIndex);
    }
    return link;
}

void MediaOverviewItem::paint(QPainter& painter)
{
    const QRect g = geometry();
    if (m_media == nullptr) {
        if (m_date.isValid()) {
            painter.setPen(guiStyle().color(ColorSlot::Accent).color());
            painter.setFont(guiStyle().font(FontSlot::Semibold)->font);
            painter.drawText(QRect(g.left() + px(8), g.top(), g.width(), g.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             m_date.toString(QStringLiteral("d MMM. yyyy")).toUpper());
        }
        return;
    }
    if (m_galleryIndex >= 0) {
        const auto* gallery = dynamic_cast<const HistoryPhotoGallery*>(m_media);
        const QList<base::CVPhotoMedia*> photos =
            gallery != nullptr ? gallery->photos() : QList<base::CVPhotoMedia*>();
        // An index past the end of the list, or a media item that is no gallery, gives null, and
        // the tile stays blank.
        base::CVPhotoMedia* photo = m_galleryIndex < photos.size() ? photos.at(m_galleryIndex) : nullptr;
        if (photo == nullptr) {
            return;
        }
        const QSharedPointer<base::AbstractPhoto> p = photo->photoForWidth(g.width(), false);
        // Until the fitting size is loaded, the photo's smallest size is stretched over the tile,
        // and without that the tile is plain white. A later repaint picks up the loaded picture.
        if (p && p->ensureLoaded()) {
            painter.drawPixmap(g.topLeft(),
                               p->pixmap(g.width(), g.height(), base::AbstractPhoto::IgnoreAspectRatio));
        } else if (const QSharedPointer<base::AbstractPhoto> smallest = photo->photoAt(0)) {
            painter.drawPixmap(
                g.topLeft(), smallest->pixmap(g.width(), g.height(), base::AbstractPhoto::IgnoreAspectRatio));
        } else {
            painter.fillRect(g, Qt::white);
        }
        return;
    }
    // Single photos and GIFs come here too, since their index is -1.
    m_media->paintRow(painter, g.left(), g.top(), g.width(), g.height(), isHovered());
}

} // namespace cvd::gui
