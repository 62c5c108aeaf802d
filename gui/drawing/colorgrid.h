#pragma once

#include "gui/drawing/buttongrid.h"

#include <QColor>

namespace cvd::gui {

// The palette of twelve colours.
class ColorGrid : public ButtonGrid
{
    Q_OBJECT

public:
    explicit ColorGrid(QWidget* parent);

    // The palette colour of a cell; invalid outside the grid.
    static QColor colorAt(int index);

protected:
    void paintCell(QPainter* painter, const QRect& inner, int index) override;
};

} // namespace cvd::gui
