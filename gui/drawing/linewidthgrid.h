#pragma once

#include "gui/drawing/buttongrid.h"

namespace cvd::gui {

// The line widths 2, 4, 6 and 8 px.
class LineWidthGrid : public ButtonGrid
{
    Q_OBJECT

public:
    explicit LineWidthGrid(QWidget* parent);

protected:
    void paintCell(QPainter* painter, const QRect& inner, int index) override;
};

} // namespace cvd::gui
