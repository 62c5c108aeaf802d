#include "gui/widgets/scrollbaraccessible.h"

#include "gui/widgets/scrollbar.h"

#include <QScrollBar>

namespace cvd::gui {

ScrollBarAccessible::ScrollBarAccessible(ScrollBar* bar)
    : QAccessibleWidget(bar, QAccessible::ScrollBar)
{}

ScrollBar* ScrollBarAccessible::bar() const
{
    return static_cast<ScrollBar*>(widget());
}

void* ScrollBarAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State ScrollBarAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QScrollBar* mirrored = bar()->mirrored();
    const bool scrolls = mirrored != nullptr && mirrored->maximum() > mirrored->minimum();
    state.invisible = !scrolls || !bar()->parentWidget()->isVisible();
    state.offscreen = state.invisible;
    return state;
}

// Where the bar lies over the area's edge, also while it is faded out.
QRect ScrollBarAccessible::rect() const
{
    return QRect(bar()->mapToGlobal(QPoint(0, 0)), bar()->size());
}

QVariant ScrollBarAccessible::currentValue() const
{
    const QScrollBar* mirrored = bar()->mirrored();
    return mirrored != nullptr ? mirrored->value() : 0;
}

void ScrollBarAccessible::setCurrentValue(const QVariant& value)
{
    if (QScrollBar* mirrored = bar()->mirrored()) {
        mirrored->setValue(value.toInt());
    }
}

QVariant ScrollBarAccessible::maximumValue() const
{
    const QScrollBar* mirrored = bar()->mirrored();
    return mirrored != nullptr ? mirrored->maximum() : 0;
}

QVariant ScrollBarAccessible::minimumValue() const
{
    const QScrollBar* mirrored = bar()->mirrored();
    return mirrored != nullptr ? mirrored->minimum() : 0;
}

QVariant ScrollBarAccessible::minimumStepSize() const
{
    const QScrollBar* mirrored = bar()->mirrored();
    return mirrored != nullptr ? mirrored->singleStep() : 0;
}

} // namespace cvd::gui
