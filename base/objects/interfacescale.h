#pragma once

namespace cvd::base {

// The interface scale (1.0, 1.25, 1.5 or 2.0, doubled on high-density screens) that the style sets;
// the domain uses it to pick photo sizes.
double interfaceScale();
void setInterfaceScale(double scale);

} // namespace cvd::base
