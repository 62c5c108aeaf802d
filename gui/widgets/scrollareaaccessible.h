#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class ScrollArea;

// A scroll area on the accessibility bus: its viewport, and the program's own bar in place of
// Qt's, which stay hidden.
class ScrollAreaAccessible : public QAccessibleWidget
{
public:
    explicit ScrollAreaAccessible(ScrollArea* area);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QList<QWidget*> children() const;
};

} // namespace cvd::gui
