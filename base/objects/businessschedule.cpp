/*
 * Converts working hours between schema objects and plain items, and renders them as text. Reading
 * and writing map day objects to the numbers 1 to 7 and back, dropping entries that have no
 * counterpart. The text is built day by day from the items that contain that day, so an item
 * repeated on five days yields five lines. No state is kept between calls.
 */
#include "base/objects/businessschedule.h"

#include "core/datetimeutils.h"
#include "tl/generated/business.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::base {

namespace {

// 0 means no day, for a null pointer as well as for an object that matches none of the seven;
// fromTL relies on it being false to skip the entry.
int dayOf(const tl::Ptr<tl::TLDayOfWeek>& day)
{
    if (day.isNull()) {
        return 0;
    }
    if (day->asDayOfWeekMonday()) {
        return 1;
    }
    if (day->asDayOfWeekTuesday()) {
        return 2;
    }
    if (day->asDayOfWeekWednesday()) {
        return 3;
    }
    if (day->asDayOfWeekThursday()) {
        return 4;
    }
    if (day->asDayOfWeekFriday()) {
        return 5;
    }
    if (day->asDayOfWeekSaturday()) {
        return 6;
    }
    if (day->asDayOfWeekSunday()) {
        return 7;
    }
    return 0;
}

// The inverse of dayOf for 1 to 7. Another number gives a null pointer, which toTL leaves out.
tl::Ptr<tl::TLDayOfWeek> dayToTL(int day)
{
    switch (day) {
    case 1:
        return tl::Ptr<tl::TL_dayOfWeekMonday>::create();
    case 2:
        return tl::Ptr<tl::TL_dayOfWeekTuesday>::create();
    case 3:
        return tl::Ptr<tl::TL_dayOfWeekWednesday>::create();
    case 4:
        return tl::Ptr<tl::TL_dayOfWeekThursday>::create();
    case 5:
        return tl::Ptr<tl::TL_dayOfWeekFriday>::create();
    case 6:
        return tl::Ptr<tl::TL_dayOfWeekSaturday>::create();
    case 7:
        return tl::Ptr<tl::TL_dayOfWeekSunday>::create();
    default:
        return {};
    }
}

} // namespace

BusinessSchedule::Items BusinessSchedule::fromTL(const tl::business::TL_businessSchedule& schedule)
{
    Items items;
    for (const auto& object : schedule.items) {
        const auto* item = object ? object->asBusinessScheduleItem() : nullptr;
        if (item == nullptr) {
            continue;
        }
        BusinessScheduleItem result;
        // An item without a readable interval is kept with a default TimeInterval, unlike a null
        // item, which is dropped.
        if (const auto* interval = item->interval ? item->interval->asTimeInterval() : nullptr) {
            result.interval = TimeInterval::fromTL(*interval);
        }
        for (const auto& day : item->repeatOn) {
            if (const int number = dayOf(day)) {
                result.days.append(number);
            }
        }
        items.append(result);
    }
    return items;
}

QList<tl::Ptr<tl::business::TLBusinessScheduleItem>> BusinessSchedule::toTL(const Items& items)
{
    QList<tl::Ptr<tl::business::TLBusinessScheduleItem>> result;
    for (const BusinessScheduleItem& item : items) {
        auto object = tl::Ptr<tl::business::TL_businessScheduleItem>::create();
        object->interval = item.interval.toTL();
        for (int day : item.days) {
            if (auto d = dayToTL(day)) {
                object->repeatOn.append(d);
            }
        }
        result.append(object);
    }
    return result;
}

void BusinessSchedule::append(Items& items, const TimeInterval& interval, const QList<int>& days)
{
    items.append({interval, days});
}

// The result follows the order of the items, not of the times. A day listed twice in one item
// still gives its interval once.
QList<TimeInterval> BusinessSchedule::intervalsForDay(const Items& items, int day)
{
    QList<TimeInterval> result;
    for (const BusinessScheduleItem& item : items) {
        if (item.days.contains(day)) {
            result.append(item.interval);
        }
    }
    return result;
}

QString BusinessSchedule::workingHoursText(const Items& items, const QDate& today)
{
    QString text;
    // The same date is passed for all seven weekdays, so each line is converted as of today, not
    // as of that weekday's own date.
    for (int day : weekDays()) {
        QList<TimeInterval> intervals = intervalsForDay(items, day);
        if (intervals.isEmpty()) {
            text += tr("CLOSED") + QLatin1Char('\n');
            continue;
        }
        // Items may be stored in any order; with 14:00 - 18:00 before 09:00 - 13:00, the morning
        // range is printed first. Ranges with equal starts keep their item order.
        std::stable_sort(intervals.begin(), intervals.end(),
                         [&today](const TimeInterval& a, const TimeInterval& b) {
                             return a.localFrom(today) < b.localFrom(today);
                         });
        for (const TimeInterval& interval : intervals) {
            text += interval.localFrom(today).toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") +
                    interval.localTo(today).toString(QStringLiteral("hh:mm"));
            // A range from 22:00 to 02:00 prints as "22:00 - 02:00 (+1)", since the hours alone
            // would not tell that it ends a day later.
            if (interval.endsNextDay(today)) {
                text += QStringLiteral(" (+1)");
            }
            text += QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace cvd::base
