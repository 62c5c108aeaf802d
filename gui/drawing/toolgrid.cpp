/*
 * Paints one small picture for each drawing tool and keeps the grid's title in step with the
 * chosen one. A selection signal of the base grid reaches onButtonSelected, which turns the index
 * into a name through toolName. All pictures use the secondary text colour, so they follow the
 * style, and nearly all are drawn from primitives; the eraser alone needs an icon.
 */
#include "gui/drawing/toolgrid.h"

#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

StyleFont glyphFont(int size)
{
    return StyleFont(px(size), 0, 1);
}

} // namespace

ToolGrid::ToolGrid(QWidget* parent)
    : ButtonGrid(parent, tr("Tool"), ToolCount, 4, Pen)
{
    // Connected after the base constructor has run, so the title stays "Tool" until a later
    // selection.
    connect(this, &ButtonGrid::buttonSelected, this, &ToolGrid::onButtonSelected);
}

QString ToolGrid::toolName(int tool)
{
    switch (tool) {
    case Pen:
        return tr("Pen");
    case Line:
        return tr("Line");
    case ArrowWithText:
        return tr("Arrow with text");
    case Eraser:
        return tr("Eraser");
    case Text:
        return tr("Text");
    case EmptyRectangle:
        return tr("Empty rectangle");
    case FilledRectangle:
        return tr("Filled rectangle");
    case AreaMask:
        return tr("Area mask");
    default:
        return {};
    }
}

void ToolGrid::onButtonSelected(int index)
{
    setTitle(toolName(index));
}

void ToolGrid::paintCell(QPainter* painter, const QRect& inner, int index)
{
    // The starting state is a fill without an outline, which the pen dot and the filled rectangle
    // use as it is; the other cases set what they need.
    painter->setPen(Qt::NoPen);
    painter->setBrush(guiStyle().color(ColorSlot::SecondaryText).color());
    const QPen line(guiStyle().color(ColorSlot::SecondaryText).color(), px(2), Qt::SolidLine, Qt::SquareCap,
                    Qt::BevelJoin);
    switch (index) {
    case Pen:
        painter->drawEllipse(QPointF(inner.center()), px(2), px(2));
        break;
    case Line:
        painter->setPen(line);
        painter->drawLine(inner.topLeft(), inner.bottomRight());
        break;
    case ArrowWithText: {
        // The middle of the cell: the arrow takes the top-left quarter and leaves the bottom-right
        // corner to the letter.
        const QPointF from(inner.right() - inner.width() / 2, inner.bottom() - inner.height() / 2);
        paintArrow(*painter, from, inner.topLeft(), guiStyle().color(ColorSlot::SecondaryText).color(),
                   float(px(2)), 0.25f);
        painter->setFont(glyphFont(14)->font);
        painter->setPen(guiStyle().color(ColorSlot::SecondaryText).color());
        painter->drawText(inner, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("A"));
        break;
    }
    case Eraser:
        // Without a usable icon the cell stays empty.
        if (const StylePixmap* icon = guiStyle().icon(IconSlot::Eraser); icon != nullptr && !icon->isNull()) {
            QRect target = icon->rect();
            target.moveCenter(inner.center());
            painter->drawPixmap(target.topLeft(), icon->pixmap());
        }
        break;
    case Text:
        painter->setPen(line);
        // An upright stroke near the right edge, like a text cursor; its pen also colours the
        // letter.
        painter->drawLine(inner.right() - px(4), inner.top() + px(4), inner.right() - px(4),
                          inner.bottom() - px(4));
        painter->setFont(glyphFont(16)->font);
        painter->drawText(inner, Qt::AlignCenter, QStringLiteral("A"));
        break;
    case EmptyRectangle:
        painter->setPen(line);
        // Without this the brush set at the top would fill the rectangle.
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inner);
        break;
    case FilledRectangle:
        painter->drawRect(inner);
        break;
    case AreaMask: {
        // Imitates a blurred letter: four faint copies over a translucent fill. Moving one edge of
        // the rectangle by off shifts the centred letter by half of that, so an off of 2 puts the
        // copies one pixel up, left, down and right. Where all four overlap, their opacity adds up
        // to about 0.48.
        QColor fill = guiStyle().color(ColorSlot::SecondaryText).color();
        fill.setAlphaF(0.35f);
        painter->fillRect(inner, fill);
        QColor glyph = guiStyle().color(ColorSlot::SecondaryText).color();
        glyph.setAlphaF(0.15f);
        painter->setPen(glyph);
        painter->setFont(glyphFont(18)->font);
        const int off = px(2);
        for (const QRect& r : {inner.adjusted(0, 0, 0, -off), inner.adjusted(0, 0, -off, 0),
                               inner.adjusted(0, off, 0, 0), inner.adjusted(off, 0, 0, 0)}) {
            painter->drawText(r, Qt::AlignCenter, QStringLiteral("A"));
        }
        break;
    }
    default:
        break;
    }
}

} // namespace cvd::gui
