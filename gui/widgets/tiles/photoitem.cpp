/*
 * Draws one photo stretched to its tile's geometry and opens the preview on a click. Painting
 * picks the photo for the current tile width; if it is not loaded yet, nothing is drawn and a
 * callback requests a repaint later.
 */
#include "gui/widgets/tiles/photoitem.h"

#include "base/objects/cvphotomedia.h"
#include "gui/screens/uifacade.h"

#include <QPainter>

namespace cvd::gui {

namespace {

// Effect flag of AbstractPhoto::pixmap: fill the size, aspect ratio ignored.
constexpr uint IgnoreAspectRatio = 0x10;

} // namespace

PhotoItem::PhotoItem(TileLayout* layout, base::CVPhotoMedia* media, int width, int height)
    : TileLayoutItem(layout, width, height, false)
    , m_media(media)
{}

PhotoItem::~PhotoItem()
{
    // The callbacks capture this tile. Different widths may have chosen different photos, so every
    // slot is cleared before the tile goes.
    for (int i = 0; i < base::CVPhotoMedia::SlotCount; ++i) {
        if (const QSharedPointer<base::AbstractPhoto> photo = m_media->photoAt(i)) {
            photo->setLoadedCallback({});
        }
    }
}

void PhotoItem::onClicked()
{
    UiFacade::instance()->showPhotoPreview(m_media);
}

void PhotoItem::paint(QPainter& painter)
{
    const QRect g = geometry();
    const QSharedPointer<base::AbstractPhoto> photo = m_media->photoForWidth(g.width(), false);
    if (!photo) {
        painter.fillRect(g, Qt::white);
        return;
    }
    if (photo->ensureLoaded()) {
        painter.drawPixmap(g.topLeft(), photo->pixmap(g.width(), g.height(), IgnoreAspectRatio));
        return;
    }
    photo->setLoadedCallback([this](qint64) { update(); });
}

} // namespace cvd::gui
