#include "gui/widgets/radiobutton.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

RadioButton::RadioButton(QWidget* parent, int id, const QString& text, const StyleFont& font)
    : AbstractButton(parent)
    , m_font(font)
    , m_id(id)
    , m_text(text)
    , m_uncheckedColor(guiStyle().color(ColorSlot::BlueGrey))
    , m_checkedColor(guiStyle().color(ColorSlot::ButtonAccent))
    , m_animatedColor([this] { update(); })
{
    setCheckable(true);
    m_animatedColor.setColor(m_uncheckedColor);
    const int advance = (m_text.isEmpty() || m_font.isNull()) ? 0 : m_font->metrics.horizontalAdvance(m_text);
    const int fontHeight = m_font.isNull() ? 0 : m_font->height;
    resize(px(2) + px(16) + px(16) + advance, qMax(px(2) + px(16), fontHeight));
}

void RadioButton::setCheckedColor(const StyleColor& color)
{
    m_checkedColor = color;
    moveColorTo(m_animatedColor, checkControlColor(*this, m_uncheckedColor, m_checkedColor));
}

void RadioButton::onStateChanged(uint)
{
    updateCursor();
    moveColorTo(m_animatedColor, checkControlColor(*this, m_uncheckedColor, m_checkedColor));
}

void RadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int d = px(16);
    const QRect circle(px(2), (height() - d) / 2, d, d);
    const QColor color = m_animatedColor.current();
    painter.setPen(QPen(color, 2 * guiStyle().scale(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    if (isChecked()) {
        painter.setBrush(color);
        painter.drawEllipse(circle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(guiStyle().color(ColorSlot::White).color());
        const int inset = px(5);
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }
    painter.setPen(guiStyle().color(ColorSlot::DialogText).pen());
    if (!m_font.isNull()) {
        painter.setFont(m_font->font);
    }
    painter.drawText(rect().adjusted(px(2) + px(10) + px(16), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_text);
}

} // namespace cvd::gui
