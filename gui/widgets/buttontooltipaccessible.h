#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class ButtonTooltip;

// A hint bubble on the accessibility bus: a tool tip named by its text.
class ButtonTooltipAccessible : public QAccessibleWidget
{
public:
    explicit ButtonTooltipAccessible(ButtonTooltip* tooltip);

    QString text(QAccessible::Text t) const override;
};

} // namespace cvd::gui
