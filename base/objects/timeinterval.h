#pragma once

#include "tl/core/tlptr.h"

#include <QDate>
#include <QSharedPointer>
#include <QTime>

namespace tl {
class TL_timeInterval;
}

namespace cvd::base {

// A time range of one day; in schedules both ends are UTC times of day.
struct TimeInterval
{
    QTime from;
    QTime to;

    static TimeInterval fromTL(const tl::TL_timeInterval& interval);
    tl::Ptr<tl::TL_timeInterval> toTL() const;
    // With toUtc the times are local times of today, stored as their UTC times of day.
    static TimeInterval make(const QTime& from, const QTime& to, bool toUtc);
    static TimeInterval make(const QTime& from, const QTime& to, bool toUtc, const QDate& today);

    // The ends as UTC times on the given local date, in local time.
    QTime localFrom(const QDate& today = QDate::currentDate()) const;
    QTime localTo(const QDate& today = QDate::currentDate()) const;
    bool endsNextDay(const QDate& today = QDate::currentDate()) const;
    bool isValid() const { return from.isValid() && to.isValid(); }

    friend bool operator==(const TimeInterval& a, const TimeInterval& b)
    {
        return a.from == b.from && a.to == b.to;
    }
};

} // namespace cvd::base
