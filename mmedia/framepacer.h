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
        // The frame comes after a long step and is not due yet: it stays next, the one on show
        // stays.
        bool held = false;
    };

    Step next(double pts, double now, bool withAudio, double audioClock);
    // The next frame is shown at once.
    void restart() { m_frameClock = 0.0; }
    void reset();

    double frameClock() const { return m_frameClock; }
    double lastDelay() const { return m_lastDelay; }

private:
    double m_lastPts = 0.0;
    double m_lastDelay = 0.0;
    // The time on the process clock at which the scheduled frame is due; 0 before the first.
    double m_frameClock = 0.0;
    // A frame after a long step is held, due at that time when there is no sound.
    bool m_holding = false;
    double m_dueAt = 0.0;
};

} // namespace cvd::mmedia
