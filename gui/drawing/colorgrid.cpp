/*
 * Paints a fixed palette in ButtonGrid's cells, using the cell index as the palette index. The
 * static colorAt() lets other code turn a selection into a colour without a grid.
 */
#include "gui/drawing/colorgrid.h"

#include <QPainter>

#include <array>

namespace cvd::gui {

namespace {

constexpr std::array<Qt::GlobalColor, 12> Palette{Qt::black,     Qt::white,   Qt::red,      Qt::yellow,
                                                  Qt::green,     Qt::cyan,    Qt::blue,     Qt::magenta,
                                                  Qt::darkGreen, Qt::darkRed, Qt::darkBlue, Qt::darkMagenta};

} // namespace

// The cell count comes from the palette; it is shown in 4 columns with index 4, green, selected at
// first.
ColorGrid::ColorGrid(QWidget* parent)
    : ButtonGrid(parent, tr("Color"), int(Palette.size()), 4, 4)
{}

QColor ColorGrid::colorAt(int index)
{
    return index >= 0 && index < int(Palette.size()) ? QColor(Palette.at(size_t(index))) : QColor();
}

void ColorGrid::paintCell(QPainter* painter, const QRect& inner, int index)
{
    painter->fillRect(inner, colorAt(index));
}

} // namespace cvd::gui
