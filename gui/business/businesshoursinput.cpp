/*
 * Combines seven day checkboxes with a time range editor and reports edits to either through one
 * changed() signal. Each box carries its day number as a property, which checkedDays() and
 * setDays() use, so neither depends on the order of the boxes on screen.
 */
#include "gui/business/businesshoursinput.h"

#include "core/datetimeutils.h"
#include "gui/business/timeedit.h"
#include "gui/business/timeintervalinput.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/scaledpx.h"

#include <QLocale>
#include <QVariant>

namespace cvd::gui {

namespace {

int padding()
{
    return px(4);
}

} // namespace

BusinessHoursInput::BusinessHoursInput(QWidget* parent)
    : CVWidget(parent)
    , m_interval(new TimeIntervalInput(this))
{
    const int p = padding();
    int x = p;
    for (const int day : weekDays()) {
        auto* box = new Checkbox(this, QLocale().dayName(day, QLocale::ShortFormat).left(2),
                                 StyleFont(px(13), 0, 0), px(16));
        // The caption is cut to two letters, so assistive tools get the full day name.
        box->setAccessibleName(QLocale().dayName(day, QLocale::LongFormat));
        box->setProperty("day", QVariant::fromValue(Qt::DayOfWeek(day)));
        box->adjustSize();
        box->move(x, p);
        // The step is fixed and ignores the box's real width: with px(20) at 20 and p at 4, boxes
        // start at 4, 36, 68 and so on.
        x += px(20) + 3 * p;
        connect(box, &AbstractButton::toggled, this, &BusinessHoursInput::changed);
        m_days.append(box);
    }
    m_interval->move(p, p + m_days.first()->height() + p);
    m_interval->resize(m_interval->sizeHint());
    connect(m_interval, &TimeIntervalInput::deleteClicked, this, &BusinessHoursInput::deleteClicked);
    connect(m_interval->startEdit(), &QTimeEdit::timeChanged, this, &BusinessHoursInput::changed);
    connect(m_interval->endEdit(), &QTimeEdit::timeChanged, this, &BusinessHoursInput::changed);
}

QList<int> BusinessHoursInput::checkedDays() const
{
    QList<int> days;
    for (const Checkbox* box : m_days) {
        if (box->isChecked()) {
            days.append(int(box->property("day").value<Qt::DayOfWeek>()));
        }
    }
    return days;
}

void BusinessHoursInput::setDays(const QList<int>& days)
{
    for (Checkbox* box : std::as_const(m_days)) {
        // Days not in the list are unchecked, so the call replaces the selection.
        box->setChecked(days.contains(int(box->property("day").value<Qt::DayOfWeek>())));
    }
}

QSize BusinessHoursInput::sizeHint() const
{
    const int p = padding();
    // Seven boxes and the six gaps of 3 * p between them: 140 + 72 = 212, plus 8 for the outer
    // padding.
    const int width = 2 * p + qMax(18 * p + 7 * px(20), m_interval->sizeHint().width());
    return {width, m_days.first()->height() + m_interval->sizeHint().height() + 3 * p};
}

void BusinessHoursInput::resizeEvent(QResizeEvent*)
{
    m_interval->resize(width() - 2 * padding(), m_interval->sizeHint().height());
}

} // namespace cvd::gui
