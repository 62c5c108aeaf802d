#pragma once

#include <QAccessibleObject>

namespace cvd::gui {

// The program on the accessibility bus: its windows as Qt lists them, and the pop-up menus while
// they show, which Qt leaves out, so that a reader walking the tree finds a menu and its items.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* child(int index) const override;

private:
    static QObjectList windows();
};

} // namespace cvd::gui
