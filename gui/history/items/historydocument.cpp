/*
 * Lays out and paints a document in a bubble or a row, and connects it with its playback track and
 * its link. Layout fixes the size from the thumbnail or the name; painting then picks picture,
 * ring, icon and texts from the transfer state, the download state and the live track. The track
 * is held weakly, so each method fetches it anew and must cope with null. Pointer events are
 * stored in item coordinates and decide when the seek bar shows. Layout marks the frame as dirty,
 * and the next paint clears that mark.
 */
#include "gui/history/items/historydocument.h"

#include "base/context/context.h"
#include "base/context/uploadlimits.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvdocumentmediaaudio.h"
#include "base/objects/cvdocumentmediavideo.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/mediatrack.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/antialiasingguard.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/text/historydocumentlink.h"
#include "gui/widgets/mediatexts.h"
#include "mmedia/player.h"

#include <QPainter>

#include <array>

namespace cvd::gui {

namespace {

constexpr int Icon = 40;
constexpr int IconGap = 8;
constexpr int Radius = 9;
// How long after a pointer move over a video its seek bar stays.
constexpr qint64 RecentPointerMs = 999;
// By document type.
constexpr std::array<IconSlot, 5> DocumentTypeIcons{IconSlot::DocumentMinutes, IconSlot::DocumentPresentation,
                                                    IconSlot::DocumentReport, IconSlot::DocumentKpi,
                                                    IconSlot::DocumentFile};

// Returns 0 for a document that is neither video nor audio.
qint32 durationOf(const base::CVDocumentMedia& document)
{
    if (const auto* video = dynamic_cast<const base::CVDocumentMediaVideo*>(&document)) {
        return video->duration();
    }
    if (const auto* audio = dynamic_cast<const base::CVDocumentMediaAudio*>(&document)) {
        return audio->duration();
    }
    return 0;
}

} // namespace

// The document must not be null, as its type name is read at once.
HistoryDocument::HistoryDocument(base::CVDocumentMedia* document)
    : HistoryMedia(document)
    , m_document(document)
{
    updateLink();
}

HistoryDocument::~HistoryDocument()
{
    // The track was created with a pointer to this item and can outlive it in other hands, so it
    // is detached first.
    if (const QSharedPointer<mmedia::MediaTrack> track = liveTrack()) {
        track->detachMedia();
        // Nothing shows the animation any more.
        if (track->isAnimation() && track->isPlaying()) {
            mmedia::Player::instance()->stop(track);
        }
    }
}

// The copy shares the document but starts without a track, a pointer position or a cached frame.
std::unique_ptr<HistoryMedia> HistoryDocument::clone() const
{
    return std::make_unique<HistoryDocument>(m_document);
}

void HistoryDocument::updateLink()
{
    // Runs at construction and after each media update, so the name and the link are replaced
    // together.
    m_nameText.setText(historyFont(13, true), m_document->typeName(), PlainTextOptions);
    setLink(base::LinkPtr(new base::HistoryDocumentLink(this)));
}

QString HistoryDocument::text() const
{
    return m_document->typeName();
}

bool HistoryDocument::hasThumbnail() const
{
    return m_document->thumbnail() != nullptr;
}

bool HistoryDocument::isInlineVideo() const
{
    // Animated videos are left out: they get no seek bar and no control strip.
    return m_document->kind() == base::CVDocumentMedia::Video && !m_document->isAnimated();
}

bool HistoryDocument::isPlayable() const
{
    return m_document->kind() == base::CVDocumentMedia::Video ||
           m_document->kind() == base::CVDocumentMedia::Audio;
}

// True for a paused video too, since it still occupies the enlarged layout; isVideoPlaying() is
// the one that excludes the pause.
bool HistoryDocument::isPlayingVideo() const
{
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    return isInlineVideo() && track && (track->isPlaying() || track->isPaused());
}

bool HistoryDocument::isVideoPlaying() const
{
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    return isInlineVideo() && track && track->isPlaying();
}

bool HistoryDocument::showsTime() const
{
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    // An active video, playing or paused, hides the message time.
    return !(track && track->isVideo() && (track->isPlaying() || track->isPaused()));
}

QSharedPointer<mmedia::MediaTrackBase> HistoryDocument::playbackTrack()
{
    return isPlayable() ? mediaTrack() : nullptr;
}

// Reuses the live track or creates one for video and audio; other documents get null. Only a weak
// reference stays here, so the track lasts no longer than the strong pointers others hold.
QSharedPointer<mmedia::MediaTrack> HistoryDocument::mediaTrack()
{
    if (QSharedPointer<mmedia::MediaTrack> track = liveTrack()) {
        return track;
    }
    if (!isPlayable()) {
        return {};
    }
    auto track =
        QSharedPointer<mmedia::MediaTrack>::create(this, durationOf(*m_document), m_document->typeName());
    m_track = track;
    return track;
}

// Starts animations only, and only on a track that already exists; for ordinary video and audio it
// does nothing.
void HistoryDocument::play()
{
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    if (track && track->isValid() && !track->isPlaying() && track->isAnimation()) {
        // The display size is set before playback starts, so the track has it from the beginning.
        track->setDisplaySize(QSize(width(), height()));
        mmedia::Player::instance()->play(track);
    }
}

void HistoryDocument::stop()
{
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    // A paused track is left as it is, because only a playing one passes this test.
    if (track && track->isValid() && track->isPlaying()) {
        mmedia::Player::instance()->stop(track);
    }
}

// The first state that fits wins: a running transfer, then playback times for downloaded media,
// then the file size, then dashes for an unknown size. A video not yet downloaded therefore shows
// its size and not its duration.
QString HistoryDocument::statusText() const
{
    if (isBusy()) {
        return formatLoadProgress(loadedSize(), totalSize());
    }
    if (m_document->isDownloaded() && isPlayable()) {
        const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
        if (!track) {
            return formatDuration(durationOf(*m_document));
        }
        // Track times are divided by 1000 before formatting, while the document's own duration
        // above goes in undivided. A position of 42999 is cut to 42, not rounded to 43.
        return QStringLiteral("%1 / %2").arg(formatDuration(track->position() / 1000),
                                             formatDuration(track->duration() / 1000));
    }
    if (m_document->size() > 0) {
        return base::formatFileSize(m_document->size());
    }
    return QStringLiteral("---");
}

// Without a thumbnail the item is one icon high. With one, the size starts from the scaled
// thumbnail, or from the available width for an active inline video, and is then held between a
// minimum side and a box. Every call also renews the control strip and marks the frame dirty.
int HistoryDocument::resizeGetHeight(int a)
{
    const float scale = guiStyle().scale();
    int w = 0;
    int h = 0;
    if (!hasThumbnail()) {
        const StyleFont font = historyFont(13);
        // A long sample text reserves the room, so the width does not depend on the status of the
        // moment.
        const int status = font->metrics.horizontalAdvance(tr("9999 / 9999 bytes")) + ownerTimeWidth();
        w = qMin(a,
                 historyPx(Icon) + historyPx(IconGap) + qMax((m_nameText.naturalWidth() + 63) >> 6, status));
        h = historyPx(Icon);
    } else {
        const QSharedPointer<base::AbstractPhoto> thumb = m_document->thumbnail();
        const int tw = thumb->width();
        const int th = thumb->height();
        int w0 = qRound(tw * scale);
        int h0 = qRound(th * scale);
        const bool playing = isPlayingVideo();
        // The longer side takes the whole available width and the other follows the ratio. With
        // 400 available, 320x180 becomes 400x225 and 180x320 becomes 225x400, while a square takes
        // 0.8 of it, 320x320. The test for zero keeps the divisions valid.
        if (playing && tw > 0 && th > 0) {
            if (tw == th) {
                w0 = h0 = qRound(0.8 * a);
            } else if (th < tw) {
                w0 = a;
                h0 = qRound(double(a) * th / tw);
            } else {
                w0 = qRound(double(a) * tw / th);
                h0 = a;
            }
        }
        const int minSide = qRound((m_document->kind() == base::CVDocumentMedia::Video ? 150 : 100) * scale);
        w = qMax(minSide, w0);
        h = qMax(minSide, h0);
        // An idle picture is limited to 420x340 before scaling; an active video is limited in
        // width only, so a portrait one may exceed 340.
        const QSize box =
            playing ? QSize(a, h) : QSize(qMin(a, qRound(420 * scale)), qMin(h, qRound(340 * scale)));
        if (box.width() < w || box.height() < h) {
            // At scale 1 with 500 available, 1280x720 shrinks to 420x236. The minimum is applied
            // again afterwards: an image of 2000x100 scales to 420x21 but ends as 420x100, so the
            // item need not have the ratio of its picture.
            const QSize scaled = QSize(w, h).scaled(box, Qt::KeepAspectRatio);
            w = qMax(minSide, scaled.width());
            h = qMax(minSide, scaled.height());
        }
        // Remembered so that painting can notice a thumbnail whose dimensions have changed since
        // this layout.
        m_thumbSize = QSize(tw, th);
    }
    if (isInlineVideo()) {
        m_controlsBackground = QPixmap(w, historyPx(ControlBarHeight));
        m_controlsBackground.fill(Qt::transparent);
        QPainter p(&m_controlsBackground);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 128));
        const int radius = historyPx(Radius);
        // The rectangle is one radius taller than the pixmap, so its lower corners are cut off and
        // only the upper ones look round.
        p.drawRoundedRect(QRect(0, 0, w, radius + historyPx(ControlBarHeight)), radius, radius);
    }
    m_frameSize = QSize();
    // Makes the next paint scale the video frame again, even if the frame itself has not changed.
    m_frameDirty = true;
    setSize(w, h);
    return h;
}

void HistoryDocument::paint(QPainter& painter, int x, int y)
{
    // Without a thumbnail the box is only the icon square; paintBox() then puts the texts to its
    // right.
    paintBox(painter,
             hasThumbnail() ? QRect(x, y, width(), height()) : QRect(x, y, historyPx(Icon), historyPx(Icon)),
             false, false);
}

void HistoryDocument::paintRow(QPainter& painter, int x, int y, int w, int h, bool selected)
{
    const int side = h - historyPx(10);
    const QRect box(x + historyPx(10), y + historyPx(5), side, side);
    paintBox(painter, box, true, selected);
    const StyleFont font = historyFont(13);
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    // The name from a live track goes before the type name of the document.
    const QString title = track ? track->name() : m_document->typeName();
    const int left = box.right() + 1 + historyPx(10);
    const int lineWidth = w - historyPx(20) - side;
    // Centres two lines and the gap between them. Unscaled, a side of 50 and a font height of 15
    // give (50 - 30 - 5) / 2 = 7.
    const int top = box.top() + (side - 2 * font->height - historyPx(5)) / 2;
    painter.setFont(font->font);
    painter.setPen(selected ? guiStyle().color(ColorSlot::DarkGreyText).color().darker(135)
                            : guiStyle().color(ColorSlot::DarkGreyText).color());
    painter.drawText(left, top + font->ascent, font->metrics.elidedText(title, Qt::ElideRight, lineWidth));
    painter.setPen(guiStyle().color(ColorSlot::MediaGrey).color());
    painter.drawText(left, top + font->height + historyPx(5) + font->ascent,
                     font->metrics.elidedText(statusText(), Qt::ElideRight, lineWidth));
}

// Paints from back to front: thumbnail, circle or ring, icon or video frame, then the texts and
// the seek bar. For a row it stops before the texts, as paintRow() writes its own.
void HistoryDocument::paintBox(QPainter& painter, const QRect& box, bool row, bool selected)
{
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    const bool active = track && (track->isPlaying() || track->isPaused());
    const bool animation = (m_document->kind() == base::CVDocumentMedia::Video && m_document->isAnimated()) ||
                           (track && track->isAnimation());
    const bool thumbnail = hasThumbnail();
    const int iconSide = historyPx(Icon);
    const QRect icon(box.x() + (box.width() - iconSide) / 2, box.y() + (box.height() - iconSide) / 2,
                     iconSide, iconSide);
    StyleColor ringBackground(0, 0, 0, 128);
    StyleColor ringForeground(Qt::white);
    if (!thumbnail) {
        ringBackground =
            selected ? guiStyle().color(ColorSlot::Accent).darker(110) : guiStyle().color(ColorSlot::Accent);
        ringForeground = ownerIsOutgoingBubble() ? guiStyle().color(ColorSlot::OutgoingBubble)
                                                 : guiStyle().color(ColorSlot::White);
    }
    // Stays null until an active video has a frame, and the thumbnail fills the box until then.
    const QImage frame = active && track->isVideo() ? track->currentFrame() : QImage();
    if (thumbnail && frame.isNull()) {
        const QSharedPointer<base::AbstractPhoto> thumb = m_document->thumbnail();
        if (thumb->ensureLoaded()) {
            const QPixmap pixmap = thumb->roundedPixmap(box.width(), box.height(), row ? 1 : 0, false);
            const QSize size = pixmap.size() / pixmap.devicePixelRatio();
            // A picture short of its box in either direction lies centred on the box, so the box and
            // the time over its corner show as one.
            if (box.width() - size.width() >= historyPx(5) || box.height() - size.height() >= historyPx(5)) {
                paintRoundedBox(painter, box, guiStyle().color(ColorSlot::PlaceholderBackground),
                                StyleColor(), historyPx(row ? 4 : Radius));
                painter.drawPixmap(box.x() + (box.width() - size.width()) / 2,
                                   box.y() + (box.height() - size.height()) / 2, pixmap);
            } else {
                painter.drawPixmap(box.topLeft(), pixmap);
            }
        } else {
            paintRoundedBox(painter, box, guiStyle().color(ColorSlot::TranslucentBadge), StyleColor(),
                            historyPx(row ? 4 : Radius));
        }
    }
    const bool busy = isBusy();
    // The ring shows the transfer first and the playback of a non-video track second. An idle item
    // gets a plain circle, and an active video gets neither, so its picture stays clear.
    if (busy) {
        paintProgressRing(painter, icon, ringForeground, ringBackground, progress(), 0, historyPx(3));
    } else if (!active) {
        paintCircle(painter, icon, ringBackground);
    } else if (!track->isVideo()) {
        paintProgressRing(painter, icon, ringForeground, ringBackground, track->progress(), 0, historyPx(3));
    }
    const bool out = ownerIsOutgoingBubble();
    // The order decides the icon: a running transfer can be cancelled whatever else holds, and a
    // failed one skips the download icon and reaches the upload icon below.
    if (busy) {
        paintIconCentered(painter, icon, out ? IconSlot::CancelTransferOut : IconSlot::CancelTransfer);
    } else if (!m_document->isDownloaded() && !hasFailed()) {
        paintIconCentered(painter, icon, out ? IconSlot::DownloadOut : IconSlot::Download);
        // An animation asks for its file as soon as it is painted. The isDownloading() test keeps
        // further paints from asking again while the download runs.
        if (animation && owner() != nullptr && m_document->context() != nullptr &&
            !m_document->isDownloading()) {
            m_document->download(QString());
        }
    } else if (hasFailed()) {
        paintIconCentered(painter, icon, out ? IconSlot::UploadOut : IconSlot::Upload);
    } else if (isPlayable()) {
        if (active && track->isVideo()) {
            if (!frame.isNull()) {
                const qint64 counter = track->frameCounter();
                // Scaling is costly, so the result is kept and reused until the frame counter
                // changes or a new layout has marked it dirty. A repaint caused by the pointer
                // alone draws the stored image.
                if (m_frameImage.isNull() || counter != m_lastFrame || m_frameDirty) {
                    m_lastFrame = counter;
                    m_frameImage =
                        frame.size() == box.size()
                            ? frame
                            : frame.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    if (m_frameDirty) {
                        // The player hears of the target size only after a layout, not with each
                        // frame.
                        mmedia::Player::instance()->setVideoScalingHint(box.size());
                    }
                }
                painter.drawImage(box.topLeft(), m_frameImage);
            }
        } else if (active) {
            paintIconCentered(painter, icon,
                              track->isPlaying() ? (out ? IconSlot::PauseYellow : IconSlot::PauseWhite)
                                                 : (out ? IconSlot::PlayYellow : IconSlot::PlayWhite),
                              track->isPlaying() ? 0 : historyPx(2));
        } else {
            paintIconCentered(painter, icon, out ? IconSlot::PlayYellow : IconSlot::PlayWhite, historyPx(2));
            if (animation) {
                mediaTrack();
                play();
            }
            // The thumbnail has other dimensions than at the last layout, so the owner must lay
            // the item out again.
            if (thumbnail &&
                m_thumbSize != QSize(m_document->thumbnail()->width(), m_document->thumbnail()->height())) {
                relayoutOwner();
            }
        }
    } else {
        // Clamps the type to the table: 7 would take the last icon, the plain file, and -1 the
        // first.
        const int type = qBound(0, int(m_document->documentType()), int(DocumentTypeIcons.size()) - 1);
        paintIconCentered(painter, icon, DocumentTypeIcons[std::size_t(type)]);
    }
    const StyleFont status = historyFont(13, true);
    const QString statusLine = statusText();
    if (row) {
        m_frameDirty = false;
        return;
    }
    if (!thumbnail) {
        const int left = box.x() + iconSide + historyPx(IconGap);
        const int textWidth = width() - iconSide - historyPx(IconGap);
        painter.setPen(guiStyle().color(ColorSlot::BlackText).color());
        m_nameText.paintElided(painter, left, box.y(), textWidth, 1, Qt::AlignLeft | Qt::AlignVCenter);
        painter.setFont(status->font);
        painter.setPen(guiStyle().color(ColorSlot::MediaGrey).color());
        // Below the name's line, so that the two never overlap.
        painter.drawText(
            left, box.y() + m_nameText.font()->height + status->ascent,
            status->metrics.elidedText(statusLine, Qt::ElideRight, textWidth - ownerTimeWidth()));
    } else if (!animation && (active || isHovered()) && isSeekBarShown()) {
        painter.drawPixmap(box.topLeft(), m_controlsBackground);
        const int statusWidth = status->metrics.horizontalAdvance(statusLine);
        paintRoundedBox(painter,
                        QRect(box.x() + historyPx(4), box.y() + historyPx(4), box.width() - historyPx(8),
                              historyPx(6) + status->height),
                        StyleColor(0, 0, 0, 128), StyleColor(), historyPx(3));
        painter.setPen(Qt::white);
        // The name gives way to the status on the right. Unscaled, a box of 300 and a status of 60
        // leave the name 208, from 8 to 216, and the status starts at 232.
        m_nameText.paintElided(painter, box.x() + historyPx(8), box.y() + historyPx(6),
                               box.width() - historyPx(32) - statusWidth, 1,
                               Qt::AlignLeft | Qt::AlignVCenter);
        painter.setFont(status->font);
        painter.drawText(box.x() + box.width() - statusWidth - historyPx(8),
                         box.y() + status->ascent + historyPx(6), statusLine);
    }
    if (active && track->isVideo() && !animation && isSeekBarShown()) {
        // In item coordinates, as the pointer reaches it.
        painter.save();
        painter.translate(box.topLeft());
        const int controls = historyPx(ControlsHeight);
        m_seekBar.paintInRect(painter, QRect(0, box.height() - controls, box.width(), controls),
                              historyPx(Radius), track);
        painter.restore();
    }
    m_frameDirty = false;
}

bool HistoryDocument::isHovered() const
{
    // A null pointer position means the pointer has left. Only x is compared with the item; the
    // height is handled by the caller.
    return !m_pointer.isNull() && 0 < m_pointer.x() && m_pointer.x() < width();
}

// Needs both an inline video and a thumbnail. A pause shows the bar regardless of the pointer;
// otherwise the pointer must be over the item and either have moved lately or rest in the bottom
// strip, which for a height of 200 and an unscaled strip of 30 means y above 170.
bool HistoryDocument::isSeekBarShown() const
{
    if (!isInlineVideo() || !hasThumbnail()) {
        return false;
    }
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    if (track && track->isPaused()) {
        return true;
    }
    if (!isHovered()) {
        return false;
    }
    const bool recent =
        owner() != nullptr && owner()->now() - owner()->lastPointerRepaint() <= RecentPointerMs;
    return recent || m_pointer.y() > height() - historyPx(ControlsHeight);
}

void HistoryDocument::mouseMove(const QPoint& point)
{
    // Stored even without a track, since hovering also matters before playback.
    m_pointer = point;
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    if (track && track->isVideo()) {
        m_seekBar.mouseMove(point);
    }
}

void HistoryDocument::mousePress(const QPoint& point)
{
    // Without a live track there is nothing to seek in, so the press is not passed on.
    if (!isInlineVideo() || !liveTrack()) {
        return;
    }
    m_seekBar.mousePress(point);
    repaintOwner();
}

void HistoryDocument::mouseRelease(const QPoint&)
{
    // The overlay seeks on the next paint, at the point of the press.
    if (isInlineVideo() && liveTrack()) {
        m_seekBar.mouseRelease();
    } else {
        // Clears a press whose track has gone in the meantime, so that it cannot act on a later
        // one.
        m_seekBar.reset();
    }
    repaintOwner();
}

bool HistoryDocument::hitTest(int x, int y, base::LinkPtr& out)
{
    bool inside = false;
    if (hasThumbnail()) {
        // While a video is active the strip of the seek bar does not count as the link: with a
        // height of 200 and a strip of 30, only y from 0 to 169 hits.
        inside = QRect(0, 0, width(), height() - (isPlayingVideo() ? historyPx(ControlsHeight) : 0))
                     .contains(x, y);
    } else {
        // Only the round icon is clickable, not the name beside it. With a radius of 20 the corner
        // (0, 0) gives 800 against 400 and misses. On a miss, out is left unchanged.
        const int r = historyPx(Icon) / 2;
        inside = (x - r) * (x - r) + (y - r) * (y - r) < r * r;
    }
    if (inside) {
        out = link();
    }
    return inside;
}

} // namespace cvd::gui
