/*
 * Sizes, paints and plays one GIF, and lets painting drive the rest: a paint that finds no file
 * starts the download, and a paint that finds the file but no playback starts the player. Both
 * paint entry points end in paintBox, which shows the track's current frame or, without one, the
 * preview with a ring or an arrow. The track is held weakly and made on demand by mediaTrack(),
 * while code that merely looks at it uses liveTrack(). Playback takes the size that paintBox
 * stored just before calling play().
 */
#include "gui/history/items/historygiphy.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/giphyresource.h"
#include "base/objects/photolocal.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/mediatrack.h"
#include "gui/style/guistyle.h"
#include "gui/style/scale.h"
#include "gui/style/shapepainting.h"
#include "gui/text/historygiphylink.h"
#include "mmedia/player.h"

#include <QPainter>

namespace cvd::gui {

namespace {

// Bounds of the box and the side of the ring, before historyPx converts them.
constexpr int MinSide = 100;
constexpr int MaxWidth = 320;
constexpr int MaxHeight = 340;
constexpr int Ring = 40;

} // namespace

HistoryGiphy::HistoryGiphy(base::CVGiphyMedia* giphy)
    : HistoryMedia(giphy)
    , m_giphy(giphy)
{
    // The link points back at this object. A clone runs this constructor too, so it gets a link of
    // its own instead of one that leads to the object it was copied from.
    setLink(base::LinkPtr(new base::HistoryGiphyLink(this)));
}

HistoryGiphy::~HistoryGiphy()
{
    // liveTrack() and not mediaTrack(), which would create a new track for an object that is going
    // away. Someone else may hold the track longer than this object lives, so it has to drop its
    // pointer here first.
    if (const QSharedPointer<mmedia::MediaTrack> track = liveTrack()) {
        track->detachMedia();
        // Nothing shows the animation any more.
        if (track->isAnimation() && track->isPlaying()) {
            mmedia::Player::instance()->stop(track);
        }
    }
}

std::unique_ptr<HistoryMedia> HistoryGiphy::clone() const
{
    // The copy shares the GIF's data but starts without a track and without a display size.
    return std::make_unique<HistoryGiphy>(m_giphy);
}

int HistoryGiphy::resizeGetHeight(int availableWidth)
{
    const float scale = guiStyle().scale();
    const int minSide = historyPx(MinSide);
    // Until a load selects a rendition the largest one gives the size; a GIF without any has no
    // size of its own and takes the smallest box.
    const base::GiphyResource* resource = m_giphy->selectedResource();
    for (int index = base::CVGiphyMedia::SlotCount - 1; resource == nullptr && index >= 0; --index) {
        resource = m_giphy->resource(index);
    }
    const int gifWidth = resource != nullptr ? resource->width : 0;
    const int gifHeight = resource != nullptr ? resource->height : 0;
    // With a scale of 1 and historyPx leaving lengths as they are, a 480 by 270 GIF exceeds the
    // width of 320 and becomes 320 by 180. The added 0.01 lifts a product that lands just under a
    // half, so that it rounds up.
    int w = qMax(minSide, roundHalfAwayFromZero(float(gifWidth) * scale + 0.01f));
    int h = qMax(minSide, roundHalfAwayFromZero(float(gifHeight) * scale + 0.01f));
    const int maxWidth = qMin(historyPx(MaxWidth), availableWidth);
    // The limit is at most h itself, so the height test below holds just for a box taller than
    // MaxHeight.
    const int maxHeight = qMin(historyPx(MaxHeight), h);
    if (w > maxWidth || h > maxHeight) {
        const QSize scaled = QSize(w, h).scaled(maxWidth, maxHeight, Qt::KeepAspectRatio);
        // The minimum is applied again after scaling and wins over the aspect ratio: 1000 by 100
        // scales to 320 by 32 and ends as 320 by 100.
        w = qMax(minSide, scaled.width());
        h = qMax(minSide, scaled.height());
    }
    setSize(w, h);
    return h;
}

QSharedPointer<mmedia::MediaTrack> HistoryGiphy::mediaTrack()
{
    if (QSharedPointer<mmedia::MediaTrack> track = liveTrack()) {
        return track;
    }
    // The local strong pointer keeps the new track alive until it is returned, since m_track is
    // weak and would expire at once. The caller has to hold the result for as long as it needs the
    // track.
    auto track = QSharedPointer<mmedia::MediaTrack>::create(this, 0, QString());
    m_track = track;
    return track;
}

void HistoryGiphy::play()
{
    const QSharedPointer<mmedia::MediaTrack> track = mediaTrack();
    if (track->isValid() && !track->isPlaying()) {
        // The size must be set before the player starts. It is an invalid QSize until paintBox has
        // stored one.
        track->setDisplaySize(m_displaySize);
        mmedia::Player::instance()->play(track, false);
    }
}

void HistoryGiphy::stop()
{
    const QSharedPointer<mmedia::MediaTrack> track = mediaTrack();
    if (track->isValid() && track->isPlaying()) {
        mmedia::Player::instance()->stop(track);
    }
}

void HistoryGiphy::paint(QPainter& painter, int x, int y)
{
    paintBox(painter, QRect(x, y, width(), height()), false);
}

void HistoryGiphy::paintRow(QPainter& painter, int x, int y, int w, int h, bool)
{
    // The row variant fills the given rectangle with square corners and ignores the selected flag.
    paintBox(painter, QRect(x, y, w, h), true);
}

void HistoryGiphy::paintBox(QPainter& painter, const QRect& box, bool row)
{
    const int side = historyPx(Ring);
    // Centres the ring: in a box of 320 by 180 a side of 40 puts it 140 from the left and 70 from
    // the top.
    const QRect ring(box.x() + (box.width() - side) / 2, box.y() + (box.height() - side) / 2, side, side);
    const QSharedPointer<base::PhotoLocal> preview = m_giphy->preview();
    const bool busy = isBusy();
    // Looking at the track must not create one; without a track the frame is a null image and the
    // preview branch runs.
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    const QImage frame = track ? track->currentFrame() : QImage();
    if (frame.isNull()) {
        if (preview) {
            const QPixmap pixmap = row ? preview->pixmap(box.width(), box.height(), 0)
                                       : preview->roundedPixmap(box.width(), box.height(), 0, false);
            // Pixmap sizes count device pixels while the box is in logical ones: 640 by 360 at a
            // ratio of 2 covers 320 by 180.
            const QSize size = pixmap.size() / pixmap.devicePixelRatio();
            if (!row && (size.width() < box.width() || size.height() < box.height())) {
                // A backdrop fills the box when the preview leaves a gap of 5 or more in either
                // direction; a narrower gap stays unfilled and the preview is just centred.
                if (box.width() - size.width() >= historyPx(5) ||
                    box.height() - size.height() >= historyPx(5)) {
                    paintRoundedBox(painter, box, guiStyle().color(ColorSlot::PlaceholderBackground),
                                    StyleColor(), historyPx(9));
                }
                painter.drawPixmap(box.x() + (box.width() - size.width()) / 2,
                                   box.y() + (box.height() - size.height()) / 2, pixmap);
            } else {
                painter.drawPixmap(box.topLeft(), pixmap);
            }
        } else if (row) {
            painter.fillRect(box, guiStyle().color(ColorSlot::TranslucentBadge).color());
        } else {
            paintRoundedBox(painter, box, guiStyle().color(ColorSlot::TranslucentBadge), StyleColor(),
                            historyPx(9));
        }
        if (busy) {
            paintProgressRing(painter, ring, StyleColor(Qt::white), StyleColor(0, 0, 0, 128), progress(), 0,
                              historyPx(3));
        } else if (m_giphy->isFailed()) {
            paintCircle(painter, ring, StyleColor(0, 0, 0, 128));
        }
    }
    const bool out = ownerIsOutgoingBubble();
    const StyleColor arrow = out ? guiStyle().color(ColorSlot::OutgoingBubble) : StyleColor(Qt::white);
    // The order matters: a running transfer shows the cancel icon whatever else holds, and a
    // failed GIF shows the arrow but, unlike the last branch, starts no download from here.
    if (busy) {
        paintIconCentered(painter, ring, out ? IconSlot::CancelTransferOut : IconSlot::CancelTransfer);
    } else if (isDownloaded()) {
        if (m_giphy->isFailed()) {
            paintTintedIconCentered(painter, ring, IconSlot::Download, arrow, true);
        } else if (track && track->isPlaying()) {
            if (!frame.isNull()) {
                QImage shown = frame.size() == box.size() ? frame
                                                          : frame.scaled(box.size(), Qt::IgnoreAspectRatio,
                                                                         Qt::SmoothTransformation);
                // The frame becomes the brush of a rounded rectangle in a pixmap of its own, where
                // the brush origin and the picture's corner are both at (0, 0). Painted straight
                // into the target, the texture would be shifted against the box. Stickers and rows
                // keep their square corners.
                if (!row && !m_giphy->isSticker()) {
                    QPixmap rounded(shown.size());
                    rounded.fill(Qt::transparent);
                    QPainter p(&rounded);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setBrush(QBrush(shown));
                    p.setPen(Qt::NoPen);
                    p.drawRoundedRect(QRect(QPoint(), shown.size()), historyPx(9), historyPx(9));
                    p.end();
                    painter.drawPixmap(box.topLeft(), rounded);
                } else {
                    painter.drawImage(box.topLeft(), shown);
                }
            }
        } else {
            // play() reads m_displaySize, so it is stored first. A GIF that was stopped starts
            // again with the next paint that gets here.
            m_displaySize = box.size();
            play();
        }
    } else {
        paintTintedIconCentered(painter, ring, IconSlot::Download, arrow);
        m_giphy->download(QString());
    }
}

bool HistoryGiphy::hitTest(int x, int y, base::LinkPtr& out)
{
    // The point is relative to the box's corner. On a miss the caller's link stays as it was.
    if (QRect(0, 0, width(), height()).contains(x, y)) {
        out = link();
        return true;
    }
    return false;
}

} // namespace cvd::gui
