#pragma once

#include "gui/drawing/buttongrid.h"

namespace cvd::gui {

// Four quarters, shown as percentages: the opacity of what is drawn.
class OpacityGrid : public ButtonGrid
{
    Q_OBJECT

public:
    explicit OpacityGrid(QWidget* parent);

protected:
    // For the other percentage grids.
    OpacityGrid(QWidget* parent, const QString& title, int initial);

    void paintCell(QPainter* painter, const QRect& inner, int index) override;
};

} // namespace cvd::gui
