/*
 * Offers the bubble's text as its accessible name when the widget has no name of its own; a name
 * that was set, and the other kinds of text, come from QAccessibleWidget.
 */
#include "gui/widgets/buttontooltipaccessible.h"

#include "gui/widgets/buttontooltip.h"

namespace cvd::gui {

ButtonTooltipAccessible::ButtonTooltipAccessible(ButtonTooltip* tooltip)
    : QAccessibleWidget(tooltip, QAccessible::ToolTip)
{}

QString ButtonTooltipAccessible::text(QAccessible::Text t) const
{
    const auto* tooltip = static_cast<const ButtonTooltip*>(widget());
    if (t == QAccessible::Name && tooltip->accessibleName().isEmpty()) {
        return tooltip->text();
    }
    return QAccessibleWidget::text(t);
}

} // namespace cvd::gui
