#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/text/documentitem.h"
#include "gui/text/richtext.h"
#include "gui/widgets/mediacontrolsoverlay.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWeakPointer>

namespace cvd::base {
class CVDocumentMedia;
}

namespace cvd::gui {

// A file in a bubble: a round icon with the name and a status line, or for images and videos
// the thumbnail with the icon in its middle. A playing video shows its frames instead of the
// thumbnail, with a caption bar of name and time over it.
class HistoryDocument final : public HistoryMedia, public base::DocumentItem
{
public:
    static constexpr int ControlBarHeight = 24;
    static constexpr int ControlsHeight = 30;

    explicit HistoryDocument(base::CVDocumentMedia* document);
    ~HistoryDocument() override;

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaDocument; }
    bool hitTest(int x, int y, base::LinkPtr& out) override;
    void onMediaUpdated() override { updateLink(); }
    QString text() const override;
    bool timeOverMedia() const override { return hasThumbnail(); }
    bool showsTime() const override;
    bool isPadded() const override { return !hasThumbnail(); }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void paintRow(QPainter& painter, int x, int y, int width, int height, bool selected) override;
    bool isPlayable() const override;
    QSharedPointer<mmedia::MediaTrack> mediaTrack() override;
    QSharedPointer<mmedia::MediaTrackBase> playbackTrack() override;
    void play() override;
    void stop() override;
    void mouseMove(const QPoint& point) override;
    void mousePress(const QPoint& point) override;
    void mouseRelease(const QPoint& point) override;

    base::CVDocumentMedia* document() const override { return m_document; }
    bool isPlayingVideo() const;
    bool isVideoPlaying() const;
    // The text under the name: size, progress or duration.
    QString statusText() const;
    QSharedPointer<mmedia::MediaTrack> liveTrack() const { return m_track.toStrongRef(); }
    // The seek bar shows over an inline video: while paused, just after the pointer moved over the
    // video, or with the pointer over the bar.
    bool isSeekBarShown() const;

private:
    bool hasThumbnail() const;
    bool isInlineVideo() const;
    void updateLink();
    void paintBox(QPainter& painter, const QRect& box, bool row, bool selected);
    bool isHovered() const;

    base::CVDocumentMedia* m_document;
    QWeakPointer<mmedia::MediaTrack> m_track;
    qint64 m_lastFrame = -1;
    QImage m_frameImage;
    bool m_frameDirty = true;
    QSize m_frameSize;
    QSize m_thumbSize;
    QPixmap m_controlsBackground;
    RichText m_nameText;
    MediaControlsOverlay m_seekBar{MediaControlsOverlay::Inline};
    // The last pointer over the item in its coordinates; null once it left.
    QPoint m_pointer;
};

} // namespace cvd::gui
