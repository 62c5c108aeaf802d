/*
 * Shows a camera and a shared screen in one tile, with placeholders, name, icons, hover and
 * speaking effects. Each source has a wrapper whose frameReady is queued to the GUI thread, where
 * updateContent moves the state on, asks for a new size or repaints. The state, changed through
 * setVideoState, decides which timers run and what paintEvent draws. The screen takes precedence
 * over the camera, which then becomes a small inset. Painting also tells the wrappers what size
 * they are shown at, so later frames can arrive already scaled.
 */
#include "gui/calls/videowidget.h"

#include "base/objects/calleruser.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "gui/calls/videorendererwrapper.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <utility>

namespace cvd::gui {

namespace {

// Rounds to the nearest pixel, so t = 1 lands exactly on the target; from 10 to 20 at 0.25 gives
// 13.
int lerp(int from, int to, float t)
{
    return int(std::lround(from + (to - from) * double(t)));
}

// The frame drawn into r: covering it with upscale, else fitted and never enlarged.
QRect frameRect(const QSize& frame, const QRect& r, bool upscale)
{
    // A 640 by 480 frame in a 300 by 300 tile covers it as 400 by 300 starting at x = -50, or fits
    // as 300 by 225. A 160 by 120 frame without upscale keeps its size and is centred at 70, 90.
    QSize s = frame.scaled(r.size(), upscale ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    if (!upscale && (s.width() > frame.width() || s.height() > frame.height())) {
        s = frame;
    }
    return QRect(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2, s.width(),
                 s.height());
}

// Where a frame goes in the target of its source: a frame shows the middle of the source in its
// own shape, the whole source when that is the source's.
QRect shownRect(const QSize& frame, const QRect& target)
{
    if (frame.isEmpty()) {
        return target;
    }
    // A 300 by 300 frame cut from the middle of a source shown at 400 by 300 stays 300 by 300 and
    // moves 50 px in from the target's left edge.
    const QSize s = frame.scaled(target.size(), Qt::KeepAspectRatio);
    return QRect(target.left() + (target.width() - s.width()) / 2,
                 target.top() + (target.height() - s.height()) / 2, s.width(), s.height());
}

} // namespace

VideoWidget::VideoWidget(QWidget* parent, int kind, const StyleColor& background,
                         const StyleColor& foreground, quint32 options)
    : QWidget(parent)
    , m_kind(kind)
    , m_options(options)
    , m_background(background)
    , m_foreground(foreground)
    , m_placeholderColor(StyleColor(96, 96, 96))
    , m_camera(new VideoRendererWrapper(this))
    , m_screen(new VideoRendererWrapper(this))
    , m_cornerRadius(px(5))
    , m_move(0.0f, easeOutCubicSqrt, [this] { onMoveStep(); })
    , m_placeholderFade(0.0f, easeLinear, [this] { update(); })
    , m_speakingPulse([this] { onPulseStep(); })
    , m_hoverColor([this] { update(); })
    , m_weakConnectionTimer(new QTimer(this))
    , m_mutedTimer(new QTimer(this))
    , m_hoverTimer(new QTimer(this))
    , m_now([] { return Clock::instance().elapsedMs(); })
{
    if (config::callsConfig().getFeature(QStringLiteral("videoStatsVisible"))) {
        m_options |= ShowStats;
    }
    const std::pair<QTimer*, const char*> timers[] = {{m_weakConnectionTimer, "weakConnectionTimer"},
                                                      {m_mutedTimer, "mutedTimer"},
                                                      {m_hoverTimer, "hoverTimer"}};
    for (const auto& [timer, name] : timers) {
        timer->setObjectName(QLatin1String(name));
        timer->setSingleShot(true);
    }
    m_weakConnectionTimer->setInterval(WeakConnectionMs);
    m_mutedTimer->setInterval(MutedMs);
    m_hoverTimer->setInterval(HoverMs);
    // updateContent restarts this timer with the frames of an active tile, so it fires only after
    // a pause of WeakConnectionMs.
    connect(m_weakConnectionTimer, &QTimer::timeout, this, [this] { setVideoState(WeakConnection); });
    // A mute that lasts MutedMs turns into a disabled video; unmuting earlier stops the timer
    // through setVideoState.
    connect(m_mutedTimer, &QTimer::timeout, this, [this] {
        setVideoState(Disabled);
        if (m_options & HideWithoutVideo) {
            hide();
        }
    });
    connect(m_hoverTimer, &QTimer::timeout, this, [this] { setHovered(false); });
    // Starts from transparent white, so the first highlight fades in from nothing.
    m_hoverColor.setColor(StyleColor(255, 255, 255, 0));
    setAttribute(Qt::WA_NoSystemBackground);
    updateOpaque();
    setMouseTracking(true);
    setAccessibleName(kind == Local ? tr("Your video") : tr("Video"));
    describe();
    // Frames arrive on library threads; the queued connection moves the work to the GUI thread,
    // where widgets may be touched. Only camera frames count towards the frame rate.
    connect(
        m_camera, &VideoRendererWrapper::frameReady, this,
        [this] {
            countFrame();
            updateContent();
        },
        Qt::QueuedConnection);
    connect(m_screen, &VideoRendererWrapper::frameReady, this, &VideoWidget::updateContent,
            Qt::QueuedConnection);
    // The tile goes on with what it shows; the log says what failed.
    connect(m_camera, &VideoRendererWrapper::error, this, [](const QString& description) {
        log(nullptr, LogLevel::Info, 0, "VideoRenderer (1) error:", description);
    });
    connect(m_screen, &VideoRendererWrapper::error, this, [](const QString& description) {
        log(nullptr, LogLevel::Info, 0, "VideoRenderer (2) error:", description);
    });
    if (m_options & HideWithoutVideo) {
        hide();
    }
}

VideoWidget::VideoWidget(QWidget* parent, const StyleColor& background, const StyleColor& foreground,
                         quint32 options, qint32 subscriptionId)
    : VideoWidget(parent, Remote, background, foreground, options)
{
    m_subscriptionId = subscriptionId;
}

VideoWidget::~VideoWidget()
{
    // The wrappers are children and live until the base class deletes them, so the renderers are
    // let go while the tile is still whole.
    detachRenderers();
}

void VideoWidget::attach(VideoRendererWrapper* slot, const rtclib::VideoRendererPtr& renderer)
{
    slot->setRenderer(renderer);
    if (renderer) {
        // Only a disabled tile starts connecting. A renderer that arrives in another state leaves
        // it alone, and removing one changes no state.
        if (m_state == Disabled) {
            setVideoState(Connecting);
        }
        emit videoStarted();
    }
    queueAdjustSize();
    update();
}

void VideoWidget::setCameraRenderer(const rtclib::VideoRendererPtr& renderer)
{
    attach(m_camera, renderer);
}

void VideoWidget::setScreenRenderer(const rtclib::VideoRendererPtr& renderer)
{
    attach(m_screen, renderer);
}

// Pausing only hides the camera: its renderer stays attached and goes on delivering, so resuming
// can show the newest frame at once.
void VideoWidget::setCameraPaused(bool paused)
{
    m_camera->setHidden(paused);
    queueAdjustSize();
    describe();
    update();
}

void VideoWidget::setPlaceholder(const QPixmap& picture, bool square)
{
    m_placeholder = picture;
    m_squarePlaceholder = square;
    adjustSize(false);
    update();
}

void VideoWidget::setBorderColor(const StyleColor& color)
{
    m_borderColor = color;
    update();
}

bool VideoWidget::showsPlaceholderPicture() const
{
    // The picture stands in when no video is visible, and also covers video that is still
    // connecting or muted.
    return !m_placeholder.isNull() && (!hasVisibleVideo() || m_state == Connecting || m_state == Muted);
}

void VideoWidget::setScreenPaused(bool paused)
{
    m_screen->setHidden(paused);
    queueAdjustSize();
    describe();
    update();
}

bool VideoWidget::isCameraPaused() const
{
    return m_camera->isHidden();
}

bool VideoWidget::isScreenPaused() const
{
    return m_screen->isHidden();
}

void VideoWidget::detachRenderers()
{
    m_camera->setRenderer({});
    m_screen->setRenderer({});
}

bool VideoWidget::showsCamera() const
{
    return m_camera->isActive() && !m_camera->isHidden();
}

bool VideoWidget::showsScreen() const
{
    return m_screen->isActive() && !m_screen->isHidden();
}

QImage VideoWidget::frame() const
{
    if (!hasVisibleVideo()) {
        return {};
    }
    return showsScreen() ? m_screen->frame() : m_camera->frame();
}

bool VideoWidget::hasVisibleVideo() const
{
    return m_state != Disabled && (showsCamera() || showsScreen());
}

// Prefers the camera, paused or not, whereas naturalSize prefers the screen and leaves out hidden
// sources.
QSize VideoWidget::videoFrameSize() const
{
    return m_camera->isActive() ? m_camera->frameSize() : m_screen->frameSize();
}

QString VideoWidget::stateText(int state)
{
    switch (state) {
    case Disabled:
        return tr("Video disabled");
    case Connecting:
        return tr("Video connecting...");
    case Active:
        return tr("Video active");
    case Switching:
        return tr("Video switching...");
    case Muted:
        return tr("Video muted");
    case WeakConnection:
        return tr("Weak connection...");
    default:
        return {};
    }
}

QString VideoWidget::statusText() const
{
    return stateText(m_state);
}

// The single place where the state changes, so timers, signal, description and size follow
// together. Setting the present state again does nothing; in particular it doesn't restart the
// mute timer.
void VideoWidget::setVideoState(int state)
{
    if (state == m_state) {
        return;
    }
    const auto quiet = [](int s) { return s == Disabled || s == Active; };
    // The placeholder fades in only when the tile leaves a settled state: Active to Muted starts
    // the fade, while Connecting to Muted keeps what is already showing.
    if (quiet(m_state) && !quiet(state) && m_placeholderFade.isFinished()) {
        m_placeholderFade.animate(0.0f, 1.0f, FadeMs);
    }
    m_state = state;
    switch (state) {
    case Disabled:
    case Connecting:
    case Switching:
        m_mutedTimer->stop();
        m_weakConnectionTimer->stop();
        break;
    // The weak-connection timer is left running here, because updateContent starts it again with
    // each frame.
    case Active:
        m_mutedTimer->stop();
        break;
    case Muted:
        m_weakConnectionTimer->stop();
        m_mutedTimer->start();
        break;
    default:
        break;
    }
    if (state == Disabled) {
        emit videoDisabled();
    }
    describe();
    // With reset set, sizeChanged is emitted even when the size is the same, so listeners can lay
    // out again after a change of state.
    adjustSize(true);
    update();
}

void VideoWidget::describe()
{
    // What the tile shows, for screen readers: the video state and a shared screen.
    const QString text =
        m_state != Disabled && showsScreen() ? tr("%1, screen shared").arg(statusText()) : statusText();
    // This runs with each frame, so the description is set only when its text differs.
    if (accessibleDescription() != text) {
        setAccessibleDescription(text);
    }
}

void VideoWidget::setVideoDisabled(bool disabled)
{
    // Enabling a tile that is already in some enabled state keeps that state rather than throwing
    // it back to Connecting.
    if (disabled == (m_state == Disabled)) {
        return;
    }
    setVideoState(disabled ? Disabled : Connecting);
}

void VideoWidget::setVideoMuted(bool muted)
{
    // Unmuting doesn't claim live video: the tile shows Connecting until updateContent sees the
    // next frame and makes it Active.
    setVideoState(muted ? Muted : Connecting);
}

void VideoWidget::setCaller(base::CallerUser* caller)
{
    if (caller == m_caller) {
        return;
    }
    m_caller = caller;
    setAccessibleName(caller != nullptr ? caller->displayName()
                                        : (m_kind == Local ? tr("Your video") : tr("Video")));
    update();
}

void VideoWidget::switchCaller(base::CallerUser* caller)
{
    if (caller == nullptr) {
        return;
    }
    setCaller(caller);
    // Lasts until the next frame arrives, which makes the tile Active.
    setVideoState(Switching);
}

base::CallParticipantId VideoWidget::participantId() const
{
    return m_caller != nullptr ? m_caller->participantId() : base::CallParticipantId();
}

void VideoWidget::setPreferredSize(const QSize& size, bool exact)
{
    m_preferredSize = size;
    m_exact = exact;
    adjustSize(false);
}

// An invalid size, when nothing is visible, tells adjustSize to fall back on the placeholder
// picture or the preferred size.
QSize VideoWidget::naturalSize() const
{
    if (showsScreen()) {
        return m_screen->frameSize();
    }
    if (showsCamera()) {
        return m_camera->frameSize();
    }
    return {};
}

void VideoWidget::adjustSize()
{
    adjustSize(false);
}

// Fits the content into the preferred size unless that is exact. Content of 640 by 480 in 320 by
// 320 gives 320 by 240. In 1280 by 1280 it would give 1280 by 960; without upscale the bound
// shrinks to 640 by 480 and the content keeps its own size.
void VideoWidget::adjustSize(bool reset)
{
    // Cleared first, so a request made by a sizeChanged handler is queued again instead of being
    // dropped.
    m_adjustQueued = false;
    QSize s = m_preferredSize;
    QSize natural = naturalSize();
    if (!hasVisibleVideo() && !m_placeholder.isNull()) {
        natural = m_placeholder.deviceIndependentSize().toSize();
    }
    if (!m_exact && natural.isValid() && m_preferredSize.isValid()) {
        s = natural.scaled(m_preferredSize, Qt::KeepAspectRatio);
        if (!m_upscale && (s.width() > natural.width() || s.height() > natural.height())) {
            s = natural.scaled(m_preferredSize.boundedTo(natural), Qt::KeepAspectRatio);
        }
    }
    // Without a valid preferred size the tile collapses to nothing.
    if (!s.isValid()) {
        s = QSize(0, 0);
    }
    if (s != size() || reset) {
        resize(s);
        emit sizeChanged(s);
    }
    if (m_options & HideWithoutVideo) {
        setVisible(hasVisibleVideo());
    }
}

// Gathers several requests into one resize on the next pass of the event loop. The empty qOverload
// picks the variant without arguments.
void VideoWidget::queueAdjustSize()
{
    if (m_adjustQueued) {
        return;
    }
    m_adjustQueued = true;
    QMetaObject::invokeMethod(this, qOverload<>(&VideoWidget::adjustSize), Qt::QueuedConnection);
}

void VideoWidget::updateContent()
{
    // A frame ends the waiting states. A muted tile stays muted even if frames still come, and a
    // disabled one stays disabled.
    if (m_state == Connecting || m_state == Switching || m_state == WeakConnection) {
        setVideoState(Active);
    } else if (m_state == Muted || m_state == Active) {
        if (naturalSize() != size() && !m_exact) {
            queueAdjustSize();
        }
        // Over a tile whose frames flow, the frame shows with that tile's next repaint; one frame
        // still unpainted when the next comes asks for its own.
        const bool unpainted = std::exchange(m_framePending, true);
        if (unpainted || !isRepaintedUnder()) {
            update();
        }
    }
    m_lastFrameMs = m_now();
    if ((m_options & HideWithoutVideo) && isVisible() != hasVisibleVideo()) {
        queueAdjustSize();
    }
    // Starts the countdown to the weak-connection state over again; a tile that was weak has
    // become Active above and is included.
    if (m_state == Active) {
        m_weakConnectionTimer->start();
    }
    describe();
}

bool VideoWidget::repaintsWithFrames() const
{
    // A negative time counts as no frame yet. Otherwise the last frame must be at most
    // FramesFlowMs old, or waiting for this tile's repaint could leave the one above it stale.
    return m_state == Active && isVisible() && hasVisibleVideo() && m_lastFrameMs >= 0 &&
           m_now() - m_lastFrameMs <= FramesFlowMs;
}

// Qt repaints the overlapping siblings above a widget along with it. A small tile lying wholly on
// a larger one with flowing frames therefore needs no repaint of its own; one that sticks out
// does.
bool VideoWidget::isRepaintedUnder() const
{
    const QWidget* parent = parentWidget();
    if (parent == nullptr || !isVisible()) {
        return false;
    }
    // Siblings come in their stacking order, the lowest first.
    for (const QObject* child : parent->children()) {
        // The siblings from here on lie above this tile, and their repaints are no substitute for
        // its own.
        if (child == this) {
            return false;
        }
        const auto* tile = qobject_cast<const VideoWidget*>(child);
        if (tile != nullptr && tile->geometry().contains(geometry()) && tile->repaintsWithFrames()) {
            return true;
        }
    }
    return false;
}

void VideoWidget::setRoundedCorners(bool rounded)
{
    if (rounded != m_rounded) {
        m_rounded = rounded;
        updateOpaque();
        update();
    }
}

void VideoWidget::setOpacity(float opacity)
{
    m_opacity = opacity;
    updateOpaque();
}

// The attribute makes Qt skip what lies under the tile. Set while the corners are rounded or the
// background is translucent, it would leave stale pixels there. Returns whether the attribute
// changed.
bool VideoWidget::updateOpaque()
{
    // Square corners at full opacity: the tile's background or picture covers all of it.
    const bool opaque = !m_rounded && m_opacity >= 1.0f && m_background.color().alpha() == 255;
    if (opaque == testAttribute(Qt::WA_OpaquePaintEvent)) {
        return false;
    }
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    return true;
}

void VideoWidget::setSquareBottom(bool square)
{
    if (square != m_squareBottom) {
        m_squareBottom = square;
        update();
    }
}

void VideoWidget::setHoverEnabled(bool enabled)
{
    m_hoverEnabled = enabled;
    if (!enabled) {
        setHovered(false);
    }
}

void VideoWidget::setHovered(bool hovered)
{
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    // Starts from the colour on show, so a highlight reversed halfway doesn't jump.
    m_hoverColor.start(StyleColor(m_hoverColor.current()),
                       hovered ? StyleColor(255, 255, 255, 89) : StyleColor(255, 255, 255, 0), HoverFadeMs);
    update();
}

void VideoWidget::setSpeaking(bool speaking)
{
    if (speaking == m_speaking) {
        return;
    }
    m_speaking = speaking;
    // Falling silent only clears the flag; onPulseStep then brings the running pulse to its end.
    // Speaking again during that pulse lets it carry on.
    if (speaking && m_speakingPulse.isFinished()) {
        m_speakingPulse.start(StyleColor(0, 183, 0, 0), guiStyle().color(ColorSlot::Online), PulseLegMs);
    }
}

// A pulse consists of two legs, transparent to the online colour and back. If speech stops in the
// first leg, the tile still reaches the full colour, runs the second leg and stops there, so the
// ring never vanishes abruptly.
void VideoWidget::onPulseStep()
{
    update();
    if (!m_speakingPulse.isFinished()) {
        return;
    }
    // A leg has ended: the pulse goes on while speaking and always ends on transparent.
    const bool transparent = m_speakingPulse.current().alpha() == 0;
    if (!m_speaking && transparent) {
        return;
    }
    if (transparent) {
        m_speakingPulse.start(StyleColor(0, 183, 0, 0), guiStyle().color(ColorSlot::Online), PulseLegMs);
    } else {
        m_speakingPulse.start(guiStyle().color(ColorSlot::Online), StyleColor(0, 183, 0, 0), PulseLegMs);
    }
}

void VideoWidget::countFrame()
{
    if (!(m_options & ShowStats)) {
        return;
    }
    const qint64 now = m_now();
    // Frames are counted until more than a second has passed since the window began; the frame
    // that finds it over publishes the count and opens the next window.
    if (now - m_fpsWindowStart <= 1000) {
        ++m_frameCounter;
    } else {
        m_fpsWindowStart = now;
        m_fps = m_frameCounter;
        m_frameCounter = 0;
    }
}

void VideoWidget::setCornerRadius(int radius)
{
    m_cornerRadius = radius;
    update();
}

void VideoWidget::setPlaceholderColor(const StyleColor& color)
{
    m_placeholderColor = color;
    update();
}

void VideoWidget::setStatusIcons(const QList<const StylePixmap*>& icons)
{
    m_statusIcons = icons;
    update();
}

void VideoWidget::setHandIcons(const QList<const StylePixmap*>& icons)
{
    m_handIcons = icons;
    update();
}

void VideoWidget::animateTo(const QRect& target, std::function<void()> done)
{
    // Listeners hear nothing from the tile, sizeChanged and clicked included, until onMoveStep has
    // reached the end and lifts the block.
    blockSignals(true);
    // Read before hovering is switched off, so the old setting can be restored after the move.
    m_hoverBeforeMove = m_hoverEnabled;
    setHoverEnabled(false);
    m_moveFrom = geometry();
    m_moveTo = target;
    m_moveDone = std::move(done);
    m_move.animate(0.0f, 1.0f, AnimationMs);
}

void VideoWidget::onMoveStep()
{
    const float t = m_move.value();
    const QRect r(lerp(m_moveFrom.x(), m_moveTo.x(), t), lerp(m_moveFrom.y(), m_moveTo.y(), t),
                  lerp(m_moveFrom.width(), m_moveTo.width(), t),
                  lerp(m_moveFrom.height(), m_moveTo.height(), t));
    setGeometry(r);
    if (!m_move.isFinished()) {
        return;
    }
    // Signals and hovering come back before the callback runs, so done finds a tile that works
    // normally.
    blockSignals(false);
    setHoverEnabled(m_hoverBeforeMove);
    // Without this the next adjustSize would fit the tile into the size it had before the move.
    m_preferredSize = m_moveTo.size();
    // The callback is taken out of the member before it is called, so it may start another move
    // and store a new one.
    if (std::function<void()> done = std::exchange(m_moveDone, {})) {
        done();
    }
}

void VideoWidget::paintEvent(QPaintEvent* event)
{
    // Only a pass over the whole tile counts as showing the frame; a partial one leaves it
    // pending, and updateContent asks for a repaint.
    if ((QRegion(rect()) - event->region()).isEmpty()) {
        m_framePending = false;
    }
    // The background's colour may have changed with the theme: what lies under the tile is
    // painted again with the next pass.
    if (updateOpaque()) {
        update();
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(m_opacity);
    const QRect r = rect();
    const bool picture = showsPlaceholderPicture();
    // Connecting and muted tiles draw no video, even while frames still arrive.
    const bool video = !picture && hasVisibleVideo() && m_state != Connecting && m_state != Muted;
    const bool fading =
        m_state == Connecting || m_state == Switching || m_state == Muted || m_state == WeakConnection;
    const bool screen = showsScreen();
    VideoRendererWrapper* shown = screen ? m_screen : m_camera;
    const QImage main = video ? shown->frame() : QImage();
    // Uses the source's size, not the delivered image's, so the layout stays put when the renderer
    // begins to send scaled frames.
    const QRect target = frameRect(shown->frameSize(), r, m_upscale || m_exact);
    if (video) {
        // Asks only for the visible part. A 640 by 480 source covering a 300 by 300 tile has a 400
        // by 300 target, of which 300 by 300 is requested; shownRect then places such a frame at x
        // = 0.
        showAt(shown, (target & r).size());
    }
    const QRect frameTarget = shownRect(main.size(), target);
    // A frame drawn over the whole tile hides its background, unless the tile fades; the rounded
    // corners' antialiased edges still blend the frame over it.
    const bool covered = video && !main.isNull() && p.opacity() >= 1.0 && frameTarget.contains(r);
    const auto paintBase = [&](bool edges) {
        if (!covered || edges) {
            p.fillRect(r, m_background.brush());
        }
        if (video) {
            p.drawImage(frameTarget, main);
        }
    };
    if (m_rounded && (hasVisibleVideo() || !m_squarePlaceholder)) {
        // Rectangles clip fast; only the corners need the rounded outline's antialiased clip.
        QPainterPath clip;
        // For square bottom corners the outline reaches one radius below the tile, so its lower
        // curves fall outside. The lower corner squares then miss the tile as well and are skipped
        // further down.
        const QRect clipRect = m_squareBottom ? r.adjusted(0, 0, 0, m_cornerRadius) : r;
        clip.addRoundedRect(clipRect, m_cornerRadius, m_cornerRadius);
        const int c = qMax(0, m_cornerRadius);
        // Each corner's square, and the rounded square whose outline cuts it.
        const int right = clipRect.right() - c + 1;
        const int bottom = clipRect.bottom() - c + 1;
        const std::array<QRect, 4> squares = {
            QRect(clipRect.left(), clipRect.top(), c, c), QRect(right, clipRect.top(), c, c),
            QRect(clipRect.left(), bottom, c, c), QRect(right, bottom, c, c)};
        QRegion corners;
        for (const QRect& square : squares) {
            corners += square & r;
        }
        const QRegion inside = QRegion(r) - corners;
        if (covered && frameTarget.size() == main.size()) {
            // Copied rectangle by rectangle, a frame at its own size is blitted; through a clip
            // of several rectangles it would be blended line by line.
            for (const QRect& piece : inside) {
                // Moving the piece back by the target's origin turns tile coordinates into those
                // of the image.
                p.drawImage(piece, main, piece.translated(-frameTarget.topLeft()));
            }
        } else {
            p.setClipRegion(inside);
            paintBase(false);
        }
        // One corner at a time, through the outline of a small rounded square: the spans of all four
        // in one fill are enough for Qt to split it over its thread pool, waking its threads for a
        // few hundred pixels, and the tile's whole outline would be rasterized for them.
        for (const QRect& square : squares) {
            const QRect corner = square & r;
            if (corner.isEmpty()) {
                continue;
            }
            // The outline is twice the radius wide, with the corner's square in its matching
            // quarter. With a radius of 5 and a right-hand square over columns 95 to 99, it covers
            // 90 to 99.
            const QRect outline(square.left() == clipRect.left() ? square.left() : square.right() - 2 * c + 1,
                                square.top() == clipRect.top() ? square.top() : square.bottom() - 2 * c + 1,
                                2 * c, 2 * c);
            QPainterPath quarter;
            quarter.addRoundedRect(outline, m_cornerRadius, m_cornerRadius);
            p.setClipPath(quarter);
            // Limits painting to the one corner; the rest of the small outline belongs to the
            // inside painted above.
            p.setClipRect(corner, Qt::IntersectClip);
            paintBase(true);
        }
        // Badges, placeholders and icons drawn from here on are cut to the same rounded shape.
        p.setClipPath(clip);
    } else {
        paintBase(false);
    }
    if (picture) {
        // The picture is placed by its logical size, so a high-density pixmap isn't drawn too
        // large.
        const QSize shown = m_placeholder.deviceIndependentSize().toSize();
        p.drawPixmap(QRect(QPoint((r.width() - shown.width()) / 2, (r.height() - shown.height()) / 2), shown),
                     m_placeholder);
    } else if (video) {
        if (m_options & ShowStats) {
            paintStats(p, shown->frameSize());
        }
        if (screen && showsCamera()) {
            paintPictureInPicture(p, m_camera->frame(), m_camera->frameSize());
        }
        if (m_caller != nullptr && m_state == Active) {
            QFont font = p.font();
            font.setPixelSize(px(12));
            p.setFont(font);
            const QString name = m_caller->displayName();
            const int w = QFontMetrics(font).horizontalAdvance(name) + px(12);
            const QRect badge(px(8), r.height() - px(30), w, px(22));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 140));
            p.drawRoundedRect(badge, px(4), px(4));
            p.setPen(m_foreground.pen());
            p.drawText(badge, Qt::AlignCenter, name);
        }
        if (m_caller != nullptr && fading) {
            // The avatar over the video, dimmed while it fades in.
            p.setOpacity(m_placeholderFade.value() * 0.75);
            p.fillRect(r, m_background.brush());
            p.setOpacity(m_placeholderFade.value());
            paintPlaceholder(p, r);
        }
    } else {
        if (fading && m_caller != nullptr) {
            p.setOpacity(m_placeholderFade.value());
        }
        paintPlaceholder(p, r);
    }
    p.setOpacity(m_opacity);
    paintIcons(p, m_statusIcons, false);
    paintIcons(p, m_handIcons, true);
    // The rings and the border follow the outline themselves, so they are drawn without the clip,
    // whose edge would blend them a second time.
    p.setClipping(false);
    if (!m_speakingPulse.isFinished() && m_rounded && !m_squareBottom) {
        p.setPen(QPen(m_speakingPulse.current(), px(3)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), m_cornerRadius, m_cornerRadius);
    }
    // Goes on drawing after the pointer has left until the fade-out is finished.
    if ((m_hovered || !m_hoverColor.isFinished()) && m_hoverEnabled && m_rounded && !m_squareBottom) {
        QColor fill = m_hoverColor.current();
        fill.setAlphaF(fill.alphaF() * 0.1f);
        p.setPen(QPen(m_hoverColor.current(), px(3)));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), m_cornerRadius, m_cornerRadius);
    }
    if (!m_borderColor.isNull()) {
        const int pen = px(2);
        p.setPen(QPen(m_borderColor.color(), pen));
        p.setBrush(Qt::NoBrush);
        // The stroke is centred on the outline, so half the pen's width inwards keeps it inside
        // the tile: 1 px for a pen of 2.
        const QRectF outline = QRectF(r).adjusted(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0);
        if (m_rounded) {
            p.drawRoundedRect(outline, m_cornerRadius, m_cornerRadius);
        } else {
            p.drawRect(outline);
        }
    }
}

void VideoWidget::paintStats(QPainter& p, const QSize& frame)
{
    // The numbers name the source's size, which the caller passes, even when the frame drawn was
    // scaled by the renderer.
    const QRect box(width() - px(120), height() - px(18), px(120), px(18));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 128));
    p.drawRoundedRect(box, px(5), px(5));
    QFont font(QStringLiteral("Open Sans"));
    // The text grows with the tile: a height of 1000 gives px(12).
    font.setPixelSize(px(10 + height() / 500));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter,
               QStringLiteral("%1 x %2 x %3 FPS").arg(frame.width()).arg(frame.height()).arg(m_fps));
}

void VideoWidget::showAt(VideoRendererWrapper* wrapper, const QSize& size)
{
    // Frames a dialog takes as a picture keep the source's size.
    if (!(m_options & FullFrames)) {
        // Renderers work in device pixels: 320 by 180 at a ratio of 1.5 asks for 480 by 270.
        // Painting calls this each time, and the wrapper ignores an unchanged size.
        wrapper->setDisplaySize(size * devicePixelRatio());
    }
}

void VideoWidget::paintPictureInPicture(QPainter& p, const QImage& camera, const QSize& source)
{
    if (camera.isNull()) {
        return;
    }
    // A quarter of the tile at most, 12 px from the right and bottom edges, in a faint red frame.
    const QSize small = source.scaled(QSize(int(width() * 0.25), int(height() * 0.25)), Qt::KeepAspectRatio);
    if (small.isEmpty()) {
        return;
    }
    showAt(m_camera, small);
    const QRect corner(width() - px(12) - small.width(), height() - px(12) - small.height(), small.width(),
                       small.height());
    // The inset sets its own clip, pen and brush; restoring brings back the tile's outline for
    // what is drawn next.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(corner, m_cornerRadius, m_cornerRadius);
    p.setClipPath(clip);
    p.drawImage(shownRect(camera.size(), corner), camera);
    QColor red(Qt::red);
    red.setAlphaF(0.5f);
    p.setPen(QPen(red, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(corner).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    p.restore();
}

void VideoWidget::paintPlaceholder(QPainter& p, const QRect& r)
{
    // The circle takes a third of the shorter side: a 300 by 180 tile gives 60, with a 20 px
    // initial. It sits a little above the centre to leave room for the name. Without a caller
    // neither is drawn, only the state's text.
    const int d = qMin(r.width(), r.height()) / 3;
    QFont font = p.font();
    if (d > 0 && m_caller != nullptr) {
        const QRect circle(r.center().x() - d / 2, r.center().y() - d / 2 - px(10), d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(m_placeholderColor.brush());
        p.drawEllipse(circle);
        const QString name = m_caller->displayName();
        font.setPixelSize(qMax(1, d / 3));
        p.setFont(font);
        p.setPen(m_foreground.pen());
        p.drawText(circle, Qt::AlignCenter, name.left(1).toUpper());
        font.setPixelSize(px(13));
        p.setFont(font);
        p.drawText(QRect(r.left(), circle.bottom() + px(6), r.width(), px(18)), Qt::AlignCenter, name);
    }
    // Low tiles leave out the state text, which would run into the name.
    if (m_state != Active && r.height() > px(60)) {
        font.setPixelSize(px(10));
        p.setFont(font);
        p.setPen(guiStyle().color(ColorSlot::LightGreyText).color());
        p.drawText(QRect(r.left(), r.bottom() - px(28), r.width(), px(16)), Qt::AlignCenter,
                   statusText().toUpper());
    }
}

// Left icons run rightwards from the margin, right ones leftwards, so the first icon of either
// list is the outermost. With 8 px margins, 4 px gaps and 16 px icons in a 200 px tile, left icons
// start at 8 and 28, right ones at 176 and 156.
void VideoWidget::paintIcons(QPainter& p, const QList<const StylePixmap*>& icons, bool right)
{
    int x = right ? width() - px(8) : px(8);
    for (const StylePixmap* icon : icons) {
        if (icon == nullptr || icon->isNull()) {
            continue;
        }
        if (right) {
            x -= icon->width();
        }
        p.drawPixmap(x, px(8), icon->pixmap());
        x += right ? -px(4) : icon->width() + px(4);
    }
}

void VideoWidget::enterEvent(QEnterEvent*)
{
    hoverOn();
}

void VideoWidget::hoverOn()
{
    if (!m_hoverEnabled) {
        return;
    }
    // Each movement restarts the timer, so a resting pointer loses the highlight after HoverMs and
    // the next movement brings it back. The signal is emitted once per highlight, not per
    // movement.
    m_hoverTimer->start();
    if (!m_hovered) {
        setHovered(true);
        emit hovered();
    }
}

void VideoWidget::leaveEvent(QEvent*)
{
    setHovered(false);
}

void VideoWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void VideoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs the left button both pressed and released inside the tile; dragging out before
    // the release cancels it.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Cleared before the signal, so handlers find the press already finished.
        m_pressed = false;
        emit clicked();
    }
    m_pressed = false;
}

void VideoWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_ignoreMouseMoves) {
        // An ignored move is passed on to the parent widget, which can then track the pointer
        // across the tile.
        event->ignore();
        return;
    }
    hoverOn();
    event->accept();
}

} // namespace cvd::gui
