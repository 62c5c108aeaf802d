#pragma once

#include "gui/widgets/accessibleleaf.h"

#include <QAccessibleActionInterface>
#include <QPointer>

namespace cvd::gui {

class ContextMenu;
class ContextMenuAction;

// One row of a context menu on the accessibility bus: a menu item named by its text, pressed
// as a left click on the row presses it.
class ContextMenuItemAccessible : public AccessibleLeaf, public QAccessibleActionInterface
{
public:
    explicit ContextMenuItemAccessible(ContextMenuAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    ContextMenu* menu() const;
    int row() const;

    QPointer<ContextMenuAction> m_action;
};

} // namespace cvd::gui
