/*
 * Draws a translucent band of fixed scaled height, ruled at its top and bottom edges, with a
 * centred caption.
 */
#include "gui/history/items/historyunreadbarcomponent.h"

#include "gui/history/items/itempainting.h"
#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

int HistoryUnreadBarComponent::height() const
{
    return historyPx(25);
}

void HistoryUnreadBarComponent::paint(QPainter& painter, int top, int width) const
{
    const QRect band(0, top, width, height());
    painter.fillRect(band, QColor(255, 255, 255, 172));
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    painter.drawLine(band.topLeft(), band.topRight());
    // bottomLeft() and bottomRight() lie on the last row inside the band, so this rule stays
    // within height().
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    painter.setFont(historyFont(13, true)->font);
    painter.setPen(guiStyle().color(ColorSlot::Accent).color());
    painter.drawText(band, Qt::AlignCenter, tr("Unread Messages"));
}

} // namespace cvd::gui
