/*
 * Stacks the option grids in one column and turns their selections into values for drawing. A tool
 * press or selectTool() leads to applyTool(), which shows the grids that tool uses and lays the
 * column out again. The value getters then read the selections directly, and most fall back when
 * their grid is hidden, so visibility is part of the state and not just appearance.
 */
#include "gui/drawing/drawtoolswidget.h"

#include "gui/drawing/blurlevelgrid.h"
#include "gui/drawing/colorgrid.h"
#include "gui/drawing/fontsizegrid.h"
#include "gui/drawing/linewidthgrid.h"
#include "gui/drawing/opacitygrid.h"
#include "gui/drawing/pengrid.h"
#include "gui/drawing/toolgrid.h"
#include "gui/style/scale.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

DrawToolsWidget::DrawToolsWidget(QWidget* parent)
    : CVWidget(parent)
    , m_tools(new ToolGrid(this))
    , m_pen(new PenGrid(this))
    , m_lineWidth(new LineWidthGrid(this))
    , m_fontSize(new FontSizeGrid(this))
    , m_color(new ColorGrid(this))
    , m_opacity(new OpacityGrid(this))
    , m_blur(new BlurLevelGrid(this))
    , m_grids{m_tools, m_pen, m_lineWidth, m_fontSize, m_color, m_opacity, m_blur}
{
    // The panel is laid out for a new tool before anyone hears of the press.
    connect(m_tools, &ButtonGrid::buttonSelected, this, &DrawToolsWidget::onToolSelected);
    // The tool grid is in this list too, and Qt runs slots in connection order, so its relay must
    // stay after the onToolSelected() connection.
    for (ButtonGrid* grid : m_grids) {
        connect(grid, &ButtonGrid::buttonSelected, this, &DrawToolsWidget::buttonSelected);
    }
    m_lineWidth->hide();
    m_fontSize->hide();
    m_blur->hide();
    layoutGrids();
}

bool DrawToolsWidget::isShown(const ButtonGrid* grid)
{
    // isHidden() is used because isVisible() is also false while the panel or its window is not
    // shown, which would turn values into fall-backs.
    return !grid->isHidden();
}

int DrawToolsWidget::tool() const
{
    const int index = m_tools->selected();
    return index >= 0 && index < m_tools->count() ? index : -1;
}

void DrawToolsWidget::selectTool(int index)
{
    if (index == m_tools->selected() || index < 0 || index >= ToolGrid::ToolCount) {
        return;
    }
    // select() emits no signal, so applyTool() has to be called directly here.
    m_tools->select(index);
    m_tools->onButtonSelected(index);
    applyTool(index);
}

void DrawToolsWidget::onToolSelected(int index)
{
    applyTool(index);
}

void DrawToolsWidget::applyTool(int tool)
{
    m_pen->setVisible(tool == ToolGrid::Pen || tool == ToolGrid::Eraser);
    m_fontSize->setVisible(tool == ToolGrid::Text);
    m_blur->setVisible(tool == ToolGrid::AreaMask);
    // The eraser and the area mask take neither colour nor opacity, so color() returns white for
    // them.
    const bool coloured = tool != ToolGrid::Eraser && tool != ToolGrid::AreaMask;
    m_color->setVisible(coloured);
    m_opacity->setVisible(coloured);
    m_lineWidth->setVisible(tool == ToolGrid::Line || tool == ToolGrid::ArrowWithText ||
                            tool == ToolGrid::EmptyRectangle);
    layoutGrids();
}

void DrawToolsWidget::layoutGrids()
{
    const int margin = px(16);
    const int gap = px(5);
    int y = margin;
    int widest = 0;
    int height = 0;
    // Cleared first, since the union would otherwise keep the area of grids that are now hidden.
    m_gridsRect = QRect();
    for (ButtonGrid* grid : m_grids) {
        if (!isShown(grid)) {
            continue;
        }
        grid->move(margin, y);
        m_gridsRect |= grid->geometry();
        y = grid->geometry().bottom() + gap;
        widest = std::max(widest, grid->width());
        // A gap is counted after each shown grid, the last included: with a gap of 5 and a margin
        // of 16, grids 64 and 128 high give 64 + 5 + 128 + 5 + 32 = 234.
        height += grid->height() + gap;
    }
    setFixedSize(widest + 2 * margin, height + 2 * margin);
}

QColor DrawToolsWidget::color() const
{
    if (!isShown(m_color) || !isShown(m_opacity)) {
        return Qt::white;
    }
    QColor colour = ColorGrid::colorAt(m_color->selected());
    const float alpha = opacity();
    // Full opacity leaves the palette colour as it is. Index 1 gives 2 / 4 = 0.5, and 127.5 is
    // rounded to an alpha of 128.
    if (alpha < 1.0f) {
        colour.setAlpha(roundHalfAwayFromZero(alpha * 255.0f));
    }
    return colour;
}

float DrawToolsWidget::opacity() const
{
    return isShown(m_opacity) ? float(m_opacity->selected() + 1) / 4.0f : 0.0f;
}

int DrawToolsWidget::penShape() const
{
    const int index = m_pen->selected();
    // The row of the selected cell is the shape; the column does not matter here.
    return index >= 0 && index < m_pen->count() ? index / m_pen->columns() : -1;
}

int DrawToolsWidget::penSize() const
{
    return m_pen->diameter(m_pen->selected());
}

int DrawToolsWidget::lineWidth() const
{
    // Index 0 gives px(2), index 2 gives px(6); 0 is returned when the current tool has no line
    // width.
    return isShown(m_lineWidth) ? px((m_lineWidth->selected() + 1) * 2) : 0;
}

float DrawToolsWidget::blurFactor() const
{
    return isShown(m_blur) ? float(m_blur->selected() + 1) / 4.0f : 0.0f;
}

StyleFont DrawToolsWidget::textFont() const
{
    // Sizes rise in steps of 4 from 12, so index 3 gives px(24).
    return isShown(m_fontSize) ? StyleFont(px(12 + 4 * m_fontSize->selected()), 0, 1) : StyleFont();
}

bool DrawToolsWidget::isOutsideGrids(const QPoint& point) const
{
    for (const ButtonGrid* grid : m_grids) {
        // gridRect() is in the grid's own coordinates and is moved by pos() into the panel's,
        // which point must use. It leaves out the title strip, so a point on a title counts as
        // outside.
        if (isShown(grid) && grid->gridRect().translated(grid->pos()).contains(point)) {
            return false;
        }
    }
    return true;
}

void DrawToolsWidget::hideEvent(QHideEvent* event)
{
    CVWidget::hideEvent(event);
    // Qt also delivers this event when an ancestor is hidden, so the signal is not limited to a
    // direct hide().
    emit hidden();
}

} // namespace cvd::gui
