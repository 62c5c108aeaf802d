/*
 * Paints a check box whose single animated colour serves as outline and, when checked, as fill. A
 * state change picks a target through checkControlColor() and moves the animation there, and each
 * step of it asks for a repaint. The size follows from the text, the font and the label's
 * position, so the setters that affect it adjust the widget again.
 */
#include "gui/widgets/checkbox.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

// The first matching state wins: inactive, then pressed, then hovered. A hovered unchecked button
// already takes the checked colour, and a hovered checked one a lighter shade of it. The pressed
// colour comes from the style and ignores both colours passed in.
StyleColor checkControlColor(const AbstractButton& button, const StyleColor& unchecked,
                             const StyleColor& checked)
{
    if (!button.isActive()) {
        return unchecked.lighter(120);
    }
    if (button.isPressed()) {
        return guiStyle().color(ColorSlot::ButtonAccent).lighter(120);
    }
    if (button.isHovered()) {
        return button.isChecked() ? checked.lighter(120) : checked;
    }
    return button.isChecked() ? checked : unchecked;
}

Checkbox::Checkbox(QWidget* parent, const QString& text, const StyleFont& font, int boxSize)
    : AbstractButton(parent)
    , m_boxSize(boxSize)
    , m_text(text)
    , m_font(font)
    , m_uncheckedColor(guiStyle().color(ColorSlot::BlueGrey))
    , m_checkedColor(guiStyle().color(ColorSlot::ButtonAccent))
    , m_animatedColor([this] { update(); })
{
    setCheckable(true);
    m_animatedColor.setColor(m_uncheckedColor);
    adjustSize();
}

void Checkbox::setMaxWidth(int w)
{
    AbstractButton::setMaxWidth(w);
    adjustSize();
}

void Checkbox::setTextBelow(bool below)
{
    m_textBelow = below;
    adjustSize();
}

QSize Checkbox::sizeHint() const
{
    const int advance = (m_text.isEmpty() || m_font.isNull()) ? 0 : m_font->metrics.horizontalAdvance(m_text);
    const int fontHeight = m_font.isNull() ? 0 : m_font->height;
    QSize size;
    if (m_textBelow) {
        // The wider of box and text decides, and the text adds its height and a gap. With px(n)
        // equal to n, a text 50 wide and 14 high gives 50 by 18 + 14 + 4 = 36.
        size = QSize(qMax(px(16) + 2 * px(2), advance), px(16) + 2 * px(1));
        if (!m_text.isEmpty()) {
            size.rheight() += fontHeight + px(4);
        }
    } else {
        // Beside the box the widths add up instead: the same text gives 16 + 2 + 16 + 50 = 84 by
        // 18, as the box is higher than the font.
        size = QSize(m_text.isEmpty() ? 0 : px(16) + px(2) + px(16) + advance,
                     qMax(px(16) + 2 * px(1), fontHeight));
    }
    size.setWidth(qMin(size.width(), maximumWidth()));
    return size;
}

void Checkbox::onStateChanged(uint)
{
    updateCursor();
    moveColorTo(m_animatedColor, checkControlColor(*this, m_uncheckedColor, m_checkedColor));
}

void Checkbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const float scale = guiStyle().scale();
    const int x = px(2);
    // Beside its label the box is centred vertically: a box of 16 in a height of 30 starts at 7.
    const int y = m_textBelow ? px(2) : (height() - m_boxSize) / 2;
    const QColor color = m_animatedColor.current();
    painter.setPen(QPen(color, 1.5 * scale, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QRect box(x, y, m_boxSize, m_boxSize);
    if (isChecked()) {
        painter.setBrush(color);
        painter.drawRoundedRect(box, scale, scale);
        // Without a usable mark icon, the filled square alone shows the checked state.
        if (const StylePixmap* mark = guiStyle().icon(IconSlot::CheckBoxMark); mark && !mark->isNull()) {
            painter.drawPixmap(QRect(x + (m_boxSize - mark->width()) / 2,
                                     y + (m_boxSize - mark->height()) / 2, mark->width(), mark->height()),
                               mark->pixmap());
        }
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, scale, scale);
    }
    painter.setPen(guiStyle().color(ColorSlot::DialogText).pen());
    if (!m_font.isNull()) {
        painter.setFont(m_font->font);
    }
    if (m_textBelow) {
        painter.drawText(rect(), Qt::AlignBottom | Qt::AlignHCenter, m_text);
    } else {
        painter.drawText(rect().adjusted(m_boxSize + px(10) + px(2), 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }
}

} // namespace cvd::gui
