#pragma once

#include "base/objects/timeinterval.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace tl::business {
class TL_businessSchedule;
class TLBusinessScheduleItem;
} // namespace tl::business

namespace cvd::base {

// One opening range and the Qt day numbers (1 Monday .. 7 Sunday) it repeats on.
struct BusinessScheduleItem
{
    TimeInterval interval;
    QList<int> days;
};

// Working hours as a list of schedule items, with their schema form and their text.
class BusinessSchedule
{
    Q_DECLARE_TR_FUNCTIONS(BusinessSchedule)

public:
    using Items = QList<BusinessScheduleItem>;

    static Items fromTL(const tl::business::TL_businessSchedule& schedule);
    static QList<tl::Ptr<tl::business::TLBusinessScheduleItem>> toTL(const Items& items);
    static void append(Items& items, const TimeInterval& interval, const QList<int>& days);
    static QList<TimeInterval> intervalsForDay(const Items& items, int day);
    // One line per range in local time, "CLOSED" for a day without one, days in the locale's order.
    static QString workingHoursText(const Items& items, const QDate& today = QDate::currentDate());
};

} // namespace cvd::base
