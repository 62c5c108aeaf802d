/*
 * Paints one grid tile and drives its loading and playback from the painting itself. The first
 * paint asks for the download, later ones show a progress ring, and once the media and its
 * thumbnail are there the tile creates a track and hands it to the player. Leaving the view stops
 * playback, going far out of it resets the media, and the flags cleared on the way let the next
 * paint start again.
 */
#include "gui/history/giphyitem.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/cvgiphymedia.h"
#include "gui/history/items/mediatrack.h"
#include "gui/style/shapepainting.h"
#include "gui/style/stylecolor.h"
#include "mmedia/player.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int ProgressSide = 40;
const QColor Placeholder(208, 208, 208);

} // namespace

GiphyItem::GiphyItem(TileLayout* layout, base::CVGiphyMedia* media, int width, int height)
    : TileLayoutItem(layout, width, height, false)
    , m_media(media)
{
    setHoverable(false);
}

GiphyItem::~GiphyItem()
{
    // The track is shared with the player and may outlive the tile, so it lets go of the media
    // before the media is deleted.
    if (m_track != nullptr) {
        m_track->detachMedia();
        mmedia::Player::instance()->stop(nullptr);
    }
    delete m_media;
}

void GiphyItem::paint(QPainter& painter)
{
    const QRect r = geometry();
    const QSharedPointer<base::AbstractPhoto> thumbnail = m_media->thumbnail();
    if (m_media->isDownloaded() && thumbnail != nullptr) {
        if (m_track == nullptr) {
            m_track = QSharedPointer<mmedia::MediaTrack>::create(m_media);
        }
        setHoverable(true);
        // Once per stay in view: onOutOfView clears the flag, and the next paint plays the track
        // again.
        if (!m_playbackStarted) {
            m_playbackStarted = true;
            if (m_track->isValid() && !m_track->isPlaying() && m_track->isAnimation()) {
                m_track->setDisplaySize(r.size());
                mmedia::Player::instance()->play(m_track, false);
            }
        }
        // Until the track has a frame, the thumbnail is drawn in the same rectangle.
        const QImage frame = m_track->currentFrame();
        if (!frame.isNull()) {
            if (frame.size() == r.size()) {
                painter.drawImage(r.topLeft(), frame);
            } else {
                painter.drawImage(r.topLeft(),
                                  frame.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
        } else {
            painter.drawPixmap(r.topLeft(), thumbnail->pixmap(r.width(), r.height(),
                                                              base::AbstractPhoto::IgnoreAspectRatio));
        }
        return;
    }
    painter.fillRect(r, Placeholder);
    const bool loading = m_media->isDownloading();
    // The ring also covers a finished file whose thumbnail is not there yet and a request that has
    // not begun to load. A failed download falls past this and is asked for again.
    if ((m_media->isDownloaded() && thumbnail == nullptr) || loading ||
        (m_downloadRequested && !m_media->isFailed())) {
        const QRect square(r.center().x() - ProgressSide / 2, r.center().y() - ProgressSide / 2, ProgressSide,
                           ProgressSide);
        const qint32 total = m_media->size();
        // A size that is not known yet counts as no progress; 50 of 200 loaded gives 0.25.
        const float progress = total > 0 ? float(m_media->loadedSize()) / float(total) : 0.0f;
        paintProgressRing(painter, square, StyleColor(Qt::white), StyleColor(Placeholder.darker(105)),
                          progress, 0.0f, 3);
        return;
    }
    m_media->download(QString());
    m_downloadRequested = true;
}

void GiphyItem::onOutOfView()
{
    if (!m_playbackStarted) {
        return;
    }
    if (m_track != nullptr && m_track->isValid() && m_track->isPlaying() && m_track->isAnimation()) {
        mmedia::Player::instance()->stop(m_track);
    }
    m_playbackStarted = false;
}

void GiphyItem::onFarOutOfView()
{
    m_media->reset();
    m_downloadRequested = false;
}

} // namespace cvd::gui
