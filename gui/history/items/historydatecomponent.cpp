/*
 * Draws the day label as a rounded pill centred across the given width, at a fixed scaled height.
 */
#include "gui/history/items/historydatecomponent.h"

#include "gui/history/items/itempainting.h"
#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

int HistoryDateComponent::height() const
{
    return historyPx(25);
}

void HistoryDateComponent::paint(QPainter& painter, int top, int width) const
{
    // A narrow view shrinks the pill to its own width. Unscaled, a width of 300 puts the left edge
    // at (300 - 110) / 2 = 95.
    const int pillWidth = qMin(historyPx(110), width);
    const QRect pill((width - pillWidth) / 2, top, pillWidth, height());
    paintRoundedBox(painter, pill, guiStyle().color(ColorSlot::TranslucentBadge), StyleColor(),
                    historyPx(11));
    const StyleFont font = historyFont(13, true);
    painter.setFont(font->font);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, m_text);
}

} // namespace cvd::gui
