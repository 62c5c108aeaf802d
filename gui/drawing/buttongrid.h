#pragma once

#include "gui/widgets/cvwidget.h"

#include <QRect>
#include <QString>

class QPainter;

namespace cvd::gui {

// A titled grid of square cells, row by row, one of them selected; subclasses paint the cells.
// Its size is fixed by the cell count and columns.
class ButtonGrid : public CVWidget
{
    Q_OBJECT

public:
    ButtonGrid(QWidget* parent, const QString& title, int count, int columns, int initial);

    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    int count() const { return m_count; }
    int columns() const { return m_columns; }
    int rows() const { return (m_count + m_columns - 1) / m_columns; }
    int selected() const { return m_selected; }
    int hovered() const { return m_hovered; }
    // Selects the cell and repaints the old and the new one; emits nothing.
    void select(int index);
    // The cells' area below the title.
    const QRect& gridRect() const { return m_gridRect; }
    int cellSize() const { return m_cellSize; }
    int cellInset() const { return m_cellInset; }
    QRect cellRect(int index) const;

signals:
    // On every press, also one that picks no cell, with the selection.
    void buttonSelected(int index);

protected:
    virtual void paintCell(QPainter* painter, const QRect& inner, int index) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // -1 outside the cells; a point past the last cell of the last row gives the last cell.
    int indexAt(const QPoint& point) const;

    QString m_title;
    int m_count;
    int m_columns;
    QRect m_gridRect;
    QRect m_selectedRect;
    QRect m_hoveredRect;
    int m_titleHeight;
    int m_cellSize;
    int m_cellInset;
    int m_hovered = -1;
    int m_selected;
};

} // namespace cvd::gui
