#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class ContextMenu;

// A context menu on the accessibility bus: a pop-up menu whose children are its rows.
class ContextMenuAccessible : public QAccessibleWidget
{
public:
    explicit ContextMenuAccessible(ContextMenu* menu);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    ContextMenu* menu() const;
};

} // namespace cvd::gui
