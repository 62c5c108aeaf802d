/*
 * Leaves the three drawing functions empty, while sizes and layout still come from QCommonStyle.
 */
#include "gui/widgets/calendar/timeinputstyle.h"

namespace cvd::gui {

TimeInputStyle* TimeInputStyle::shared()
{
    // One instance serves every caller, because a widget does not take ownership of its style.
    static auto* style = new TimeInputStyle;
    return style;
}

void TimeInputStyle::drawPrimitive(PrimitiveElement, const QStyleOption*, QPainter*, const QWidget*) const {}

void TimeInputStyle::drawControl(ControlElement, const QStyleOption*, QPainter*, const QWidget*) const {}

void TimeInputStyle::drawComplexControl(ComplexControl, const QStyleOptionComplex*, QPainter*,
                                        const QWidget*) const
{}

} // namespace cvd::gui
