/*
 * Adds a badge to the text button by painting over the finished base button, at a place taken from
 * textRect().
 */
#include "gui/widgets/textbuttonwithcounter.h"

#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

void TextButtonWithCounter::setCounterText(const QString& text)
{
    if (m_counterText == text) {
        return;
    }
    m_counterText = text;
    update();
}

void TextButtonWithCounter::paintEvent(QPaintEvent* event)
{
    TextButton::paintEvent(event);
    if (m_counterText.isEmpty()) {
        return;
    }
    const GuiStyle& style = guiStyle();
    const int radius = int(7 * style.scale());
    const int size = int(14 * style.scale());
    const QRect text = textRect();
    // Opened only after the base paintEvent() has returned, because a widget can have just one
    // active painter. The sizes above are truncated: a scale of 1.5 gives a radius of 10 and a
    // size of 21.
    QPainter painter(this);
    paintCounterBadge(painter, QPoint(text.x() + text.width() + px(2), text.top() + px(4)), radius, size,
                      size, style.font(FontSlot::CounterBadge), m_counterText, int(BadgeAnchor::Left),
                      style.color(ColorSlot::ButtonAccent), StyleColor(Qt::white), StyleColor());
}

} // namespace cvd::gui
