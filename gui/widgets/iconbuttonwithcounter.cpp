/*
 * Paints a counter badge over an ordinary icon button. setCounter stores the formatted text, and
 * each paint derives the badge's place from iconRect, so the badge follows the icon when it is
 * pressed.
 */
#include "gui/widgets/iconbuttonwithcounter.h"

#include "core/unreadcount.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int CounterLimit = 100;

} // namespace

IconButtonWithCounter::IconButtonWithCounter(QWidget* parent, const StylePixmap& icon, int iconSize,
                                             int anchorMode, const StyleColor& color, quint32 options,
                                             const StyleColor& hoverColor)
    : IconButton(parent, icon, iconSize, color, options, hoverColor)
    , m_anchorMode(anchorMode)
    , m_badgeColor(guiStyle().color(ColorSlot::Accent))
{}

void IconButtonWithCounter::setCounter(int n)
{
    m_counterText = formatUnreadCount(n, CounterLimit);
    update();
}

void IconButtonWithCounter::setCounterColor(const StyleColor& color)
{
    m_badgeColor = color;
    update();
}

// For an icon at (10, 5) of 20 x 20 and px(10) = 10, BesideIcon gives (30, 14) and
// BelowRightOfIcon gives (40, 35). Any mode without a case yields a null point, which paintEvent
// takes as "no badge".
QPoint IconButtonWithCounter::badgeAnchor() const
{
    const QRect icon = iconRect();
    const int right = icon.x() + icon.width();
    switch (m_anchorMode) {
    case BesideIcon:
        return QPoint(right, icon.center().y());
    case TopRightOfIcon:
        return QPoint(right + px(2), icon.top() + px(4));
    case BelowRightOfIcon:
        return QPoint(right + px(10), icon.y() + icon.height() + px(10));
    default:
        return QPoint();
    }
}

void IconButtonWithCounter::paintEvent(QPaintEvent* event)
{
    // The base call comes first so that the badge lies on top, and its painter is gone before the
    // next one opens on the same widget.
    IconButton::paintEvent(event);
    QPainter painter(this);
    const QPoint anchor = badgeAnchor();
    if (m_counterText.isEmpty() || anchor.isNull()) {
        return;
    }
    const float scale = guiStyle().scale();
    // Sizes are truncated to whole pixels: at a scale of 1.5 the badge size is 21 and the 7
    // becomes 10.
    const int size = int(14 * scale);
    const BadgeAnchor kind = m_anchorMode == BelowRightOfIcon ? BadgeAnchor::BottomRight : BadgeAnchor::Left;
    paintCounterBadge(painter, anchor, int(7 * scale), size, size, guiStyle().font(FontSlot::CounterBadge),
                      m_counterText, int(kind), m_badgeColor, StyleColor(Qt::white), StyleColor());
}

} // namespace cvd::gui
