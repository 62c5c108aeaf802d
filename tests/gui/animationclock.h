#pragma once

#include "core/clock.h"
#include "gui/widgets/animationmanager.h"

#include <QCoreApplication>
#include <QEvent>

// The one animation manager stepped on the test's own clock while the newest such clock lives; the
// process clock again after it.
class AnimationClock
{
public:
    AnimationClock()
    {
        cvd::AnimationManager::instance()->setTimeSource([this] { return m_now; });
        s_current = this;
    }
    ~AnimationClock()
    {
        if (s_current == this) {
            cvd::AnimationManager::instance()->setTimeSource(
                [] { return cvd::Clock::instance().elapsedMs(); });
            s_current = nullptr;
        }
    }
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    void tick(qint64 ms)
    {
        m_now += ms;
        cvd::AnimationManager::instance()->onTimer();
    }

    // Lets every fade end, also those that start when another ends, and the deferred deletions run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            tick(10);
            tick(1000);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    // The clock the manager reads: a newer one replaces an older that still lives.
    static inline AnimationClock* s_current = nullptr;
    qint64 m_now = 1000;
};
