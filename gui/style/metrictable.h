#pragma once

#include <array>

namespace cvd::gui {

// How a metric field is made from its base sizes at a scale.
struct MetricRule
{
    enum Kind
    {
        // The sum of up to three terms factor x scaled(base).
        Scaled,
        // The value as it is, at every scale.
        Fixed,
        // One value per scale index 1 to 4.
        ByIndex,
        // 2 x scale truncated.
        BubbleShadow,
    };

    Kind kind;
    std::array<int, 6> args;
};

namespace metricrule {

constexpr MetricRule scaled(int base)
{
    return {MetricRule::Scaled, {1, base, 0, 0, 0, 0}};
}

constexpr MetricRule sum(int k1, int b1, int k2 = 0, int b2 = 0, int k3 = 0, int b3 = 0)
{
    return {MetricRule::Scaled, {k1, b1, k2, b2, k3, b3}};
}

constexpr MetricRule fixed(int value)
{
    return {MetricRule::Fixed, {value, 0, 0, 0, 0, 0}};
}

constexpr MetricRule byIndex(int i1, int i2, int i3, int i4)
{
    return {MetricRule::ByIndex, {i1, i2, i3, i4, 0, 0}};
}

constexpr MetricRule bubbleShadow()
{
    return {MetricRule::BubbleShadow, {0, 0, 0, 0, 0, 0}};
}

} // namespace metricrule

// The stored value of a rule at a scale.
int metricValue(const MetricRule& rule, float scale);

} // namespace cvd::gui
