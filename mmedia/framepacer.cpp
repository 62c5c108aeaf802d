#include "mmedia/framepacer.h"

#include <algorithm>
#include <cmath>

namespace cvd::mmedia {

void FramePacer::reset()
{
    m_lastPts = 0.0;
    m_lastDelay = 0.0;
    m_frameClock = 0.0;
}

FramePacer::Step FramePacer::next(double pts, double now, bool withAudio, double audioClock)
{
    if (m_frameClock == 0.0) {
        m_frameClock = now;
    }
    const double diff = pts - m_lastPts;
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
        return {int(std::max(0.01, wait) * 1000.0 + 0.5), true};
    }
    // Late by at least a frame step: start again from now with the next frame.
    m_frameClock = now;
    return {0, false};
}

} // namespace cvd::mmedia
