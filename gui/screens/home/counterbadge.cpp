/*
 * Turns a count into text and a pill sized for it in setCount(), which paintEvent() then draws
 * from the stored values.
 */
#include "gui/screens/home/counterbadge.h"

#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

CounterBadge::CounterBadge(QWidget* parent, const StyleFont& font, const StyleColor& color)
    : CVWidget(parent)
    , m_font(font)
    , m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CounterBadge::setCount(int count)
{
    if (count != 0) {
        m_text = QString::number(count);
        // One character gives px(24), two px(30), three px(36); a minus sign counts as one too.
        m_rect = QRect(0, 0, px(24 + 6 * (int(m_text.size()) - 1)), px(24));
        show();
    } else {
        m_text.clear();
        m_rect = QRect();
        hide();
    }
    resize(m_rect.size());
    // Going from 5 to 6 keeps the size, so the resize alone would not bring a repaint.
    update();
}

void CounterBadge::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.brush());
    painter.drawRoundedRect(m_rect, px(12), px(12));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::white);
    painter.setFont(m_font->font);
    painter.drawText(m_rect, Qt::AlignCenter, m_text);
}

} // namespace cvd::gui
