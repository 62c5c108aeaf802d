/*
 * Paints each cell of a width picker as a diagonal stroke in the width it offers, from 2 for index
 * 0 to 8 for index 3.
 */
#include "gui/drawing/linewidthgrid.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

LineWidthGrid::LineWidthGrid(QWidget* parent)
    : ButtonGrid(parent, tr("Width"), 4, 4, 0)
{}

void LineWidthGrid::paintCell(QPainter* painter, const QRect& inner, int index)
{
    painter->setPen(QPen(guiStyle().color(ColorSlot::SecondaryText).color(), px((index + 1) * 2),
                         Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Undoes the inset, so the stroke's ends are measured from the cell's own corners.
    const QRect cell = inner.adjusted(-cellInset(), -cellInset(), cellInset(), cellInset());
    const int in = px(7);
    painter->drawLine(cell.left() + in, cell.top() + in, cell.right() - in, cell.bottom() - in);
}

} // namespace cvd::gui
