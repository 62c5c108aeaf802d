/*
 * Keeps one process-wide set of image effects and a count that grows with each install, so callers
 * can spot results made with older effects.
 */
#include "base/objects/photoeffects.h"

namespace cvd::base {

namespace {

PhotoEffects::Effects& installed()
{
    static PhotoEffects::Effects effects;
    return effects;
}

int g_installs = 0;

} // namespace

void PhotoEffects::install(Effects effects)
{
    installed() = std::move(effects);
    ++g_installs;
}

const PhotoEffects::Effects& PhotoEffects::effects()
{
    return installed();
}

int PhotoEffects::installs()
{
    return g_installs;
}

} // namespace cvd::base
