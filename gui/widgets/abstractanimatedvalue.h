#pragma once

#include "gui/widgets/easing.h"

#include <QtGlobal>

#include <functional>

namespace cvd {

// A number or colour moving from a start to an end value, stepped by the AnimationManager.
// The owner reads the value in its paint or layout code; the update callback runs whenever it
// changes.
class AbstractAnimatedValue
{
public:
    static constexpr qint64 MinimumDurationMs = 10;

    AbstractAnimatedValue(EasingFunction easing, std::function<void()> updateCallback);
    virtual ~AbstractAnimatedValue();

    AbstractAnimatedValue(const AbstractAnimatedValue&) = delete;
    AbstractAnimatedValue& operator=(const AbstractAnimatedValue&) = delete;

    // Advances the run to the animation clock's time; true when the value is finished.
    virtual bool step(qint64 nowMs) = 0;
    // Back to the start value of the run.
    virtual void rewind() = 0;

    // Begins or restarts a run of at least 10 ms.
    void start(qint64 durationMs);
    // The manager drops the value at its next step.
    void stop() { m_finished = true; }
    bool isFinished() const { return m_finished; }
    void setUpdateCallback(std::function<void()> callback);

protected:
    // Records the start at the first step and updates the progress; true once the run's time is over.
    bool advance(qint64 nowMs);
    // Clears the start time and the progress: the next step begins a new run.
    void restartCycle();
    void notify() const { m_updateCallback(); }
    void setFinished(bool finished) { m_finished = finished; }
    EasingFunction easing() const { return m_easing; }
    float progress() const { return m_progress; }

private:
    EasingFunction m_easing;
    std::function<void()> m_updateCallback;
    qint64 m_startMs = 0;
    qint64 m_durationMs = 0;
    float m_progress = 0.0f;
    bool m_finished = true;
};

} // namespace cvd
