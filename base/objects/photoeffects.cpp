#include "base/objects/photoeffects.h"

namespace cvd::base {

namespace {

PhotoEffects::Effects& installed()
{
    static PhotoEffects::Effects effects;
    return effects;
}

} // namespace

void PhotoEffects::install(Effects effects)
{
    installed() = std::move(effects);
}

const PhotoEffects::Effects& PhotoEffects::effects()
{
    return installed();
}

} // namespace cvd::base
