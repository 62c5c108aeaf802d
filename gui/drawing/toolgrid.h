#pragma once

#include "gui/drawing/buttongrid.h"

namespace cvd::gui {

// The drawing tools; its title names the chosen tool from the first choice on.
class ToolGrid : public ButtonGrid
{
    Q_OBJECT

public:
    enum Tool
    {
        Pen = 0,
        Line = 1,
        ArrowWithText = 2,
        Eraser = 3,
        Text = 4,
        EmptyRectangle = 5,
        FilledRectangle = 6,
        AreaMask = 7,
        ToolCount = 8,
    };

    explicit ToolGrid(QWidget* parent);

    // Empty outside the tools.
    static QString toolName(int tool);

public slots:
    void onButtonSelected(int index);

protected:
    void paintCell(QPainter* painter, const QRect& inner, int index) override;
};

} // namespace cvd::gui
