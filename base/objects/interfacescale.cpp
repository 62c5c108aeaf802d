/*
 * Keeps one process-wide scale, which reads as 1.0 until set.
 */
#include "base/objects/interfacescale.h"

namespace cvd::base {

namespace {
double g_scale = 1.0;
}

double interfaceScale()
{
    return g_scale;
}

void setInterfaceScale(double scale)
{
    g_scale = scale;
}

} // namespace cvd::base
