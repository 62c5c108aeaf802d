/*
 * Paints each cell of a size picker as a sample letter A, drawn in the text size that cell offers.
 */
#include "gui/drawing/fontsizegrid.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

FontSizeGrid::FontSizeGrid(QWidget* parent)
    : ButtonGrid(parent, tr("Size"), 4, 4, 0)
{}

void FontSizeGrid::paintCell(QPainter* painter, const QRect& inner, int index)
{
    // The size grows by 4 per cell: index 2 gives 12 + 4 * 2 = 20.
    painter->setFont(StyleFont(px(12 + 4 * index), 0, 1)->font);
    painter->setPen(guiStyle().color(ColorSlot::SecondaryText).color());
    painter->drawText(inner, Qt::AlignCenter, QStringLiteral("A"));
}

} // namespace cvd::gui
