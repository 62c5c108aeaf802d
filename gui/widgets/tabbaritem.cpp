/*
 * Paints one tab and fades its text colour as the mouse enters and leaves. A state change picks a
 * target colour in onStateChanged(); the animated colour then requests repaints through the
 * callback given in the constructor, and paintEvent() reads whatever value it has reached.
 */
#include "gui/widgets/tabbaritem.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int ColorAnimationMs = 200;

} // namespace

TabBarItem::TabBarItem(QWidget* parent, int id, const QString& text)
    : AbstractButton(parent)
    , m_id(id)
    , m_text(text.toUpper())
    , m_textColor([this] { update(); })
{
    m_textColor.setColor(guiStyle().color(ColorSlot::SecondaryText));
}

void TabBarItem::setLast(bool last)
{
    m_last = last;
    update();
}

// A visible tab starts from the colour it shows now, so a hover that ends halfway through the fade
// turns back without a jump. A hidden tab takes the target colour at once.
void TabBarItem::onStateChanged(uint)
{
    const StyleColor& target = guiStyle().color(isHovered() ? ColorSlot::Accent : ColorSlot::SecondaryText);
    if (isVisible()) {
        m_textColor.start(StyleColor(m_textColor.current()), target, ColorAnimationMs);
    } else {
        m_textColor.setColor(target);
    }
}

void TabBarItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_text.isEmpty()) {
        const StyleFont& font = guiStyle().font(FontSlot::TabBarItem);
        const int inset = px(5);
        if (!font.isNull()) {
            painter.setFont(font->font);
        }
        painter.setPen(m_textColor.current());
        // Leaves the inset free on both sides: a width of 100 with an inset of 5 gives the text 90
        // before it is elided.
        const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 2 * inset);
        painter.drawText(rect().adjusted(inset, isPressed() ? 1 : 0, 0, 0),
                         Qt::AlignHCenter | Qt::AlignVCenter, shown);
    }
    if (!m_last) {
        painter.setPen(guiStyle().color(ColorSlot::Separator).pen());
        painter.drawLine(rect().topRight(), rect().bottomRight());
    }
}

} // namespace cvd::gui
