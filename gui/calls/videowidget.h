#pragma once

#include "base/calls/videorenderertype.h"
#include "base/objects/callparticipantid.h"
#include "gui/style/stylecolor.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/animatedcolor.h"
#include "gui/widgets/animatedvalue.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace cvd::base {
class CallerUser;
}

namespace cvd::gui {

class VideoRendererWrapper;

// One video tile: the camera video and a shared screen of one party, or without a picture the
// party's name and the video state over the background. Its frames can be read with frame()
// (the screen when it shows, else the camera) or drawn with QWidget::render.
class VideoWidget : public QWidget
{
    Q_OBJECT

public:
    enum Kind : int
    {
        Local = 0,
        Remote = 1,
    };
    enum Option : quint32
    {
        // The tile is hidden while it shows no video.
        HideWithoutVideo = 8,
        // The frame size and the camera's frame rate are drawn in the bottom-right corner.
        ShowStats = 0x200,
        // Frames keep the source's size (frame() gives them whole) instead of the size drawn.
        FullFrames = 0x400,
    };
    enum VideoState : int
    {
        Disabled = 0,
        Connecting = 1,
        Active = 2,
        Switching = 3,
        Muted = 4,
        WeakConnection = 5,
    };
    static constexpr int AnimationMs = 250;
    // Active without a frame for this long becomes a weak connection; muted for this long,
    // disabled; the hover highlight goes after this long without the pointer moving.
    static constexpr int WeakConnectionMs = 10000;
    // A tile whose frames came within this long repaints with them, and so do the tiles over it.
    static constexpr int FramesFlowMs = 100;
    static constexpr int MutedMs = 15000;
    static constexpr int HoverMs = 2000;
    static constexpr int FadeMs = 300;
    static constexpr int PulseLegMs = 650;
    static constexpr int HoverFadeMs = 150;

    VideoWidget(QWidget* parent, int kind, const StyleColor& background, const StyleColor& foreground,
                quint32 options = 0);
    // A remote tile of a video subscription.
    VideoWidget(QWidget* parent, const StyleColor& background, const StyleColor& foreground, quint32 options,
                qint32 subscriptionId);
    ~VideoWidget() override;

    int kind() const { return m_kind; }
    qint32 subscriptionId() const { return m_subscriptionId; }

    void setCameraRenderer(const rtclib::VideoRendererPtr& renderer);
    void setScreenRenderer(const rtclib::VideoRendererPtr& renderer);
    void setCameraPaused(bool paused);
    void setScreenPaused(bool paused);
    void setCameraHidden(bool hidden) { setCameraPaused(hidden); }
    void setScreenHidden(bool hidden) { setScreenPaused(hidden); }
    bool isCameraPaused() const;
    bool isScreenPaused() const;
    void detachRenderers();
    // The newest frame shown: the screen while it shows, else the camera; null without video.
    QImage frame() const;

    bool hasVisibleVideo() const;
    QSize videoFrameSize() const;

    int videoState() const { return m_state; }
    bool isHovered() const { return m_hovered; }
    QString statusText() const;
    static QString stateText(int state);
    bool isVideoDisabled() const { return m_state == Disabled; }
    bool isVideoMuted() const { return m_state == Muted; }
    void setVideoState(int state);
    void setVideoDisabled(bool disabled);
    void setVideoMuted(bool muted);

    void setCaller(base::CallerUser* caller);
    void switchCaller(base::CallerUser* caller);
    base::CallerUser* caller() const { return m_caller; }
    base::CallParticipantId participantId() const;

    QSize preferredSize() const { return m_preferredSize; }
    bool isPreferredSizeExact() const { return m_exact; }
    void setPreferredSize(const QSize& size, bool exact);

    void setUpscaleAllowed(bool allowed) { m_upscale = allowed; }
    bool isUpscaleAllowed() const { return m_upscale; }
    void setRoundedCorners(bool rounded);
    bool hasRoundedCorners() const { return m_rounded; }
    void setSquareBottom(bool square);
    bool hasSquareBottom() const { return m_squareBottom; }
    void setMainTile(bool main) { m_mainTile = main; }
    bool isMainTile() const { return m_mainTile; }
    void setHoverEnabled(bool enabled);
    bool isHoverEnabled() const { return m_hoverEnabled; }
    void setSpeaking(bool speaking);
    bool isSpeaking() const { return m_speaking; }
    // The speaking border's current colour; it pulses while speaking and ends on transparent.
    bool isSpeakingPulseRunning() const { return !m_speakingPulse.isFinished(); }
    QColor speakingPulseColor() const { return m_speakingPulse.current(); }
    // The avatar's opacity while it fades in on connecting, switching, muted or a weak connection.
    float placeholderFade() const { return m_placeholderFade.value(); }
    bool showsStats() const { return m_options & ShowStats; }
    // Camera frames counted in the last full second.
    int fps() const { return m_fps; }
    // The millisecond clock the frame rate is counted on (the process's monotonic one by default).
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }
    void setIgnoreMouseMoves(bool ignore) { m_ignoreMouseMoves = ignore; }
    void setCornerRadius(int radius);
    int cornerRadius() const { return m_cornerRadius; }
    void setPlaceholderColor(const StyleColor& color);
    // The picture shown instead of the avatar while there is no video (and while connecting or
    // muted); the tile takes its size then. A null pixmap brings the avatar back.
    void setPlaceholder(const QPixmap& picture, bool square);
    const QPixmap& placeholder() const { return m_placeholder; }
    bool hasSquarePlaceholder() const { return m_squarePlaceholder; }
    // Outlines the tile; a null colour draws no border.
    void setBorderColor(const StyleColor& color);
    const StyleColor& borderColor() const { return m_borderColor; }
    void setOpacity(float opacity);
    float opacity() const { return m_opacity; }
    void setStatusIcons(const QList<const StylePixmap*>& icons);
    const QList<const StylePixmap*>& statusIcons() const { return m_statusIcons; }
    void setHandIcons(const QList<const StylePixmap*>& icons);
    const QList<const StylePixmap*>& handIcons() const { return m_handIcons; }

    // Moves and re-sizes the tile to the rectangle over 250 ms with its signals blocked and
    // hover off, then calls done.
    void animateTo(const QRect& target, std::function<void()> done);
    bool isAnimating() const { return !m_move.isFinished(); }

signals:
    void sizeChanged(QSize size);
    void clicked();
    void hovered();
    void videoStarted();
    void videoDisabled();

public slots:
    void adjustSize(bool reset);
    void adjustSize();
    void updateContent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool showsCamera() const;
    bool showsScreen() const;
    void describe();
    QSize naturalSize() const;
    void attach(VideoRendererWrapper* slot, const rtclib::VideoRendererPtr& renderer);
    void queueAdjustSize();
    void onMoveStep();
    // The highlight on, for another while.
    void hoverOn();
    void paintPlaceholder(QPainter& p, const QRect& r);
    bool showsPlaceholderPicture() const;
    void paintIcons(QPainter& p, const QList<const StylePixmap*>& icons, bool right);
    // A tile that paints every pixel opaque spares the widgets under it their repaint; true when
    // that changed.
    bool updateOpaque();
    void paintStats(QPainter& p, const QSize& frame);
    void paintPictureInPicture(QPainter& p, const QImage& camera, const QSize& source);
    // Asks the wrapper for frames of the size they are drawn at, in logical pixels.
    void showAt(VideoRendererWrapper* wrapper, const QSize& size);
    void countFrame();
    // The tile's frames repaint it while they flow.
    bool repaintsWithFrames() const;
    // A tile under this one, covering it, repaints it with its own frames.
    bool isRepaintedUnder() const;
    void onPulseStep();
    void setHovered(bool hovered);

    int m_kind;
    qint32 m_subscriptionId = 0;
    quint32 m_options;
    StyleColor m_background;
    StyleColor m_foreground;
    StyleColor m_placeholderColor;
    StyleColor m_borderColor;
    QPixmap m_placeholder;
    bool m_squarePlaceholder = false;
    VideoRendererWrapper* m_camera;
    VideoRendererWrapper* m_screen;
    int m_state = Disabled;
    base::CallerUser* m_caller = nullptr;
    QSize m_preferredSize;
    bool m_exact = false;
    bool m_upscale = false;
    bool m_rounded = false;
    bool m_squareBottom = false;
    bool m_mainTile = false;
    bool m_hoverEnabled = true;
    bool m_hovered = false;
    bool m_speaking = false;
    bool m_ignoreMouseMoves = false;
    bool m_pressed = false;
    bool m_adjustQueued = false;
    int m_cornerRadius;
    float m_opacity = 1.0f;
    QList<const StylePixmap*> m_statusIcons;
    QList<const StylePixmap*> m_handIcons;
    AnimatedValue<float> m_move;
    AnimatedValue<float> m_placeholderFade;
    AnimatedColor m_speakingPulse;
    AnimatedColor m_hoverColor;
    int m_fps = 0;
    int m_frameCounter = 0;
    qint64 m_fpsWindowStart = 0;
    qint64 m_lastFrameMs = -1;
    // A frame came since the tile was last painted.
    bool m_framePending = false;
    QRect m_moveFrom;
    QRect m_moveTo;
    bool m_hoverBeforeMove = true;
    QTimer* m_weakConnectionTimer;
    QTimer* m_mutedTimer;
    QTimer* m_hoverTimer;
    std::function<qint64()> m_now;
    std::function<void()> m_moveDone;
};

} // namespace cvd::gui
