#include "gui/widgets/animationmanager.h"

#include "core/clock.h"
#include "gui/widgets/abstractanimatedvalue.h"

#include <QList>

namespace cvd {

AnimationManager::AnimationManager()
    : m_timer(this)
    , m_now([] { return Clock::instance().elapsedMs(); })
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AnimationManager::onTimer);
}

void AnimationManager::setTimeSource(std::function<qint64()> now)
{
    m_now = std::move(now);
}

void AnimationManager::registerValue(AbstractAnimatedValue* value)
{
    if (m_stepping) {
        m_pendingAdditions.insert(value);
    } else {
        value->rewind();
        m_active.insert(value);
    }
    if (!m_timer.isActive()) {
        m_timer.start();
    }
}

void AnimationManager::unregisterValue(AbstractAnimatedValue* value)
{
    // Only a destroyed value unregisters. Its entries go at once, also during a step: a pending
    // removal by address would later drop a new value made at the same address.
    m_pendingAdditions.remove(value);
    m_active.remove(value);
}

void AnimationManager::stopAll()
{
    m_timer.stop();
    m_pendingAdditions.clear();
    m_active.clear();
}

void AnimationManager::onTimer()
{
    m_active.unite(m_pendingAdditions);
    m_pendingAdditions.clear();

    const qint64 nowMs = m_now();
    m_stepping = true;
    // A callback may stop, restart or destroy any value, so the walk goes over a copy and
    // skips what was destroyed since it began.
    const QList<AbstractAnimatedValue*> values = m_active.values();
    for (AbstractAnimatedValue* value : values) {
        if (!m_active.contains(value)) {
            continue;
        }
        if (value->step(nowMs) || value->isFinished()) {
            m_active.remove(value);
        }
    }
    if (m_active.isEmpty() && m_pendingAdditions.isEmpty()) {
        m_timer.stop();
    }
    m_stepping = false;
}

} // namespace cvd
