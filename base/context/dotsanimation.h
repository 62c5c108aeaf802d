#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace cvd::base {

// A looping integer animation, such as the dots after a chat's activity text. The widget toolkit
// runs the animations and installs the factory at start-up; without a factory nothing is made and
// the dots stay still.
class DotsAnimation
{
public:
    using Factory = std::function<std::unique_ptr<DotsAnimation>(std::function<void()> onStep)>;

    virtual ~DotsAnimation() = default;

    // Runs from `from` towards `to` over the duration and starts over, until stopped.
    virtual void startLoop(int from, int to, qint64 durationMs) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual int value() const = 0;

    // onStep runs whenever the value changes; null without a factory.
    static std::unique_ptr<DotsAnimation> create(std::function<void()> onStep);
    static void setFactory(Factory factory);

protected:
    DotsAnimation() = default;
    DotsAnimation(const DotsAnimation&) = delete;
    DotsAnimation& operator=(const DotsAnimation&) = delete;
};

} // namespace cvd::base
