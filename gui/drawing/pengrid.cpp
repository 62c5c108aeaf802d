/*
 * Sizes and paints the cells of the pen grid: the column sets the diameter, the row picks a disc
 * or a square.
 */
#include "gui/drawing/pengrid.h"

#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

PenGrid::PenGrid(QWidget* parent)
    : ButtonGrid(parent, tr("Size"), 8, 4, 0)
{}

int PenGrid::diameter(int index) const
{
    if (index < 0 || index >= count()) {
        return 0;
    }
    const int column = index % 4;
    // With 30 usable pixels and four columns the raw sizes are 7, 15, 22 and 30; dropping odd
    // pixels leaves 6, 14, 22 and 30.
    const int size = int(float(cellSize() - 2 * cellInset()) * float(column + 1) / float(columns()));
    return size - size % 2;
}

void PenGrid::paintCell(QPainter* painter, const QRect& inner, int index)
{
    const int d = diameter(index);
    if (d == 0) {
        return;
    }
    QRect shape(0, 0, d, d);
    shape.moveCenter(inner.center());
    painter->setPen(Qt::NoPen);
    painter->setBrush(guiStyle().color(ColorSlot::SecondaryText).color());
    if (index / columns() == 0) {
        painter->drawEllipse(shape);
    } else {
        painter->drawRect(shape);
    }
}

} // namespace cvd::gui
