#pragma once

#include "core/cvsingleton.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

namespace cvd {

class AbstractAnimatedValue;

// Steps every running animated value from one 10 ms timer that runs only while something
// animates. It does not own the values; each unregisters itself when destroyed.
class AnimationManager : public QObject, public CVSingleton<AnimationManager>
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 10;

    void registerValue(AbstractAnimatedValue* value);
    // Called by a value's destructor: forgets it at once.
    void unregisterValue(AbstractAnimatedValue* value);
    // Stops the timer and forgets every value; used when the program stops.
    void stopAll();

    // The animation clock; the process clock unless a test sets another.
    void setTimeSource(std::function<qint64()> now);
    bool isRunning() const { return m_timer.isActive(); }
    bool isActive(AbstractAnimatedValue* value) const { return m_active.contains(value); }

public slots:
    // One step of every running value at one reading of the clock.
    void onTimer();

private:
    friend class CVSingleton<AnimationManager>;
    AnimationManager();

    QSet<AbstractAnimatedValue*> m_pendingAdditions;
    QSet<AbstractAnimatedValue*> m_active;
    bool m_stepping = false;
    QTimer m_timer;
    std::function<qint64()> m_now;
};

} // namespace cvd
