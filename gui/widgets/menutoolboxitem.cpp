/*
 * Draws one clickable row of a tool box and passes its clicks on to that box. A change of state
 * moves only the badge colour: onStateChanged fades or sets m_badgeColor, and paintEvent reads its
 * current value along with the hover and pressed state. Text, icon and icon box are fixed at
 * construction, while the last-row flag can change later and decides the separator.
 */
#include "gui/widgets/menutoolboxitem.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int BadgeAnimationMs = 250;

} // namespace

MenuToolBoxItem::MenuToolBoxItem(MenuToolBox* parent, int id, const QString& text, const StyleFont& font,
                                 const StyleColor& textColor, const StylePixmap& icon, int iconBox,
                                 bool badge)
    : AbstractButton(parent)
    , m_id(id)
    , m_text(text)
    , m_font(font)
    , m_textColor(textColor)
    , m_iconBox(iconBox)
    , m_badge(badge)
    , m_icon(badge ? icon.tinted(StyleColor(Qt::white)) : icon)
    , m_badgeColor([this] { update(); })
{
    // A badge's icon is white at rest and takes the hovered row's colour on hover, so in both
    // states it matches the row behind the badge square.
    if (badge) {
        m_hoverIcon = icon.tinted(guiStyle().color(ColorSlot::HoveredRow));
    }
    m_badgeColor.setColor(guiStyle().color(ColorSlot::BlueGrey));
    setCursor(Qt::PointingHandCursor);
    connect(this, &MenuToolBoxItem::clicked, parent, &MenuToolBox::onItemClicked);
}

void MenuToolBoxItem::setLast(bool last)
{
    m_last = last;
    update();
}

void MenuToolBoxItem::onStateChanged(uint)
{
    if (!m_badge) {
        return;
    }
    const StyleColor& target = guiStyle().color(isHovered() ? ColorSlot::Accent : ColorSlot::BlueGrey);
    // A visible row fades from the colour it shows now, so reversing the hover halfway causes no
    // jump. A hidden row goes straight to the target.
    if (isVisible()) {
        m_badgeColor.start(StyleColor(m_badgeColor.current()), target, BadgeAnimationMs);
    } else {
        m_badgeColor.setColor(target);
    }
}

void MenuToolBoxItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int h = height();
    const int pressed = isPressed() ? 1 : 0;
    painter.fillRect(rect(),
                     isHovered() ? guiStyle().color(ColorSlot::HoveredRow).color() : QColor(Qt::white));
    int textX = px(16);
    if (!m_icon.isNull()) {
        QRect iconRect = m_icon.rect();
        const int boxHeight = m_iconBox == -1 ? iconRect.height() : m_iconBox;
        // In a row 40 high, a 16 by 16 icon in a box of 24 gives m = 8 and x = y = 8 + 4 = 12. The
        // text then starts at 24 + 4 + 8 = 36, half a margin past the box.
        const int m = (h - boxHeight) / 2;
        int x = m;
        int y = m;
        if (m_iconBox != -1) {
            x = m + (m_iconBox - iconRect.width()) / 2;
            y = m + (m_iconBox - iconRect.height()) / 2;
        }
        iconRect.moveTo(x, y + pressed);
        if (m_badge) {
            painter.fillRect(iconRect, m_badgeColor.current());
        }
        const bool hoverIcon = isHovered() && !m_hoverIcon.isNull();
        painter.drawPixmap(iconRect, (hoverIcon ? m_hoverIcon : m_icon).pixmap());
        textX = (m_iconBox == -1 ? iconRect.width() : m_iconBox) + m / 2 + m;
    }
    if (!m_font.isNull()) {
        painter.setFont(m_font->font);
    }
    painter.setPen(m_textColor.pen());
    const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width() - textX);
    painter.drawText(rect().adjusted(textX, pressed, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (!m_last) {
        painter.setPen(guiStyle().color(ColorSlot::Separator).pen());
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    }
}

} // namespace cvd::gui
