/*
 * Evaluates one metric rule for a scale.
 */
#include "gui/style/metrictable.h"

#include "gui/style/scale.h"

#include <cstddef>

namespace cvd::gui {

int metricValue(const MetricRule& rule, float scale)
{
    const auto& a = rule.args;
    switch (rule.kind) {
    case MetricRule::Scaled:
        // Each base is rounded before its factor applies, and unused terms have factor 0.
        return a[0] * scaledSize(scale, a[1]) + a[2] * scaledSize(scale, a[3]) +
               a[4] * scaledSize(scale, a[5]);
    case MetricRule::Fixed:
        return a[0];
    case MetricRule::ByIndex:
        // Scale indexes start at 1, the array at 0.
        return a[std::size_t(scaleIndexForScale(scale) - 1)];
    case MetricRule::BubbleShadow:
        return int(2.0f * scale);
    }
    return 0;
}

} // namespace cvd::gui
