#include "gui/media/preview/mediapreviewwindow.h"

#include "base/context/context.h"
#include "base/context/uploadlimits.h"
#include "base/files/datacache.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/photolocal.h"
#include "base/objects/videofileprobe.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/mediatrack.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/mediatexts.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/player.h"

#include <QPainter>

// The preview window's videos: the still frame, the frames while it plays, the control bar and
// its sliding out, and the card of a document without a picture.
namespace cvd::gui {

namespace {

constexpr int SlideMs = 500;
constexpr int ControlBarHeight = 40;
constexpr int ControlBarRadius = 9;
constexpr int CardIcon = 40;
const StyleColor Shade(0, 0, 0, 128);

} // namespace

base::CVDocumentMedia* MediaPreviewWindow::shownDocument() const
{
    return m_documentItem ? dynamic_cast<base::CVDocumentMedia*>(m_documentItem->media()) : nullptr;
}

bool MediaPreviewWindow::isVideoShown() const
{
    const base::CVDocumentMedia* document = shownDocument();
    return document != nullptr && document->kind() == base::CVDocumentMedia::Video;
}

void MediaPreviewWindow::stopPlayback()
{
    if (!isVideoShown()) {
        stopGif();
        return;
    }
    m_frameTimer.stop();
    m_idleTimer.stop();
    mmedia::Player* player = mmedia::Player::instance();
    // A video that plays like a GIF runs beside the player's current track.
    if (m_track && m_track->isAnimation() && m_track->isPlaying() && player->currentTrack() != m_track) {
        player->stop(m_track);
    }
    // Whatever plays: the shown video may have been started in its row before the preview opened.
    if (player->currentTrack()) {
        player->stop(nullptr);
    }
}

bool MediaPreviewWindow::isAnimatedVideo() const
{
    const base::CVDocumentMedia* document = shownDocument();
    if (document == nullptr) {
        return false;
    }
    return document->isAnimated() || (m_track && m_track->isAnimation());
}

void MediaPreviewWindow::loadVideoFrame(base::CVDocumentMedia* document)
{
    if (document->isDownloaded() && context() != nullptr) {
        const QString path = context()->dataCache()->documentPath(document->id());
        // Asked once per file: a file whose frame cannot be read keeps the thumbnail.
        if (!path.isEmpty() && path != m_probedPath) {
            m_probedPath = path;
            m_frameProbe.setFuture(base::probeVideoFile(path, qMax(width(), height())));
        }
    }
    if (!m_small) {
        m_small = document->thumbnail();
        if (m_small) {
            m_small->ensureLoaded();
        }
    }
}

void MediaPreviewWindow::onVideoFrameRead()
{
    base::CVDocumentMedia* document = shownDocument();
    if (document == nullptr || m_probedPath.isEmpty() || context() == nullptr ||
        context()->dataCache()->documentPath(document->id()) != m_probedPath ||
        m_frameProbe.future().resultCount() == 0) {
        return;
    }
    // The document's own probe of the file came first: the track learns its sound and kind.
    takeTrack();
    const QImage frame = m_frameProbe.result().firstFrame;
    if (frame.isNull()) {
        return;
    }
    m_small =
        QSharedPointer<base::PhotoLocal>::create(context()->organizationId(), QPixmap::fromImage(frame));
    m_frameIsLocal = true;
    adjustContentSize();
}

void MediaPreviewWindow::onFileMediaLoaded(base::CVFileMedia* media)
{
    base::CVDocumentMedia* document = shownDocument();
    if (document == nullptr || media != document) {
        return;
    }
    if (isVideoShown()) {
        loadVideoFrame(document);
    }
    adjustContentSize();
}

void MediaPreviewWindow::takeTrack()
{
    const base::CVDocumentMedia* document = shownDocument();
    // The track takes its kind and sound from the document's probe of the file: it is made once
    // that is in.
    if (document == nullptr || !document->isDownloaded() || m_track) {
        return;
    }
    m_track = m_documentItem->mediaTrack();
    if (m_track && m_track->isAnimation() && !m_track->isPlaying()) {
        mmedia::Player::instance()->play(m_track);
    }
}

void MediaPreviewWindow::keepRepainting(bool on)
{
    // The frames and the download progress tell no window of their own.
    if (!on) {
        m_frameTimer.stop();
    } else if (!m_frameTimer.isActive()) {
        m_frameTimer.start();
    }
}

void MediaPreviewWindow::paintDocumentCard(QPainter& painter, const base::CVDocumentMedia& document)
{
    painter.save();
    const QRect& card = m_mediaRect;
    painter.fillRect(card, Qt::white);
    const QRect circle(card.x() + px(10), card.y() + px(7), px(CardIcon), px(CardIcon));
    paintCircle(painter, circle, guiStyle().color(ColorSlot::Accent));
    const bool loading = document.isDownloading();
    keepRepainting(loading);
    if (loading) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, px(3), Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        const qint64 total = qMax<qint64>(document.size(), 1);
        painter.drawArc(circle.adjusted(px(3), px(3), -px(3), -px(3)), 0,
                        int(qint64(document.loadedSize()) * -5759 / total));
        paintIconCentered(painter, circle, IconSlot::CloseWhite);
    } else if (document.isDownloaded()) {
        paintIconCentered(painter, circle, IconSlot::Document);
    } else {
        paintTintedIconCentered(painter, circle, IconSlot::Download, guiStyle().color(ColorSlot::White));
    }
    const StyleFont& font = guiStyle().font(FontSlot::Body);
    painter.setFont(font->font);
    const int left = card.x() + px(58);
    const int available = card.width() - px(68);
    painter.setPen(Qt::black);
    painter.drawText(left, card.y() + px(7) + font->ascent,
                     font->metrics.elidedText(document.typeName(), Qt::ElideRight, available));
    painter.setPen(guiStyle().color(ColorSlot::MediaGrey).color());
    const QString status = loading ? formatLoadProgress(document.loadedSize(), document.size())
                                   : base::formatFileSize(document.size());
    painter.drawText(left, card.y() + px(7) + font->height + font->ascent,
                     font->metrics.elidedText(status, Qt::ElideRight, available));
    painter.restore();
}

void MediaPreviewWindow::paintVideo(QPainter& painter, base::CVDocumentMedia& document)
{
    const QSharedPointer<mmedia::MediaTrack>& track = m_track;
    const bool active = track && (track->isPlaying() || track->isPaused());
    const bool animated = isAnimatedVideo();
    const bool busy = m_documentItem->isBusy();
    const bool downloaded = m_documentItem->isDownloaded();
    if ((!active || track->currentFrame().isNull()) && m_small->ensureLoaded()) {
        painter.drawPixmap(m_mediaRect.topLeft(),
                           downloaded
                               ? m_small->pixmap(m_mediaRect.width(), m_mediaRect.height(), 0)
                               : m_small->roundedPixmap(m_mediaRect.width(), m_mediaRect.height(), 0, true));
    }
    QRect circle(0, 0, px(10 + CardIcon), px(10 + CardIcon));
    circle.moveCenter(m_mediaRect.center());
    enum class Icon
    {
        None,
        Cancel,
        Upload,
        Play,
        Download,
    };
    Icon icon = Icon::None;
    if (busy) {
        paintProgressRing(painter, circle, guiStyle().color(ColorSlot::White), Shade,
                          m_documentItem->progress(), 0, px(3));
        icon = Icon::Cancel;
    } else if (document.uploadFailed()) {
        icon = Icon::Upload;
    } else if (downloaded && active) {
        paintVideoFrame(painter, *track);
        if (!animated) {
            paintControls(painter, track);
        }
    } else if (downloaded) {
        if (!m_frameIsLocal) {
            loadVideoFrame(&document);
        }
        icon = Icon::Play;
        if (!animated && track) {
            paintControls(painter, track);
        }
    } else {
        icon = Icon::Download;
    }
    if (!downloaded) {
        const StyleFont& font = guiStyle().font(FontSlot::Body);
        const QString size =
            busy ? formatLoadProgress(m_documentItem->loadedSize(), m_documentItem->totalSize())
                 : base::formatFileSize(document.size());
        const int t = font->metrics.horizontalAdvance(size);
        const int right = m_mediaRect.x() + m_mediaRect.width();
        paintRoundedBox(
            painter, QRect(right - t - px(15), m_mediaRect.top() + px(5), t + px(10), px(10) + font->ascent),
            Shade, StyleColor(), px(5));
        painter.setFont(font->font);
        painter.setPen(Qt::white);
        painter.drawText(right - t - px(10), m_mediaRect.top() + px(5) + font->ascent + px(3), size);
    }
    // After the bar's click too, which may have started the track.
    mmedia::Player* player = mmedia::Player::instance();
    keepRepainting(busy || (track && (track->isPlaying() || track->isPaused() ||
                                      player->currentTrack() == track || player->waitingTrack() == track)));
    if (icon == Icon::None) {
        return;
    }
    if (!busy) {
        paintCircle(painter, circle, Shade);
    }
    switch (icon) {
    case Icon::Cancel:
        paintIconCentered(painter, circle, IconSlot::CloseWhite);
        break;
    case Icon::Upload:
        paintTintedIconCentered(painter, circle, IconSlot::Download, guiStyle().color(ColorSlot::White),
                                true);
        break;
    case Icon::Play:
        // The triangle's weight sits left of its box: moved right, it looks centred.
        paintIconCentered(painter, circle, IconSlot::PlayWhite,
                          !animated && !(track && track->isPlaying()) ? px(2) : 0);
        break;
    case Icon::Download:
        paintTintedIconCentered(painter, circle, IconSlot::Download, guiStyle().color(ColorSlot::White));
        break;
    case Icon::None:
        break;
    }
}

void MediaPreviewWindow::paintVideoFrame(QPainter& painter, mmedia::MediaTrackBase& track)
{
    if (m_frameImage.isNull() || track.frameCounter() != m_frameSerial || !m_slide.isFinished()) {
        const QImage frame = track.currentFrame();
        if (!frame.isNull()) {
            m_frameSerial = track.frameCounter();
            if (m_frameImage.isNull() || m_frameImage.size() != m_mediaRect.size()) {
                m_frameImage = QImage(m_mediaRect.size(), QImage::Format_ARGB32_Premultiplied);
                m_frameImage.fill(0);
                mmedia::Player::instance()->setVideoScalingHint(QSize());
            }
            QPainter into(&m_frameImage);
            into.setRenderHint(QPainter::SmoothPixmapTransform);
            into.drawImage(m_frameImage.rect(), frame);
        }
    }
    if (!m_frameImage.isNull()) {
        painter.drawImage(m_mediaRect.topLeft(), m_frameImage);
    }
}

void MediaPreviewWindow::paintControls(QPainter& painter, const QSharedPointer<mmedia::MediaTrackBase>& track)
{
    if (m_slide.target() != 0 && m_slide.isFinished()) {
        return;
    }
    if (!track->isPlaying()) {
        // Started while it played, the timer would slide the bar of a paused video away.
        m_idleTimer.stop();
    } else if (m_slide.target() == 0 && !m_idleTimer.isActive()) {
        m_idleTimer.start();
    }
    m_controls.paint(painter, track);
}

void MediaPreviewWindow::onMouseUnmovedTimeout()
{
    m_slide.animate(m_slide.value(), m_close.rect.width(), SlideMs);
    m_idleTimer.stop();
}

void MediaPreviewWindow::slideBack()
{
    if (m_slide.target() != 0) {
        m_slide.animate(m_slide.value(), 0, SlideMs);
    }
}

bool MediaPreviewWindow::isVideoTrackShown() const
{
    if (!isVideoShown()) {
        return false;
    }
    return m_track && m_track->isVideo();
}

bool MediaPreviewWindow::isControlBarShown() const
{
    // As the painting has it: a downloaded video that plays by itself has none, and none shows
    // while it is slid out of view.
    return isVisible() && m_track && m_small && !isAnimatedVideo() && m_documentItem->isDownloaded() &&
           !m_documentItem->isBusy() && !m_controls.rect().isNull() &&
           (m_slide.target() == 0 || !m_slide.isFinished());
}

bool MediaPreviewWindow::isOnControlBar(const QPoint& pos) const
{
    // Its place counts only while it shows: below it, a video still to download takes the click.
    return isControlBarShown() && m_controls.contains(pos);
}

void MediaPreviewWindow::clickControlBar(const QPoint& at)
{
    if (!isControlBarShown() || !m_controls.contains(at)) {
        return;
    }
    m_controls.mouseMove(at);
    m_controls.mousePress(at);
    repaint(m_controls.rect());
    m_controls.mouseRelease();
    update(m_controls.rect());
}

QSize MediaPreviewWindow::cardSize(const base::CVDocumentMedia& document) const
{
    const StyleFont& font = guiStyle().font(FontSlot::Body);
    const int text = qMax(font->metrics.horizontalAdvance(QStringLiteral("9999 / 9999 bytes")),
                          font->metrics.horizontalAdvance(document.typeName()));
    return QSize(qMin(px(8 + 2 * 10 + CardIcon) + text, px(400)), px(CardIcon + 2 * 7));
}

void MediaPreviewWindow::placeControls()
{
    const int w = width();
    const int barWidth = qMin(w / 2, m_mediaRect.width() - px(48));
    m_controls.setRect(QRect(m_mediaRect.left() + (m_mediaRect.width() - barWidth) / 2,
                             m_mediaRect.top() + m_mediaRect.height() - px(ControlBarHeight) - px(10),
                             barWidth, px(ControlBarHeight)),
                       px(ControlBarRadius));
}

} // namespace cvd::gui
