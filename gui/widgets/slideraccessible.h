#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class Slider;

// A slider on the accessibility bus: its value within its range, settable as a user's choice.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SliderAccessible(Slider* slider);

    void* interface_cast(QAccessible::InterfaceType t) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    Slider* slider() const;
};

} // namespace cvd::gui
