/*
 * Draws a text bubble with a shadow and an arrow on one side. sizeHint() reserves room for text,
 * padding, arrow and shadow; bodyRect() takes the arrow's strip off the widget, and paintEvent()
 * insets the rest by the shadow's width to get the visible body. The shadow follows the widget's
 * size through resizeEvent().
 */
#include "gui/widgets/buttontooltip.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>
#include <QPainterPath>

namespace cvd::gui {

ButtonTooltip::ButtonTooltip(QWidget* parent, const QString& text, const StyleFont& font,
                             const StyleColor& textColor, const StyleColor& background)
    : CVAnimatedWidget(parent)
    , CVWidgetShadowImpl(true)
    , m_font(font)
    , m_textColor(textColor)
    , m_background(background)
    , m_padding(px(10))
    , m_arrowSize(px(8))
    , m_text(text)
{
    installControlsAccessibility();
    setFillColor(background);
    adjustSize();
}

QSize ButtonTooltip::sizeHint() const
{
    const int s = shadowSize();
    const int advance = m_font.isNull() ? 0 : m_font->metrics.horizontalAdvance(m_text);
    const int fontHeight = m_font.isNull() ? 0 : m_font->height;
    // With padding 10, arrow 8, shadow 5 and text 60 by 14, this gives 90 by 47. The arrow is
    // counted in the height alone; on the left or right it takes its 8 from the 20 of side
    // padding.
    return QSize(advance + 2 * m_padding + 2 * s, m_padding * 3 / 2 + fontHeight + m_arrowSize + 2 * s);
}

void ButtonTooltip::setText(const QString& text)
{
    m_text = text;
    adjustSize();
    // Needed besides adjustSize(), since a new text of equal size causes no resize.
    update();
}

void ButtonTooltip::setArrowSide(int side)
{
    m_arrowSide = side;
    update();
}

QRect ButtonTooltip::bodyRect() const
{
    const int a = m_arrowSize;
    switch (m_arrowSide) {
    case ArrowLeft:
        return rect().adjusted(a, 0, 0, 0);
    case ArrowRight:
        return rect().adjusted(0, 0, -a, 0);
    case ArrowTop:
        return rect().adjusted(0, a, 0, 0);
    case ArrowBottom:
        return rect().adjusted(0, 0, 0, -a);
    default:
        // A value that names no side gives a null rectangle.
        return QRect();
    }
}

void ButtonTooltip::resizeEvent(QResizeEvent* event)
{
    CVAnimatedWidget::resizeEvent(event);
    updateShadow(bodyRect(), guiStyle().metric(Metric::PopupRadius));
}

void ButtonTooltip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // When this returns true, the normal drawing below is skipped for this paint.
    if (paintAnimation(painter)) {
        return;
    }
    paintShadow(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background.brush());

    const int s = shadowSize();
    const int a = m_arrowSize;
    // Half the arrow's base: an arrow size of 8 gives 6, so a base of 12.
    const int q = a * 3 / 4;
    const QRect b = bodyRect();
    const QRect i = b.adjusted(s, s, -s, -s);
    QPoint first;
    QPoint second;
    QPoint tip;
    QPoint edge;
    switch (m_arrowSide) {
    case ArrowLeft:
        // Points are in widget coordinates. In a widget 47 high with shadow 5 and arrow 8, the
        // body is 37 high, the base runs from (13, 17) to (13, 29) and the tip is at (5, 23).
        first = QPoint(s + a, i.height() / 2 + s - q);
        second = QPoint(s + a, i.height() / 2 + q + s);
        tip = QPoint(s, s + i.height() / 2);
        edge = QPoint(-1, 0);
        break;
    case ArrowRight:
        first = QPoint(b.width() - a, i.height() / 2 + s - q);
        second = QPoint(b.width() - a, i.height() / 2 + q + s);
        tip = QPoint(b.width(), s + i.height() / 2);
        edge = QPoint(1, 0);
        break;
    case ArrowTop:
        first = QPoint(i.width() / 2 + s - q, s + a);
        second = QPoint(i.width() / 2 + q + s, s + a);
        tip = QPoint(s + i.width() / 2, s);
        edge = QPoint(0, -1);
        break;
    case ArrowBottom:
        first = QPoint(i.width() / 2 + s - q, b.height() - a);
        second = QPoint(i.width() / 2 + q + s, b.height() - a);
        tip = QPoint(s + i.width() / 2, b.bottom());
        edge = QPoint(0, 1);
        break;
    default:
        break;
    }
    painter.drawPolygon(QPolygon({first, second, tip}), Qt::OddEvenFill);
    painter.setPen(guiStyle().color(ColorSlot::TranslucentBadge).color());
    // Lines run along the two slanted sides, one pixel outwards; the base gets none, as it joins
    // the body.
    painter.drawLine(tip + edge, second + edge);
    painter.drawLine(tip + edge, first + edge);

    painter.setPen(Qt::NoPen);
    const int radius = guiStyle().metric(Metric::PopupRadius);
    // Comes after the arrow, so the body paints over any part of the arrow that reaches into it.
    painter.drawRoundedRect(i, radius, radius);
    painter.setPen(m_textColor.pen());
    // Without a font the painter keeps the widget's own.
    if (!m_font.isNull()) {
        painter.setFont(m_font->font);
    }
    painter.drawText(i, Qt::AlignCenter, m_text);
}

} // namespace cvd::gui
