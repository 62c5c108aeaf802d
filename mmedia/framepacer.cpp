#include "mmedia/framepacer.h"

#include <algorithm>
#include <cmath>

namespace cvd::mmedia {

namespace {

// Steps of a second and more are no frame rate's: nothing changed on the screen recorded.
constexpr double LongStep = 1.0;

int timerMs(double seconds)
{
    return int(std::max(0.01, seconds) * 1000.0 + 0.5);
}

} // namespace

void FramePacer::reset()
{
    m_lastPts = 0.0;
    m_lastDelay = 0.0;
    m_frameClock = 0.0;
    m_holding = false;
}

FramePacer::Step FramePacer::next(double pts, double now, bool withAudio, double audioClock)
{
    const bool first = m_frameClock == 0.0;
    if (first) {
        m_frameClock = now;
        m_holding = false;
    }
    const double diff = pts - m_lastPts;
    if (!first && diff >= LongStep) {
        // Shown at its time, the step before it counted whole: this shot came a frame step after
        // the last frame, as if this one followed it as closely.
        if (!m_holding) {
            m_holding = true;
            m_dueAt = now + diff - m_lastDelay;
        }
        const double wait = withAudio ? pts - audioClock : m_dueAt - now;
        if (wait > (withAudio ? std::max(m_lastDelay, 0.01) : 0.0005)) {
            return {timerMs(wait), false, true};
        }
        m_holding = false;
        m_lastPts = pts;
        m_frameClock = now + m_lastDelay;
        return {timerMs(m_lastDelay), true};
    }
    double delay = (diff > 0.0 && diff < 1.0) ? diff : m_lastDelay;
    m_lastPts = pts;
    m_lastDelay = delay;
    double wait = delay;
    if (withAudio) {
        const double drift = pts - audioClock;
        if (std::fabs(drift) >= 10.0) {
            return {0, false};
        }
        const double threshold = std::max(delay, 0.01);
        if (drift <= -threshold) {
            delay = 0.0;
        } else if (drift >= threshold) {
            delay *= 2.0;
        }
        m_frameClock += delay;
        wait = m_frameClock - now;
    }
    if (wait > -diff) {
        return {timerMs(wait), true};
    }
    // Late by at least a frame step: start again from now with the next frame.
    m_frameClock = now;
    return {0, false};
}

} // namespace cvd::mmedia
