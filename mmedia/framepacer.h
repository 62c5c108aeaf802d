#pragma once

namespace cvd::mmedia {

// When the next video frame is due, kept in step with the audio clock when there is sound. Times
// are in seconds; the clock starts at the first frame.
class FramePacer
{
public:
    struct Step
    {
        // The frame timer's next interval.
        int timerMs = 0;
        // The frame is to be shown now.
        bool frameDue = false;
    };

    Step next(double pts, double now, bool withAudio, double audioClock);
    void restart() { m_frameClock = 0.0; }
    void reset();

    double frameClock() const { return m_frameClock; }
    double lastDelay() const { return m_lastDelay; }

private:
    double m_lastPts = 0.0;
    double m_lastDelay = 0.0;
    // The time on the process clock at which the scheduled frame is due; 0 before the first.
    double m_frameClock = 0.0;
};

} // namespace cvd::mmedia
