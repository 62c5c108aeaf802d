/*
 * Lays out, paints and tracks a grid of equal cells beneath a title strip, leaving each cell's
 * content to paintCell(). Mouse positions become indices through indexAt(), and indices become
 * rectangles through cellRect(). The selected and hovered rectangles are cached, so a change
 * repaints just the old and new cells. A null rectangle stands for no cell and draws no frame.
 */
#include "gui/drawing/buttongrid.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

ButtonGrid::ButtonGrid(QWidget* parent, const QString& title, int count, int columns, int initial)
    : CVWidget(parent)
    , m_title(title)
    , m_count(count)
    , m_columns(columns)
    , m_titleHeight(px(32))
    , m_cellSize(px(32))
    , m_cellInset(px(4))
    , m_selected(initial)
{
    // Must come before cellRect(), which offsets cells by this rectangle. Twelve cells in 4
    // columns make 3 rows, so cells of 32 pixels give an area of 128 by 96.
    m_gridRect = QRect(0, m_titleHeight, m_columns * m_cellSize, rows() * m_cellSize);
    m_selectedRect = cellRect(m_selected);
    setFixedSize(m_columns * m_cellSize, rows() * m_cellSize + m_titleHeight);
    // Without tracking, Qt delivers move events just while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAccessibleName(title);
}

void ButtonGrid::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    update(0, 0, width(), m_titleHeight);
}

QRect ButtonGrid::cellRect(int index) const
{
    // An index without a cell gives a null rectangle. Otherwise the remainder is the column and
    // the quotient the row: index 6 in 4 columns lies in column 2, row 1.
    if (index < 0 || index >= m_count) {
        return {};
    }
    return QRect(m_gridRect.x() + (index % m_columns) * m_cellSize,
                 m_gridRect.y() + (index / m_columns) * m_cellSize, m_cellSize, m_cellSize);
}

void ButtonGrid::select(int index)
{
    // The old rectangle has to be scheduled before it is overwritten, or its frame would stay on
    // screen.
    update(m_selectedRect);
    m_selected = index;
    m_selectedRect = cellRect(index);
    update(m_selectedRect);
}

int ButtonGrid::indexAt(const QPoint& point) const
{
    if (!m_gridRect.contains(point)) {
        return -1;
    }
    const int column = (point.x() - m_gridRect.x()) / m_cellSize;
    const int row = (point.y() - m_gridRect.y()) / m_cellSize;
    // The last row may be partly filled: with 10 cells in 4 columns, a point at column 3, row 2
    // computes 11 and is cut to 9.
    return std::min(column + row * m_columns, m_count - 1);
}

void ButtonGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StyleFont font(px(14), 0, 0);
    painter.setFont(font->font);
    painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
    painter.drawText(QRect(0, 0, m_columns * m_cellSize, m_titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     m_title);
    for (int index = 0; index < m_count; ++index) {
        const QRect cell = cellRect(index);
        // Saving and restoring keeps a subclass's pen, brush or clip from affecting later cells
        // and the frames.
        painter.save();
        paintCell(&painter, cell.adjusted(m_cellInset, m_cellInset, -m_cellInset, -m_cellInset), index);
        painter.restore();
    }
    const int radius = px(3);
    painter.setBrush(Qt::NoBrush);
    if (!m_selectedRect.isNull()) {
        painter.setPen(guiStyle().color(ColorSlot::AccentBackground).color());
        painter.drawRoundedRect(m_selectedRect.adjusted(1, 1, -1, -1), radius, radius);
    }
    // Drawn last, so a cell both selected and hovered shows the hover colour. The frames are inset
    // by 1 to stay inside the cell rectangle that gets repainted.
    if (!m_hoveredRect.isNull()) {
        painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
        painter.drawRoundedRect(m_hoveredRect.adjusted(1, 1, -1, -1), radius, radius);
    }
}

void ButtonGrid::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (index >= 0) {
        select(index);
    }
    emit buttonSelected(m_selected);
}

void ButtonGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    // Moves within one cell cause no repaint.
    if (index == m_hovered) {
        return;
    }
    update(m_hoveredRect);
    m_hovered = index;
    m_hoveredRect = cellRect(index);
    update(m_hoveredRect);
}

void ButtonGrid::leaveEvent(QEvent* event)
{
    CVWidget::leaveEvent(event);
    update(m_hoveredRect);
    m_hovered = -1;
    m_hoveredRect = QRect();
}

} // namespace cvd::gui
