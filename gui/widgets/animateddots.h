#pragma once

#include "base/context/dotsanimation.h"
#include "gui/widgets/animatedvalue.h"

namespace cvd::gui {

// The domain layer's looping integer animations, stepped by the one AnimationManager.
class AnimatedDots final : public base::DotsAnimation
{
public:
    explicit AnimatedDots(std::function<void()> onStep);

    void startLoop(int from, int to, qint64 durationMs) override;
    void stop() override;
    bool isRunning() const override { return !m_value.isFinished(); }
    int value() const override { return m_value.value(); }

    // Makes the domain layer's dots animations from this class.
    static void install();

private:
    AnimatedValue<int> m_value;
};

} // namespace cvd::gui
