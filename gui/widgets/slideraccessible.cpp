/*
 * Exposes a Slider to assistive technology by forwarding value reads to the widget and value
 * writes to chooseValue(), so that they are announced like a user's.
 */
#include "gui/widgets/slideraccessible.h"

#include "gui/widgets/slider.h"

namespace cvd::gui {

SliderAccessible::SliderAccessible(Slider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider)
{
    addControllingSignal(QStringLiteral("valueChanged()"));
}

Slider* SliderAccessible::slider() const
{
    // The cast holds because the constructor accepts only a Slider.
    return static_cast<Slider*>(widget());
}

void* SliderAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface) {
        // The result travels as void*, so the cast must first select the value interface's own
        // base subobject.
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
}

QVariant SliderAccessible::currentValue() const
{
    return slider()->value();
}

void SliderAccessible::setCurrentValue(const QVariant& value)
{
    // Bounded here because chooseValue() stores what it is given.
    const float v = qBound(slider()->minimum(), value.toFloat(), slider()->maximum());
    slider()->chooseValue(v);
}

QVariant SliderAccessible::maximumValue() const
{
    return slider()->maximum();
}

QVariant SliderAccessible::minimumValue() const
{
    return slider()->minimum();
}

QVariant SliderAccessible::minimumStepSize() const
{
    return 0.0f;
}

} // namespace cvd::gui
