/*
 * Draws an elided, centred text in a colour that follows the button's state. onStateChanged()
 * picks a target colour and hands it to the animated colour, whose callback requests the repaints
 * that show the fade.
 */
#include "gui/widgets/switchbaritem.h"

#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int ColorAnimationMs = 200;

} // namespace

SwitchBarItem::SwitchBarItem(QWidget* parent, int id, const QString& text, const StyleFont& font,
                             const StyleColor& color)
    : AbstractButton(parent)
    , m_id(id)
    , m_text(text)
    , m_textColor([this] { update(); })
    , m_font(font)
    , m_color(color)
{
    m_textColor.setColor(m_color);
}

void SwitchBarItem::onStateChanged(uint)
{
    StyleColor target = m_color;
    // Checked is tested first, so hovering a checked item does not change its colour.
    if (isChecked()) {
        target = guiStyle().color(ColorSlot::Accent);
    } else if (isHovered()) {
        target = m_color.darker(150);
    }
    // A visible item fades from the colour it has at this moment, which keeps an interrupted fade
    // continuous; a hidden one takes the target directly.
    if (isVisible()) {
        m_textColor.start(StyleColor(m_textColor.current()), target, ColorAnimationMs);
    } else {
        m_textColor.setColor(target);
    }
}

void SwitchBarItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_text.isEmpty()) {
        return;
    }
    if (!m_font.isNull()) {
        painter.setFont(m_font->font);
    }
    painter.setPen(m_textColor.current());
    const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    // While pressed, the text's rectangle loses a pixel at the top, which nudges the centred text
    // down.
    painter.drawText(rect().adjusted(0, isPressed() ? 1 : 0, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter,
                     shown);
}

} // namespace cvd::gui
