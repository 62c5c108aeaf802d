/*
 * Moves the text area of a line edit: it covers the whole widget, extended 2 pixels to the left
 * and ending px(2) above the bottom. Other elements keep the QCommonStyle layout.
 */
#include "gui/widgets/calendar/datetimeinputstyle.h"

#include "gui/widgets/scaledpx.h"

#include <QWidget>

namespace cvd::gui {

DateTimeInputStyle* DateTimeInputStyle::shared()
{
    static auto* style = new DateTimeInputStyle;
    return style;
}

QRect DateTimeInputStyle::subElementRect(SubElement element, const QStyleOption* option,
                                         const QWidget* widget) const
{
    if (element == SE_LineEditContents && widget != nullptr) {
        return widget->rect().adjusted(-2, 0, 0, -px(2));
    }
    return QCommonStyle::subElementRect(element, option, widget);
}

} // namespace cvd::gui
