#pragma once

namespace cvd {

// The value at progress t (0 to 1) of a run from `from` by `delta`.
using EasingFunction = float (*)(float from, float delta, float t);

float easeLinear(float from, float delta, float t);
float easeOutCircular(float from, float delta, float t);
// The root of the cubic ease-out.
float easeOutCubicSqrt(float from, float delta, float t);

} // namespace cvd
