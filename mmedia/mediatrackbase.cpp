/*
 * Holds a track's state, position and shown picture, and tells the subclass of changes through
 * changed(). Setters store before they notify; setState also calls onStateChanged first, while
 * state() still gives the old value. Each new picture raises m_frameCounter, and currentFrame
 * copies it to m_seenCounter, so a track nobody paints falls behind.
 */
#include "mmedia/mediatrackbase.h"

#include <algorithm>

namespace cvd::mmedia {

MediaTrackBase::MediaTrackBase(qint64 id, qint32 durationSeconds, const QString& name)
    : m_id(id)
    , m_duration(qint64(std::max(durationSeconds, 0)) * 1000)
    , m_name(name.isEmpty() ? QStringLiteral("unnamed") : name)
{}

MediaTrackBase::~MediaTrackBase() = default;

float MediaTrackBase::progress() const
{
    // Keeps a zero duration out of the division; 45000 ms of 180000 gives 0.25.
    if (m_duration == 0 || (m_state != Playing && m_state != Paused)) {
        return 0.f;
    }
    return float(m_position) / float(m_duration);
}

QImage MediaTrackBase::currentFrame()
{
    m_seenCounter = m_frameCounter;
    // A still set on the track hides the ring's frames until clearFrame drops it.
    if (!m_frame.isNull()) {
        return m_frame;
    }
    return m_frameQueue.current().image;
}

void MediaTrackBase::setState(qint32 state)
{
    if (state == m_state) {
        return;
    }
    onStateChanged(m_state, state);
    m_state = state;
    if (state == Stopped || state == Failed || state == None) {
        m_position = 0;
    }
    changed();
}

void MediaTrackBase::setPosition(qint64 ms)
{
    if (ms != m_position) {
        m_position = ms;
        changed();
    }
}

void MediaTrackBase::setCurrentFrame(const QImage& image)
{
    if (image.isNull()) {
        return;
    }
    m_frame = image;
    ++m_frameCounter;
    changed();
}

void MediaTrackBase::setVideoFrame(const VideoFrame& frame)
{
    if (frame.state != VideoFrame::Ready || frame.image.isNull()) {
        return;
    }
    m_position = qint64(frame.pts * 1000.0);
    m_frame = frame.image;
    ++m_frameCounter;
    changed();
}

void MediaTrackBase::clearFrame()
{
    m_frame = QImage();
}

void MediaTrackBase::frameReady()
{
    ++m_frameCounter;
    changed();
}

void MediaTrackBase::setDisplaySize(const QSize& size)
{
    m_displaySize = size;
}

} // namespace cvd::mmedia
