#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSharedPointer>

class QPainter;

namespace cvd::mmedia {
class MediaTrackBase;
}

namespace cvd::gui {

// The playback strip painted over a video or audio document: play and pause, a seek bar, and for
// tracks with sound a mute button and a volume bar. Its host feeds it the mouse; a press is acted
// on at the next paint by commanding the player for the track given to that paint.
class MediaControlsOverlay
{
public:
    enum Mode
    {
        // Along the bottom, with times, a time tip and the volume percentage.
        Bar = 0,
        // Centred vertically, without texts.
        Inline = 1,
    };

    // Where the parts are for a rectangle and a track.
    struct Layout
    {
        QRect playButton;
        QRect seekBar;
        QRect muteButton;
        QRect volumeBar;
    };

    explicit MediaControlsOverlay(int mode);

    void reset();
    void setRect(const QRect& rect, int radius);
    const QRect& rect() const { return m_rect; }
    bool contains(const QPoint& pos) const { return m_rect.contains(pos); }
    void mouseMove(const QPoint& pos);
    void mousePress(const QPoint& pos);
    void mouseRelease();
    void applyVolume();
    void paint(QPainter& painter, const QSharedPointer<mmedia::MediaTrackBase>& track);
    void paintInRect(QPainter& painter, const QRect& rect, int radius,
                     const QSharedPointer<mmedia::MediaTrackBase>& track);

    Layout layoutFor(const mmedia::MediaTrackBase& track) const;
    bool isMuted() const { return m_muted; }
    float storedVolume() const { return m_storedVolume; }
    const QPixmap& background() const { return m_background; }

private:
    void handleClick(mmedia::MediaTrackBase& track, const QSharedPointer<mmedia::MediaTrackBase>& shared);
    void startTrack(const QSharedPointer<mmedia::MediaTrackBase>& track, bool paused);

    int m_mode;
    QRect m_rect;
    QPoint m_hoverPos;
    QPoint m_clickPos;
    bool m_pressed = false;
    int m_volumeBarWidth;
    float m_storedVolume = 1.0f;
    bool m_muted = false;
    QPixmap m_background;
};

} // namespace cvd::gui
