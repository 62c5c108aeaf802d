#include "gui/widgets/abstractanimatedvalue.h"

#include "gui/widgets/animationmanager.h"

#include <algorithm>

namespace cvd {

namespace {

std::function<void()> orNothing(std::function<void()> callback)
{
    if (callback) {
        return callback;
    }
    static const std::function<void()> nothing = [] {};
    return nothing;
}

} // namespace

AbstractAnimatedValue::AbstractAnimatedValue(EasingFunction easing, std::function<void()> updateCallback)
    : m_easing(easing ? easing : easeLinear)
    , m_updateCallback(orNothing(std::move(updateCallback)))
{}

AbstractAnimatedValue::~AbstractAnimatedValue()
{
    AnimationManager::instance()->unregisterValue(this);
}

void AbstractAnimatedValue::start(qint64 durationMs)
{
    m_startMs = 0;
    m_durationMs = std::max(durationMs, MinimumDurationMs);
    m_progress = 0.0f;
    m_finished = false;
    AnimationManager::instance()->registerValue(this);
}

void AbstractAnimatedValue::setUpdateCallback(std::function<void()> callback)
{
    m_updateCallback = orNothing(std::move(callback));
}

bool AbstractAnimatedValue::advance(qint64 nowMs)
{
    if (m_startMs == 0) {
        m_startMs = nowMs;
    }
    float p = float(nowMs - m_startMs) / float(m_durationMs);
    if (p > 1.0f) {
        p = 1.0f;
    }
    m_progress = p;
    return p >= 1.0f;
}

void AbstractAnimatedValue::restartCycle()
{
    m_startMs = 0;
    m_progress = 0.0f;
}

} // namespace cvd
