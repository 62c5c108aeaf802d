/*
 * Gives the empty answer to questions about children and a backing object: null, a count of 0 or
 * an index of -1, leaving role, text and state to subclasses.
 */
#include "gui/widgets/accessibleleaf.h"

namespace cvd::gui {

QObject* AccessibleLeaf::object() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleLeaf::child(int) const
{
    return nullptr;
}

int AccessibleLeaf::childCount() const
{
    return 0;
}

int AccessibleLeaf::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* AccessibleLeaf::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* AccessibleLeaf::focusChild() const
{
    return nullptr;
}

void AccessibleLeaf::setText(QAccessible::Text, const QString&) {}

} // namespace cvd::gui
