#include "gui/widgets/contextmenuitemaccessible.h"

#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"

namespace cvd::gui {

ContextMenuItemAccessible::ContextMenuItemAccessible(ContextMenuAction* action)
    : m_action(action)
{}

ContextMenu* ContextMenuItemAccessible::menu() const
{
    return m_action ? qobject_cast<ContextMenu*>(m_action->parent()) : nullptr;
}

int ContextMenuItemAccessible::row() const
{
    const ContextMenu* m = menu();
    return m != nullptr ? int(m->menuActions().indexOf(m_action.data())) : -1;
}

bool ContextMenuItemAccessible::isValid() const
{
    return menu() != nullptr;
}

QObject* ContextMenuItemAccessible::object() const
{
    return m_action;
}

QWindow* ContextMenuItemAccessible::window() const
{
    const ContextMenu* m = menu();
    return m != nullptr ? m->windowHandle() : nullptr;
}

QAccessibleInterface* ContextMenuItemAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(menu());
}

QString ContextMenuItemAccessible::text(QAccessible::Text t) const
{
    return (t == QAccessible::Name && m_action) ? m_action->text() : QString();
}

QRect ContextMenuItemAccessible::rect() const
{
    const ContextMenu* m = menu();
    if (m == nullptr) {
        return QRect();
    }
    const QRect r = m->rowRect(row());
    return QRect(m->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role ContextMenuItemAccessible::role() const
{
    return QAccessible::MenuItem;
}

QAccessible::State ContextMenuItemAccessible::state() const
{
    QAccessible::State s;
    const ContextMenu* m = menu();
    if (m == nullptr) {
        s.invalid = true;
        return s;
    }
    s.invisible = !m->isVisible();
    s.focusable = true;
    s.hotTracked = m->hoveredRow() == row();
    s.focused = s.hotTracked;
    return s;
}

void* ContextMenuItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList ContextMenuItemAccessible::actionNames() const
{
    return isValid() ? QStringList{pressAction()} : QStringList();
}

void ContextMenuItemAccessible::doAction(const QString& actionName)
{
    if (ContextMenu* m = menu(); m != nullptr && actionName == pressAction()) {
        m->activate(row());
    }
}

QStringList ContextMenuItemAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}

} // namespace cvd::gui
