#include "gui/widgets/progressbaraccessible.h"

#include "gui/widgets/progressbar.h"

namespace cvd::gui {

ProgressBarAccessible::ProgressBarAccessible(ProgressBar* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar)
{}

ProgressBar* ProgressBarAccessible::bar() const
{
    return static_cast<ProgressBar*>(widget());
}

void* ProgressBarAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State ProgressBarAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.busy = bar()->isBusy();
    return s;
}

QVariant ProgressBarAccessible::currentValue() const
{
    return bar()->value();
}

void ProgressBarAccessible::setCurrentValue(const QVariant&) {}

QVariant ProgressBarAccessible::maximumValue() const
{
    return bar()->maximum();
}

QVariant ProgressBarAccessible::minimumValue() const
{
    return bar()->minimum();
}

QVariant ProgressBarAccessible::minimumStepSize() const
{
    return 0.0f;
}

} // namespace cvd::gui
