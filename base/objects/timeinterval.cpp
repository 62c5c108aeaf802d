#include "base/objects/timeinterval.h"

#include "tl/generated/tl.h"

#include <QDateTime>
#include <QTimeZone>

namespace cvd::base {

namespace {

QTime timeOf(const tl::Ptr<tl::TLTime>& time)
{
    if (const auto* t = time ? time->asTime() : nullptr) {
        return QTime(t->hours.value, t->minutes.value, t->seconds.value);
    }
    return {};
}

tl::Ptr<tl::TL_time> timeToTL(const QTime& time)
{
    auto result = tl::Ptr<tl::TL_time>::create();
    result->hours = time.hour();
    result->minutes = time.minute();
    result->seconds = time.second();
    return result;
}

QDateTime localOfUtc(const QTime& time, const QDate& today)
{
    return QDateTime(today, time, QTimeZone::utc()).toLocalTime();
}

} // namespace

TimeInterval TimeInterval::fromTL(const tl::TL_timeInterval& interval)
{
    return {timeOf(interval.from), timeOf(interval.to)};
}

tl::Ptr<tl::TL_timeInterval> TimeInterval::toTL() const
{
    auto interval = tl::Ptr<tl::TL_timeInterval>::create();
    interval->from = timeToTL(from);
    interval->to = timeToTL(to);
    return interval;
}

TimeInterval TimeInterval::make(const QTime& from, const QTime& to, bool toUtc)
{
    return make(from, to, toUtc, QDate::currentDate());
}

TimeInterval TimeInterval::make(const QTime& from, const QTime& to, bool toUtc, const QDate& today)
{
    if (!toUtc) {
        return {from, to};
    }
    return {QDateTime(today, from).toUTC().time(), QDateTime(today, to).toUTC().time()};
}

QTime TimeInterval::localFrom(const QDate& today) const
{
    return localOfUtc(from, today).time();
}

QTime TimeInterval::localTo(const QDate& today) const
{
    return localOfUtc(to, today).time();
}

bool TimeInterval::endsNextDay(const QDate& today) const
{
    return localOfUtc(to, today).date() > today;
}

} // namespace cvd::base
