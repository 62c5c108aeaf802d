/*
 * Draws playback controls into a host-given rectangle and turns stored mouse positions into player
 * commands. The host sets the rectangle, reports the mouse and paints; paint computes the layout,
 * draws from the state before the click, and calls handleClick last, so the effect of a press
 * shows at a later paint. Mouse positions share the rectangle's coordinates, and a null point
 * stands for none. The stored volume and the mute flag belong to the overlay and are passed to the
 * player when a track starts or the user changes them.
 */
#include "gui/widgets/mediacontrolsoverlay.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/mediatexts.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/mediatrackbase.h"
#include "mmedia/player.h"

#include <QPainter>

#include <cmath>

namespace cvd::gui {

namespace {

QPixmap iconPixmap(IconSlot slot)
{
    const StylePixmap* icon = guiStyle().icon(slot);
    return icon != nullptr ? icon->pixmap() : QPixmap();
}

// A missing icon counts as zero by zero, so the layout closes up around it instead of failing.
QSize iconSize(IconSlot slot)
{
    const StylePixmap* icon = guiStyle().icon(slot);
    return icon != nullptr ? QSize(icon->width(), icon->height()) : QSize(0, 0);
}

int base()
{
    return px(16);
}

// Both ends are excluded, so neighbouring zones that share a border never both match.
bool between(int v, int low, int high)
{
    return low < v && v < high;
}

int rounded(double v)
{
    return int(std::lround(v));
}

mmedia::Player* player()
{
    return mmedia::Player::instance();
}

} // namespace

MediaControlsOverlay::MediaControlsOverlay(int mode)
    : m_mode(mode)
    , m_volumeBarWidth(px(80))
{}

// The background pixmap is kept, as it depends on the rectangle's size and not on the state
// cleared here.
void MediaControlsOverlay::reset()
{
    m_rect = QRect();
    m_hoverPos = QPoint();
    m_clickPos = QPoint();
    m_pressed = false;
    m_storedVolume = 1.0f;
    m_muted = false;
}

void MediaControlsOverlay::setRect(const QRect& rect, int radius)
{
    m_rect = rect;
    // The pixmap is built again only for a new size; moving the strip reuses it, and a null
    // rectangle just switches the controls off.
    if (rect.isNull() || m_background.size() == rect.size()) {
        return;
    }
    m_background = QPixmap(rect.size());
    m_background.fill(Qt::transparent);
    QPainter painter(&m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 128));
    if (m_mode == Inline) {
        // The shape starts one radius above the pixmap, so its upper corners are cut off: the
        // strip has square corners at the top and round ones at the bottom.
        painter.drawRoundedRect(QRect(0, -radius, rect.width(), rect.height() + radius), radius, radius);
    } else {
        painter.drawRoundedRect(QRect(0, 0, rect.width(), rect.height()), radius, radius);
    }
}

void MediaControlsOverlay::mouseMove(const QPoint& pos)
{
    m_hoverPos = m_rect.contains(pos) ? pos : QPoint();
}

void MediaControlsOverlay::mousePress(const QPoint& pos)
{
    // Kept after the release until handleClick takes it, so a press and release between two paints
    // still counts.
    m_clickPos = pos;
    m_pressed = true;
}

void MediaControlsOverlay::mouseRelease()
{
    m_pressed = false;
}

void MediaControlsOverlay::applyVolume()
{
    player()->setVolume(m_muted ? 0.0f : m_storedVolume);
}

MediaControlsOverlay::Layout MediaControlsOverlay::layoutFor(const mmedia::MediaTrackBase& track) const
{
    const QRect& r = m_rect;
    const int b = base();
    const bool audio = track.hasAudio();
    const QSize play = iconSize(track.isPlaying() ? IconSlot::PauseWhite : IconSlot::PlayWhite);
    const QSize volume =
        audio ? iconSize(m_muted ? IconSlot::VolumeOffWhite : IconSlot::VolumeWhite) : QSize(0, 0);
    const int vw = audio ? m_volumeBarWidth : 0;
    const int sx = r.x() + 2 * b + play.width();
    // The seek bar takes what the other parts leave. With sound, a width of 400, a base of 16,
    // icons 20 wide and a volume bar of 80, it gets 400 - (32 + 40 + 80 + 20 + 20) = 208. It then
    // runs from 52 to 260, the mute icon starts at 276 and the volume bar spans 304 to 384, one
    // base short of the right edge.
    const int sw = r.width() - (2 * b + (audio ? b * 5 / 2 : 0) + vw + play.width() + volume.width());
    const int vx = sx + sw + b + volume.width() + b / 2;
    const bool hovering = !m_hoverPos.isNull() && r.contains(m_hoverPos);
    const bool seekHovered = hovering && between(m_hoverPos.x(), sx, sx + sw);
    const int st = seekHovered ? px(7) : px(6);
    const auto barY = [this, &r](int thickness) {
        // Inline centres the bar, so a thickness of 6 in a height of 40 starts 17 down; Bar mode
        // measures up from the bottom edge, leaving room above for the texts.
        return m_mode == Inline ? r.top() + (r.height() - thickness) / 2 : r.bottom() - px(8) - thickness;
    };
    Layout layout;
    layout.playButton =
        QRect(r.x() + b, r.y() + (r.height() - play.height()) / 2, play.width(), play.height());
    layout.seekBar = QRect(sx, barY(st), sw, st);
    if (audio) {
        const int vx0 = sx + sw + b;
        layout.muteButton =
            QRect(vx0, r.y() + (r.height() - volume.height()) / 2, volume.width(), volume.height());
        layout.volumeBar = QRect(vx, barY(px(6)), vw, px(6));
    }
    return layout;
}

void MediaControlsOverlay::paint(QPainter& painter, const QSharedPointer<mmedia::MediaTrackBase>& shared)
{
    if (m_rect.isNull() || shared.isNull()) {
        return;
    }
    mmedia::MediaTrackBase& track = *shared;
    const QRect& r = m_rect;
    const int b = base();
    const Layout layout = layoutFor(track);
    const QRect& seek = layout.seekBar;
    const QRect& volumeBar = layout.volumeBar;
    const bool hovering = !m_hoverPos.isNull() && r.contains(m_hoverPos);
    const int hx = m_hoverPos.x();
    const bool seekHovered = hovering && between(hx, seek.left(), seek.left() + seek.width());
    const bool volumeHovered =
        hovering && track.hasAudio() && between(hx, volumeBar.left(), volumeBar.left() + volumeBar.width());
    const int radius = px(2);

    // Opacity, font, pen and brush all change below; the matching restore gives the host its
    // painter back as it was.
    painter.save();
    painter.drawPixmap(r.topLeft(), m_background);

    const QPixmap play = iconPixmap(track.isPlaying() ? IconSlot::PauseWhite : IconSlot::PlayWhite);
    // The zone runs from the strip's left edge to half a base past the icon, the same range that
    // handleClick tests.
    const bool playHovered = hovering && between(hx, r.x(), r.x() + layout.playButton.width() + 3 * b / 2);
    painter.setOpacity(playHovered ? 1.0 : 0.8);
    painter.drawPixmap(layout.playButton.topLeft() + QPoint(0, playHovered && m_pressed ? px(1) : 0), play);
    painter.setOpacity(1.0);

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const StyleFont font(px(13), 0, 0);
    painter.setFont(font->font);
    const QString position = formatDuration(track.position() / 1000);
    const QString total = formatDuration(track.duration() / 1000);
    const int baseline = r.y() + font->ascent + px(3);
    const int seekRight = seek.left() + seek.width();
    if (m_mode == Bar) {
        painter.setPen(seekHovered ? QColor(Qt::white) : QColor(255, 255, 255, 176));
        painter.drawText(seekRight - font->metrics.horizontalAdvance(total), baseline, total);
        painter.drawText(seek.left(), baseline, position);
        painter.setPen(Qt::NoPen);
    }

    painter.setBrush(QColor(110, 110, 110, seekHovered ? 176 : 128));
    painter.drawRoundedRect(seek, radius, radius);
    if (track.hasAudio()) {
        painter.setBrush(QColor(110, 110, 110, volumeHovered ? 176 : 128));
        painter.drawRoundedRect(volumeBar, radius, radius);
    }
    painter.setBrush(seekHovered ? QColor(Qt::white) : QColor(255, 255, 255, 176));
    // The played part is the full bar with its right edge pulled in: at a width of 200 and a
    // progress of 0.25, 150 is cut off and 50 remains.
    painter.drawRoundedRect(seek.adjusted(0, 0, -rounded(seek.width() * (1.0 - track.progress())), 0), radius,
                            radius);

    const QPen accent(guiStyle().color(ColorSlot::Accent).brush(), 1, Qt::SolidLine, Qt::SquareCap,
                      Qt::BevelJoin);
    if (seekHovered) {
        painter.setPen(accent);
        painter.drawLine(hx, seek.top(), hx, seek.bottom() + 1);
        if (m_mode == Bar && seek.width() > 0) {
            // The pointer's share of the bar gives the time: 50 of 200 pixels in a track of 80000
            // milliseconds is 20 seconds, shown as 00:20.
            const QString tip =
                formatDuration(qint64(double(hx - seek.left()) / seek.width() * track.duration() / 1000));
            const int half = font->metrics.horizontalAdvance(tip) / 2;
            const int low = seek.left() + half + px(5) + font->metrics.horizontalAdvance(position);
            const int high = seekRight - half - px(5) - font->metrics.horizontalAdvance(total);
            // Keeps the tip clear of the position on its left and the total on its right. When the
            // bar is too narrow for all three, low exceeds high and the lower bound wins.
            const int centre = qMax(low, qMin(hx, high));
            painter.drawText(centre - half, baseline, tip);
        }
        painter.setPen(Qt::NoPen);
    }

    if (track.hasAudio()) {
        const int vx0 = layout.muteButton.left();
        const QPixmap volumeIcon = iconPixmap(m_muted ? IconSlot::VolumeOffWhite : IconSlot::VolumeWhite);
        const bool muteHovered =
            hovering && between(hx, vx0 - b / 2, vx0 + layout.muteButton.width() + b / 2);
        painter.setOpacity(muteHovered ? 1.0 : 0.8);
        // The pixmap's height is in device pixels; dividing by its ratio gives the height on
        // screen, so 40 at a ratio of 2 is centred as 20.
        painter.drawPixmap(vx0,
                           r.y() +
                               (r.height() - volumeIcon.height() / int(volumeIcon.devicePixelRatio())) / 2 +
                               (muteHovered && m_pressed ? px(2) : px(1)),
                           volumeIcon);
        painter.setOpacity(1.0);

        const bool active = track.isPlaying() || track.isPaused();
        // The player's volume is shown just for a playing or paused track; otherwise the strip
        // shows what the track would start with.
        const float shown = active ? player()->volume() : m_muted ? 0.0f : m_storedVolume;
        const QColor fill = volumeHovered ? QColor(Qt::white) : QColor(255, 255, 255, 176);
        painter.setBrush(fill);
        const int vx = volumeBar.left();
        const int vw = volumeBar.width();
        // During a drag the fill follows the pointer, because the player gets the new volume only
        // after this drawing. With the bar at 304, 80 wide, and the pointer at 324, the cut is 60
        // and 20 stays filled.
        const int cut =
            volumeHovered && m_pressed ? qMin(vw, qMax(0, vx + vw - hx)) : rounded(vw * (1.0 - shown));
        painter.drawRoundedRect(volumeBar.adjusted(0, 0, -cut, 0), radius, radius);
        if (volumeHovered) {
            const int knobX = m_pressed ? hx : vx + rounded(vw * shown);
            painter.drawEllipse(QPointF(knobX, volumeBar.center().y() + 1), px(6), px(6));
            if (m_mode == Bar) {
                const double v = m_pressed ? double(hx - vx) / vw : double(shown);
                const QString percent = QStringLiteral("%1%").arg(rounded(v * 100));
                const int half = font->metrics.horizontalAdvance(percent) / 2;
                // Holds the label within the ends of the volume bar while the knob moves to its
                // edges.
                const int centre = qMax(vx + half, qMin(knobX, vx + vw - half));
                painter.setPen(guiStyle().color(ColorSlot::Accent).pen());
                painter.drawText(centre - half, baseline, percent);
                painter.setPen(Qt::NoPen);
            }
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.restore();
    handleClick(track, shared);
}

void MediaControlsOverlay::paintInRect(QPainter& painter, const QRect& rect, int radius,
                                       const QSharedPointer<mmedia::MediaTrackBase>& track)
{
    setRect(rect, radius);
    paint(painter, track);
}

void MediaControlsOverlay::startTrack(const QSharedPointer<mmedia::MediaTrackBase>& track, bool paused)
{
    track->setDisplaySize(QSize());
    player()->play(track, paused);
    // Follows play so that the overlay's own volume, or its mute, applies to the track just
    // started.
    applyVolume();
}

void MediaControlsOverlay::handleClick(mmedia::MediaTrackBase& track,
                                       const QSharedPointer<mmedia::MediaTrackBase>& shared)
{
    // While the button is held the current pointer position counts, which lets the volume follow a
    // drag; after the release the position of the press is used.
    const QPoint point = m_pressed ? m_hoverPos : m_clickPos;
    // A press is acted on once; only the volume follows a drag.
    const bool fresh = !m_clickPos.isNull();
    // Taken at the first paint after the press, even when it hits nothing, so that later paints do
    // not repeat the command.
    m_clickPos = QPoint();
    if (point.isNull() || !m_rect.contains(point)) {
        return;
    }
    const Layout layout = layoutFor(track);
    const int b = base();
    const int x = point.x();
    const QRect& seek = layout.seekBar;
    const bool active = track.isPlaying() || track.isPaused();
    // Zones are told apart by x alone, so the full height of the strip reacts, not just the drawn
    // icon or bar.
    if (between(x, m_rect.x(), m_rect.x() + layout.playButton.width() + 3 * b / 2)) {
        if (!fresh) {
            return;
        }
        if (track.isPlaying()) {
            player()->pause();
        } else if (track.isPaused()) {
            player()->resume(0);
        } else {
            startTrack(shared, false);
        }
        return;
    }
    if (between(x, seek.left(), seek.left() + seek.width())) {
        if (!fresh) {
            return;
        }
        if (!active) {
            // An idle track is started paused first, so that the position set below applies to it
            // without playback running on.
            startTrack(shared, true);
        }
        // Adding 0.5 rounds to the nearest unit: 50 of 200 pixels in a duration of 80000 gives
        // 20000.
        player()->setPosition(qint64(double(track.duration()) * (x - seek.left()) / seek.width() + 0.5));
        return;
    }
    if (!track.hasAudio()) {
        return;
    }
    const int vx0 = layout.muteButton.left();
    // The zone ends exactly where the volume bar begins, and that shared pixel belongs to neither,
    // so one press cannot both mute and set a volume.
    if (fresh && between(x, vx0, vx0 + layout.muteButton.width() + b / 2)) {
        if (m_muted) {
            m_muted = false;
            player()->setVolume(m_storedVolume);
        } else {
            if (active) {
                // Read before the player is silenced, since this is the value that unmuting brings
                // back.
                m_storedVolume = player()->volume();
            }
            m_muted = true;
            player()->setVolume(0.0f);
        }
    }
    const QRect& volumeBar = layout.volumeBar;
    // No test for a fresh press here: each paint with the button held sets the volume again. An
    // idle track just stores it for startTrack, and choosing a volume always ends the mute.
    if (between(x, volumeBar.left(), volumeBar.left() + volumeBar.width())) {
        const float v = float(x - volumeBar.left()) / float(volumeBar.width());
        if (active) {
            player()->setVolume(v);
        }
        m_storedVolume = v;
        m_muted = false;
    }
}

} // namespace cvd::gui
