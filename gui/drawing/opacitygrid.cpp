/*
 * Paints each cell of a picker as its share of the column count, written as a percentage; a
 * protected constructor lets subclasses change the title and initial cell.
 */
#include "gui/drawing/opacitygrid.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

#include <cmath>

namespace cvd::gui {

OpacityGrid::OpacityGrid(QWidget* parent)
    : OpacityGrid(parent, tr("Opacity %"), 3)
{}

OpacityGrid::OpacityGrid(QWidget* parent, const QString& title, int initial)
    : ButtonGrid(parent, title, 4, 4, initial)
{}

void OpacityGrid::paintCell(QPainter* painter, const QRect& inner, int index)
{
    painter->setFont(StyleFont(px(14), 0, 0)->font);
    painter->setPen(guiStyle().color(ColorSlot::SecondaryText).color());
    // With four columns, index 2 gives 3 / 4 * 100 = 75.
    const int percent = int(std::lround(float(index + 1) / float(columns()) * 100.0f));
    painter->drawText(inner, Qt::AlignCenter, QString::number(percent));
}

} // namespace cvd::gui
