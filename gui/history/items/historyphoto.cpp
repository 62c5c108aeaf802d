/*
 * Sizes, paints and hit-tests a single photo bubble. The size chosen by resizeGetHeight is stored
 * on the item, and the badge position, the failure check and painting work from it, so layout has
 * to come before them. Picking and painting the picture is shared with the load state, and the
 * automatic download setting is read anew each time. A photo taken at a valid place carries a
 * second link, which wins over the photo link inside the badge.
 */
#include "gui/history/items/historyphoto.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "core/appsettings.h"
#include "core/deploymentsettings.h"
#include "core/geopoint.h"
#include "core/globalconfig.h"
#include "gui/history/items/itempainting.h"
#include "gui/style/guistyle.h"
#include "gui/text/historyphotolink.h"
#include "gui/text/textlink.h"
#include "tl/generated/tl.h"

#include <QPainter>

namespace cvd::gui {

namespace {

// These are unscaled; historyPx converts them at each use, so nothing scaled is kept here.
constexpr int MinSide = 100;
constexpr int MaxWidth = 420;
constexpr int MaxHeight = 340;
constexpr int BadgeSize = 20;
constexpr int BadgeInset = 3;
constexpr int BackgroundExcess = 5;

bool autoDownload()
{
    return config::appSettings().autoPhotoDownload();
}

} // namespace

HistoryPhoto::HistoryPhoto(base::CVPhotoMedia* photo)
    : HistoryMedia(photo)
    , m_photo(photo)
    , m_load([this] {
        // m_laidOut is declared before m_load, so it is already initialised whenever this callback
        // can run.
        if (m_laidOut) {
            repaintOwner();
        }
    })
{
    const tl::Ptr<tl::TLGeoPoint> geo = photo->geo();
    if (auto* point = geo ? geo->asGeoPoint() : nullptr) {
        const double latitude = point->latitude.value;
        const double longitude = point->longitude.value;
        // NaN fails these comparisons as well, so it is rejected with out-of-range values.
        // m_geoLink then stays null and hitTest falls through to the photo link.
        if (latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180) {
            m_geoLink = base::LinkPtr(new TextLink(
                mapLink(config::DeploymentSettings::current().webMapUrl, GeoPoint{latitude, longitude}),
                true));
        }
    }
    setLink(base::LinkPtr(new base::HistoryPhotoLink(this)));
}

std::unique_ptr<HistoryMedia> HistoryPhoto::clone() const
{
    // The copy shares the photo object but starts with its own load state and no layout, so it
    // needs resizeGetHeight before it is painted.
    return std::make_unique<HistoryPhoto>(m_photo);
}

bool HistoryPhoto::hasGeoPoint() const
{
    const tl::Ptr<tl::TLGeoPoint> geo = m_photo->geo();
    return geo && geo->asGeoPoint() != nullptr;
}

QRect HistoryPhoto::badgeRect() const
{
    // A square in the top right corner: at a scale of one and a width of 300 its left edge is 300
    // - 3 - 20 = 277.
    const int side = historyPx(BadgeSize);
    return QRect(width() - historyPx(BadgeInset) - side, historyPx(BadgeInset), side, side);
}

bool HistoryPhoto::hasFailed() const
{
    if (m_photo->isFailed()) {
        return true;
    }
    // Uses the laid-out width and the current download setting; having no size to show counts as
    // failed too.
    const QSharedPointer<base::AbstractPhoto> shown = shownPhotoSize(*m_photo, width(), autoDownload());
    return !shown || shown->isFailed();
}

int HistoryPhoto::resizeGetHeight(int availableWidth)
{
    const int minSide = historyPx(MinSide);
    const QSharedPointer<base::AbstractPhoto> p = m_photo->photoForWidth(availableWidth, false);
    int w = p ? qMax(minSide, p->width()) : minSide;
    int h = p ? qMax(minSide, p->height()) : minSide;
    const int maxHeight = qMin(historyPx(MaxHeight), h);
    const int maxWidth = qMin(historyPx(MaxWidth), availableWidth);
    // At a scale of one, an 800x600 photo offered 500 is limited to 420x340 and becomes 420x315. A
    // 1000x100 one scales to 420x42, and its height is then raised back to 100, so the box may not
    // keep the photo's proportions.
    if (maxWidth < w || maxHeight < h) {
        const QSize scaled = QSize(w, h).scaled(maxWidth, maxHeight, Qt::KeepAspectRatio);
        w = qMax(minSide, scaled.width());
        h = qMax(minSide, scaled.height());
    }
    setSize(w, h);
    // Looked up again because the final width may call for another size than availableWidth did.
    if (const QSharedPointer<base::AbstractPhoto> q = m_photo->photoForWidth(w, false)) {
        m_load.setProgressAtOnce(q->loadedBytes());
    }
    m_laidOut = true;
    return h;
}

void HistoryPhoto::paint(QPainter& painter, int x, int y)
{
    const QRect box(x, y, width(), height());
    const bool automatic = autoDownload();
    const PhotoPicture picture =
        photoPicture(*m_photo, width(), height(), automatic, base::AbstractPhoto::RoundedCorners,
                     base::AbstractPhoto::Blur | base::AbstractPhoto::RoundedCorners);
    if (!picture.pixmap.isNull()) {
        // The pixmap's size is in device pixels; dividing by the ratio makes it comparable with
        // the box, so 600 pixels at ratio 2 count as 300.
        const QSize size = picture.pixmap.size() / picture.pixmap.devicePixelRatio();
        if (size.width() >= box.width() && size.height() >= box.height()) {
            painter.drawPixmap(box.topLeft(), picture.pixmap);
        } else {
            // A smaller picture is centred, not stretched. The backdrop appears only if a gap
            // reaches 5 scaled units: a 417 wide picture in a 420 box goes without, a 410 wide one
            // gets it.
            if (box.width() - size.width() >= historyPx(BackgroundExcess) ||
                box.height() - size.height() >= historyPx(BackgroundExcess)) {
                paintRoundedBox(painter, box, guiStyle().color(ColorSlot::PlaceholderBackground),
                                StyleColor(), historyPx(9));
            }
            painter.drawPixmap(box.x() + (box.width() - size.width()) / 2,
                               box.y() + (box.height() - size.height()) / 2, picture.pixmap);
        }
        m_load.paint(painter, box, *m_photo, picture.shown, automatic);
    }
    if (hasGeoPoint()) {
        const QRect badge = badgeRect().translated(x, y);
        paintRoundedBox(painter, badge, StyleColor(0, 0, 0, 128), StyleColor(), historyPx(4));
        paintIconCentered(painter, badge, IconSlot::LocationOverPhoto);
    }
}

bool HistoryPhoto::hitTest(int x, int y, base::LinkPtr& out)
{
    // The badge lies within the photo, so it has to be tested first or the photo link would
    // swallow its clicks.
    if (m_geoLink && badgeRect().contains(x, y)) {
        out = m_geoLink;
        return true;
    }
    if (m_photo->largestPhoto(false)) {
        out = link();
        return true;
    }
    out.clear();
    return false;
}

void HistoryPhoto::paintRow(QPainter& painter, int x, int y, int w, int h, bool)
{
    const QSharedPointer<base::AbstractPhoto> p = m_photo->photoForWidth(w, false);
    // Works from the row's own w and h, so no layout is needed. Until this size is loaded the one
    // at index 0 stands in, and white if there is none.
    if (p && p->ensureLoaded()) {
        painter.drawPixmap(x, y, p->pixmap(w, h, base::AbstractPhoto::IgnoreAspectRatio));
        return;
    }
    if (const QSharedPointer<base::AbstractPhoto> first = m_photo->photoAt(0)) {
        painter.drawPixmap(x, y, first->pixmap(w, h, base::AbstractPhoto::IgnoreAspectRatio));
    } else {
        painter.fillRect(QRect(x, y, w, h), Qt::white);
    }
}

} // namespace cvd::gui
