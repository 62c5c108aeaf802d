/*
 * Builds the list of windows anew for each query, so an index is good only until a window opens,
 * closes or, for a pop-up, hides.
 */
#include "gui/widgets/applicationaccessible.h"

#include <QGuiApplication>
#include <QWindow>

namespace cvd::gui {

QObjectList ApplicationAccessible::windows()
{
    QObjectList list;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        // Just pop-ups are dropped while hidden; other hidden windows stay in the list.
        if (window->type() == Qt::Desktop || (window->type() == Qt::Popup && !window->isVisible())) {
            continue;
        }
        // Windows without an accessible object are left out, so positions here can differ from
        // those in topLevelWindows().
        if (QAccessibleInterface* root = window->accessibleRoot();
            root != nullptr && root->object() != nullptr) {
            list.append(root->object());
        }
    }
    return list;
}

int ApplicationAccessible::childCount() const
{
    return int(windows().size());
}

int ApplicationAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The list holds no null, so a child without an object gives -1.
    return child != nullptr ? int(windows().indexOf(child->object())) : -1;
}

QAccessibleInterface* ApplicationAccessible::child(int index) const
{
    const QObjectList list = windows();
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index))
                                             : nullptr;
}

} // namespace cvd::gui
