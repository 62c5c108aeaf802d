/*
 * Shows the schedule as two multi-line labels side by side. Nothing ties a day to its ranges
 * except the line count, so setSchedule() pads the day names to match the text of the hours.
 */
#include "gui/business/businesshourssection.h"

#include "core/datetimeutils.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QLocale>

namespace cvd::gui {

namespace {

Label* column(QWidget* parent)
{
    auto* label = new Label(parent, QString(), StyleFont(px(13), 0, 0), Qt::AlignLeft, Label::NoMaxWidth);
    label->setColors(guiStyle().color(ColorSlot::DialogText), guiStyle().color(ColorSlot::DialogText));
    return label;
}

} // namespace

BusinessHoursSection::BusinessHoursSection(const QString& title, int titleIndent, int contentIndent,
                                           QWidget* parent)
    : BaseSection(title, titleIndent, contentIndent, parent)
    , m_days(column(this))
    , m_hours(column(this))
{
    setFlags(Divider | ShowTitle);
    setTitleStyle(guiStyle().color(ColorSlot::DarkGreyText), StyleFont(px(12), 0, 0));
}

void BusinessHoursSection::setSchedule(const base::BusinessSchedule::Items& schedule)
{
    QString days;
    for (const int day : weekDays()) {
        days += QLocale().dayName(day, QLocale::LongFormat) + QLatin1Char('\n');
        const qsizetype ranges = base::BusinessSchedule::intervalsForDay(schedule, day).size();
        // The name's own line serves the first range, or a day without any. A day with three
        // ranges gets two blank lines, which keeps the next name level with its hours.
        for (qsizetype extra = 1; extra < ranges; ++extra) {
            days += QLatin1Char('\n');
        }
    }
    // Drops the newline after the last day, which would add an empty line.
    m_days->setText(days.chopped(1));
    const QString hours = base::BusinessSchedule::workingHoursText(schedule);
    m_hours->setText(hours.endsWith(QLatin1Char('\n')) ? hours.chopped(1) : hours);
    layoutForWidth(width());
}

QSize BusinessHoursSection::layoutBody(int width, int left, int top)
{
    // Both labels need their natural size first: the second column starts from the right edge of
    // the first, and the section's height comes from the hours.
    m_days->adjustSize();
    m_hours->adjustSize();
    m_days->move(left, top);
    m_hours->move(m_days->geometry().right() + 1 + px(24), top);
    return QSize(width, top + m_hours->height() + px(8));
}

} // namespace cvd::gui
