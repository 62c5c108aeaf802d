/*
 * Chooses the picture a photo box shows and paints the state of its transfer over it. photoPicture
 * returns the size painting is interested in together with the pixmap available now, and paint
 * reads loading, progress and totals from that same size. The animations keep themselves going:
 * their steps call the repaint callback, and the next paint sets new targets or restarts the turn.
 */
#include "gui/history/items/photoloadstate.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "gui/history/items/itempainting.h"
#include "gui/style/shapepainting.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int RingSize = 40;
constexpr qint64 ProgressMs = 200;
constexpr qint64 TurnMs = 4000;
// Painting multiplies a step by 3, so 120 steps make the 360 degrees of one turn in 4000 ms.
constexpr unsigned short TurnSteps = 120;

} // namespace

// Both animations share the callback. The progress member is declared first and copies it, so the
// move has to stay with the spinner.
PhotoLoadState::PhotoLoadState(std::function<void()> repaint)
    : m_progress(0, easeLinear, repaint)
    , m_spinner(0, easeLinear, std::move(repaint))
{}

void PhotoLoadState::setProgressAtOnce(qint64 bytes)
{
    // A running animation counts as different, even if it is just passing through bytes.
    if (bytes != m_progress.value() || !m_progress.isFinished()) {
        m_progress.setValue(bytes);
    }
}

QSharedPointer<base::AbstractPhoto> shownPhotoSize(base::CVPhotoMedia& media, int width, bool autoDownload)
{
    return autoDownload ? media.photoForWidth(width, false) : media.largestPhoto(false);
}

PhotoPicture photoPicture(base::CVPhotoMedia& media, int width, int height, bool autoDownload,
                          uint sharpFlags, uint blurFlags)
{
    PhotoPicture picture;
    picture.shown = shownPhotoSize(media, width, autoDownload);
    if (picture.shown) {
        const bool there =
            autoDownload ? picture.shown->ensureLoaded() : picture.shown->load(true, QString());
        if (there) {
            picture.pixmap = picture.shown->pixmap(width, height, sharpFlags);
        }
    }
    // Tests the pixmap and not the load result, so a missing size, one not loaded yet and one that
    // yields no picture all fall back to the blurred one.
    if (picture.pixmap.isNull()) {
        const QSharedPointer<base::AbstractPhoto> smallest = media.smallestPhoto(false);
        if (smallest && smallest->ensureLoaded()) {
            picture.pixmap = smallest->pixmap(width, height, blurFlags);
        }
    }
    return picture;
}

void PhotoLoadState::paint(QPainter& painter, const QRect& box, base::CVPhotoMedia& media,
                           const QSharedPointer<base::AbstractPhoto>& shown, bool autoDownload)
{
    const bool busy = (shown && shown->isLoading()) || media.isUploading();
    // During an upload the sent bytes count, even if the shown size is loaded.
    const qint64 target = media.isUploading() ? media.uploadProgress() : (shown ? shown->loadedBytes() : 0);
    const qint64 total = shown ? shown->totalBytes() : 0;
    if (target != m_progress.target()) {
        // Fewer bytes than before jump at once; more bytes animate from the value on screen, so
        // frequent updates join smoothly.
        if (target < m_progress.target()) {
            m_progress.setValue(target);
        } else {
            m_progress.animate(m_progress.value(), target, ProgressMs);
        }
    }
    const int side = historyPx(RingSize);
    const QRect ring(box.x() + (box.width() - side) / 2, box.y() + (box.height() - side) / 2, side, side);
    // The ring stays until the progress animation has ended, so a finished transfer still fills up
    // to its last bytes.
    if (!busy && m_progress.isFinished()) {
        m_spinner.stop();
        if (shown && !shown->isLoaded() && !autoDownload) {
            paintCircle(painter, ring, StyleColor(0, 0, 0, 64));
            paintTintedIconCentered(painter, ring, IconSlot::Download, StyleColor(Qt::white));
        }
        return;
    }
    // 50 of 200 bytes give 0.25; 1 of 200 is raised to 0.05 so that an arc can be seen; an unknown
    // total shows a fixed 0.2.
    const float progress = total > 0 ? qMax(0.05f, float(m_progress.value()) / float(total)) : 0.2f;
    paintProgressRing(painter, ring, StyleColor(248, 248, 248, 255), StyleColor(0, 0, 0, 64), progress,
                      float(m_spinner.value()) * 3.0f, historyPx(3));
    if (!autoDownload) {
        paintIconCentered(painter, ring, IconSlot::CancelTransfer);
    }
    // Started again from painting when a turn has run out, so the ring turns for as long as a busy
    // box is painted.
    if (m_spinner.isFinished()) {
        m_spinner.animate(0, TurnSteps, TurnMs);
    }
}

} // namespace cvd::gui
