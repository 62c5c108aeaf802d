#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class ProgressBar;

// A progress bar on the accessibility bus: its value within its range, read-only; busy while it sweeps.
class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressBarAccessible(ProgressBar* bar);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    ProgressBar* bar() const;
};

} // namespace cvd::gui
