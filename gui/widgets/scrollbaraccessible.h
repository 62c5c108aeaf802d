#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class ScrollBar;

// The program's own scroll bar on the accessibility bus: the hidden Qt bar's value within its range,
// settable. It is there whenever something can be scrolled, faded out or not.
class ScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ScrollBarAccessible(ScrollBar* bar);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;
    QRect rect() const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    ScrollBar* bar() const;
};

} // namespace cvd::gui
