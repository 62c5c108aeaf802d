#pragma once

#include "gui/style/stylefont.h"
#include "gui/widgets/cvwidget.h"

#include <QColor>

#include <array>

namespace cvd::gui {

class BlurLevelGrid;
class ButtonGrid;
class ColorGrid;
class FontSizeGrid;
class LineWidthGrid;
class OpacityGrid;
class PenGrid;
class ToolGrid;

// The drawing options a canvas reads when it needs them: a column of grids for the tool, pen,
// line width, text size, colour, opacity and blur level, showing those the chosen tool uses.
// A value of a grid the tool does not use reads as its fall-back (white, 0, a null font).
class DrawToolsWidget : public CVWidget
{
    Q_OBJECT

public:
    explicit DrawToolsWidget(QWidget* parent);

    // -1 outside the tools.
    int tool() const;
    // Selects and applies a tool; nothing when it is the selection already or no tool.
    void selectTool(int index);
    QColor color() const;
    float opacity() const;
    // 0 round, 1 square, -1 none.
    int penShape() const;
    int penSize() const;
    int lineWidth() const;
    float blurFactor() const;
    StyleFont textFont() const;
    // True outside the cells of every shown grid.
    bool isOutsideGrids(const QPoint& point) const;

    ToolGrid* toolGrid() const { return m_tools; }
    PenGrid* penGrid() const { return m_pen; }
    LineWidthGrid* lineWidthGrid() const { return m_lineWidth; }
    FontSizeGrid* fontSizeGrid() const { return m_fontSize; }
    ColorGrid* colorGrid() const { return m_color; }
    OpacityGrid* opacityGrid() const { return m_opacity; }
    BlurLevelGrid* blurLevelGrid() const { return m_blur; }
    const QRect& gridsRect() const { return m_gridsRect; }

signals:
    void buttonSelected(int index);
    void hidden();

public slots:
    void onToolSelected(int index);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void applyTool(int tool);
    void layoutGrids();
    // Shown for the current tool by the panel's own rules, whether or not its window is.
    static bool isShown(const ButtonGrid* grid);

    ToolGrid* m_tools;
    PenGrid* m_pen;
    LineWidthGrid* m_lineWidth;
    FontSizeGrid* m_fontSize;
    ColorGrid* m_color;
    OpacityGrid* m_opacity;
    BlurLevelGrid* m_blur;
    std::array<ButtonGrid*, 7> m_grids;
    QRect m_gridsRect;
};

} // namespace cvd::gui
