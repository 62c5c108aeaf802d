/*
 * Keeps the installed factory in a function-local static, built on first use, so setFactory may
 * run before this file's own globals would be initialised.
 */
#include "base/context/dotsanimation.h"

namespace cvd::base {

namespace {

DotsAnimation::Factory& installedFactory()
{
    static DotsAnimation::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<DotsAnimation> DotsAnimation::create(std::function<void()> onStep)
{
    const Factory& factory = installedFactory();
    return factory ? factory(std::move(onStep)) : nullptr;
}

void DotsAnimation::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

} // namespace cvd::base
