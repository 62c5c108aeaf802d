#pragma once

#include "gui/drawing/buttongrid.h"

namespace cvd::gui {

// The pen shapes, round in the first row and square in the second, by diameter.
class PenGrid : public ButtonGrid
{
    Q_OBJECT

public:
    explicit PenGrid(QWidget* parent);

    // The pen diameter of a cell's column; 0 outside the grid.
    int diameter(int index) const;

protected:
    void paintCell(QPainter* painter, const QRect& inner, int index) override;
};

} // namespace cvd::gui
