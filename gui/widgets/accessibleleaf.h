#pragma once

#include <QAccessibleInterface>

namespace cvd::gui {

// A control on the accessibility bus with no children of its own (a row, a cell, a menu item),
// standing for no object of its own and whose text the bus cannot set.
class AccessibleLeaf : public QAccessibleInterface
{
public:
    QObject* object() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void setText(QAccessible::Text t, const QString& text) override;
};

} // namespace cvd::gui
