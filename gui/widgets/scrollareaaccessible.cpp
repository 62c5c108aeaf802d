#include "gui/widgets/scrollareaaccessible.h"

#include "gui/widgets/scrollarea.h"

namespace cvd::gui {

ScrollAreaAccessible::ScrollAreaAccessible(ScrollArea* area)
    : QAccessibleWidget(area, QAccessible::Client)
{}

QList<QWidget*> ScrollAreaAccessible::children() const
{
    auto* area = static_cast<ScrollArea*>(widget());
    return {area->viewport(), &area->scrollBar()};
}

int ScrollAreaAccessible::childCount() const
{
    return int(children().size());
}

QAccessibleInterface* ScrollAreaAccessible::child(int index) const
{
    const QList<QWidget*> widgets = children();
    if (index < 0 || index >= widgets.size()) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(widgets.at(index));
}

int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (child == nullptr) {
        return -1;
    }
    return int(children().indexOf(qobject_cast<QWidget*>(child->object())));
}

// The bar lies over the viewport's edge; it answers only while it is there.
QAccessibleInterface* ScrollAreaAccessible::childAt(int x, int y) const
{
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* each = child(i);
        if (each != nullptr && !each->state().invisible && each->rect().contains(x, y)) {
            return each;
        }
    }
    return nullptr;
}

} // namespace cvd::gui
