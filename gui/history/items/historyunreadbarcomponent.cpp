#include "gui/history/items/historyunreadbarcomponent.h"

#include "gui/history/items/itempainting.h"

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
    painter.setPen(QColor(240, 240, 240));
    painter.drawLine(band.topLeft(), band.topRight());
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    painter.setFont(historyFont(13, true)->font);
    painter.setPen(QColor(46, 125, 106));
    painter.drawText(band, Qt::AlignCenter, tr("Unread Messages"));
}

} // namespace cvd::gui
