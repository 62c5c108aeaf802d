#pragma once

#include "gui/widgets/calendar/timeinputstyle.h"

namespace cvd::gui {

// The style of the underlined date field: no frame either, and the text sits above the underline.
class DateTimeInputStyle : public TimeInputStyle
{
    Q_OBJECT

public:
    static DateTimeInputStyle* shared();

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
};

} // namespace cvd::gui
