#pragma once

#include <QtGlobal>

namespace cvd::testing {

// How many times longer a test may wait in a build that runs slower (CVD_TIME_SCALE, set by the
// sanitizer presets); 1 elsewhere.
inline int timeScale()
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("CVD_TIME_SCALE", &ok);
    return ok && scale > 1 ? scale : 1;
}

} // namespace cvd::testing
