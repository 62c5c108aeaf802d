#pragma once

#include "gui/drawing/buttongrid.h"

namespace cvd::gui {

// The text sizes 12, 16, 20 and 24 px.
class FontSizeGrid : public ButtonGrid
{
    Q_OBJECT

public:
    explicit FontSizeGrid(QWidget* parent);

protected:
    void paintCell(QPainter* painter, const QRect& inner, int index) override;
};

} // namespace cvd::gui
