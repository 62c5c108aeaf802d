/*
 * Keeps one factory in a function-local static, so setFactory() and create() reach the same object
 * whichever of them runs first.
 */
#include "base/context/contextmodels.h"

namespace cvd::base {

namespace {

ContextModels::Factory& installedFactory()
{
    static ContextModels::Factory factory;
    return factory;
}

} // namespace

void ContextModels::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

ContextModels ContextModels::create(Context* context)
{
    const Factory& factory = installedFactory();
    return factory ? factory(context) : ContextModels();
}

} // namespace cvd::base
