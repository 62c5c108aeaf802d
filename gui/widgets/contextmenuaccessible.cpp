#include "gui/widgets/contextmenuaccessible.h"

#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"

namespace cvd::gui {

ContextMenuAccessible::ContextMenuAccessible(ContextMenu* menu)
    : QAccessibleWidget(menu, QAccessible::PopupMenu)
{}

ContextMenu* ContextMenuAccessible::menu() const
{
    return static_cast<ContextMenu*>(widget());
}

int ContextMenuAccessible::childCount() const
{
    return int(menu()->menuActions().size());
}

QAccessibleInterface* ContextMenuAccessible::child(int index) const
{
    const QList<ContextMenuAction*>& actions = menu()->menuActions();
    if (index < 0 || index >= actions.size()) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(actions.at(index));
}

int ContextMenuAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (child == nullptr) {
        return -1;
    }
    return int(menu()->menuActions().indexOf(qobject_cast<ContextMenuAction*>(child->object())));
}

QAccessibleInterface* ContextMenuAccessible::childAt(int x, int y) const
{
    return child(menu()->rowAt(menu()->mapFromGlobal(QPoint(x, y))));
}

} // namespace cvd::gui
