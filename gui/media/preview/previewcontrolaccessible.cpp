/*
 * Presents the painted parts of the video control bar as accessible buttons, a check box and
 * sliders. Geometry comes from the layout the controls overlay computes for the current track, so
 * a part without a rectangle there is reported invisible and takes no action. Reading a value asks
 * the track, the player or the overlay. Every change is turned into a point on the bar and sent
 * through the window's click handling, so there is no second path that alters playback or volume.
 */
#include "gui/media/preview/previewcontrolaccessible.h"

#include "gui/history/items/mediatrack.h"
#include "gui/media/preview/mediapreviewwindow.h"
#include "gui/widgets/mediatexts.h"
#include "mmedia/player.h"

#include <QCoreApplication>

#include <cmath>

namespace cvd::gui {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("cvd::gui::MediaPreviewWindow", text);
}

} // namespace

PreviewControlAccessible::PreviewControlAccessible(MediaPreviewWindow* window, Which which)
    : m_window(window)
    , m_which(which)
{}

bool PreviewControlAccessible::isValid() const
{
    return m_window != nullptr;
}

QWindow* PreviewControlAccessible::window() const
{
    return m_window ? m_window->windowHandle() : nullptr;
}

QAccessibleInterface* PreviewControlAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_window.data());
}

QRect PreviewControlAccessible::partRect() const
{
    if (!m_window || !m_window->isControlBarShown()) {
        return QRect();
    }
    // A shown control bar has to imply a video track, because the track is dereferenced below
    // without a check of its own.
    const QSharedPointer<mmedia::MediaTrack> track = m_window->videoTrack();
    const MediaControlsOverlay::Layout layout = m_window->controls().layoutFor(*track);
    switch (m_which) {
    case PlayPause:
        return layout.playButton;
    case Seek:
        return layout.seekBar;
    case Mute:
        return layout.muteButton;
    case Volume:
        return layout.volumeBar;
    }
    return QRect();
}

QString PreviewControlAccessible::text(QAccessible::Text t) const
{
    const QSharedPointer<mmedia::MediaTrack> track = m_window ? m_window->videoTrack() : nullptr;
    if (t == QAccessible::Value && m_which == Seek && track) {
        // Both times are divided by 1000 before formatting: a position of 65000 in a track of
        // 130000 passes 65 and 130.
        return QStringLiteral("%1 / %2").arg(formatDuration(track->position() / 1000),
                                             formatDuration(track->duration() / 1000));
    }
    if (t != QAccessible::Name) {
        return QString();
    }
    switch (m_which) {
    case PlayPause:
        // The name tells what a press will do, so it changes with playback. Mute keeps one name
        // and reports its condition through the checked state instead.
        return track && track->isPlaying() ? translated("Pause") : translated("Play");
    case Seek:
        return translated("Position");
    case Mute:
        return translated("Mute");
    case Volume:
        return translated("Volume");
    }
    return QString();
}

QRect PreviewControlAccessible::rect() const
{
    const QRect part = partRect();
    return part.isNull() ? QRect() : QRect(m_window->mapToGlobal(part.topLeft()), part.size());
}

QAccessible::Role PreviewControlAccessible::role() const
{
    switch (m_which) {
    case PlayPause:
        return QAccessible::Button;
    case Mute:
        return QAccessible::CheckBox;
    case Seek:
    case Volume:
        return QAccessible::Slider;
    }
    return QAccessible::Button;
}

QAccessible::State PreviewControlAccessible::state() const
{
    QAccessible::State s;
    if (!m_window) {
        s.invalid = true;
        return s;
    }
    s.invisible = !m_window->isVisible() || partRect().isNull();
    if (m_which == Mute) {
        s.checkable = true;
        s.checked = m_window->controls().isMuted();
    }
    return s;
}

void* PreviewControlAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The class inherits both interfaces, but a part offers just one: actions for the buttons, a
    // value for the sliders. Each cast picks the matching base before the pointer becomes void*.
    if (type == QAccessible::ActionInterface && !isSlider()) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::ValueInterface && isSlider()) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return nullptr;
}

QStringList PreviewControlAccessible::actionNames() const
{
    if (partRect().isNull()) {
        return {};
    }
    return {m_which == Mute ? toggleAction() : pressAction()};
}

void PreviewControlAccessible::doAction(const QString& actionName)
{
    const QRect part = partRect();
    // A hidden part has an empty action list and no centre to click, so the request is dropped.
    if (!part.isNull() && actionNames().contains(actionName)) {
        m_window->clickControlBar(part.center());
    }
}

QStringList PreviewControlAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}

QVariant PreviewControlAccessible::currentValue() const
{
    const QSharedPointer<mmedia::MediaTrack> track = m_window ? m_window->videoTrack() : nullptr;
    if (!track) {
        return 0.0;
    }
    if (m_which == Seek) {
        return double(track->position());
    }
    // With playback running or paused the player's volume is the live one. Otherwise the overlay's
    // stored volume is reported, or 0 while muted.
    if (track->isPlaying() || track->isPaused()) {
        return double(mmedia::Player::instance()->volume());
    }
    return m_window->controls().isMuted() ? 0.0 : double(m_window->controls().storedVolume());
}

void PreviewControlAccessible::setCurrentValue(const QVariant& value)
{
    const QRect part = partRect();
    const double maximum = maximumValue().toDouble();
    // A maximum of 0, as for seeking without a track, would divide by zero below. A width under 3
    // leaves no real range between the two ends.
    if (part.isNull() || part.width() < 3 || maximum <= 0.0) {
        return;
    }
    // The bar takes clicks strictly inside it: the ends are one pixel in.
    const double fraction = qBound(0.0, value.toDouble() / maximum, 1.0);
    // With left 100 and width 200, setting 30000 of 120000 gives the fraction 0.25 and x 150. The
    // value 0 gives 101 instead of 100, and the maximum gives 299 instead of 300.
    const int x = qBound(part.left() + 1, part.left() + int(std::lround(fraction * part.width())),
                         part.left() + part.width() - 1);
    m_window->clickControlBar(QPoint(x, part.center().y()));
}

QVariant PreviewControlAccessible::maximumValue() const
{
    if (m_which == Volume) {
        return 1.0;
    }
    const QSharedPointer<mmedia::MediaTrack> track = m_window ? m_window->videoTrack() : nullptr;
    // The seek range is the track's duration, in the same unit as the position that currentValue()
    // returns.
    return track ? double(track->duration()) : 0.0;
}

QVariant PreviewControlAccessible::minimumValue() const
{
    return 0.0;
}

QVariant PreviewControlAccessible::minimumStepSize() const
{
    return 0.0;
}

} // namespace cvd::gui
