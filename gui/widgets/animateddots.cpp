/*
 * Runs the dots on a looping AnimatedValue and supplies the factory that makes such objects.
 */
#include "gui/widgets/animateddots.h"

namespace cvd::gui {

AnimatedDots::AnimatedDots(std::function<void()> onStep)
    : m_value(0, easeLinear, std::move(onStep))
{}

void AnimatedDots::startLoop(int from, int to, qint64 durationMs)
{
    // Truncation hides the end value: a loop from 0 to 3 shows 0, 1 and 2, then starts again.
    m_value.animate(from, to, durationMs, true);
}

void AnimatedDots::stop()
{
    m_value.setValue(0);
}

void AnimatedDots::install()
{
    base::DotsAnimation::setFactory(
        [](std::function<void()> onStep) { return std::make_unique<AnimatedDots>(std::move(onStep)); });
}

} // namespace cvd::gui
