/*
 * Turns progress t into a value that starts at from and reaches from + delta when t is 1.
 */
#include "gui/widgets/easing.h"

#include <cmath>

namespace cvd {

float easeLinear(float from, float delta, float t)
{
    return from + delta * t;
}

// At t = 0.5 the factor is sqrt(0.75), about 0.87. A t below 0 or above 2 gives NaN.
float easeOutCircular(float from, float delta, float t)
{
    const float u = t - 1.0f;
    return from + delta * std::sqrt(1.0f - u * u);
}

// At t = 0.5 the factor is sqrt(0.875), about 0.94. A t below 0 gives NaN.
float easeOutCubicSqrt(float from, float delta, float t)
{
    const float u = t - 1.0f;
    return from + delta * std::sqrt(u * u * u + 1.0f);
}

} // namespace cvd
