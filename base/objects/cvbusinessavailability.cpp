/*
 * Translates between the server's availability types and one small value, and turns that value
 * into a label and a colour. Two TL families come in: the configured availability, which may be
 * "scheduled", and the current one, which may be "open" with a time range. Only the configured
 * form goes back out.
 */
#include "base/objects/cvbusinessavailability.h"

#include "base/objects/timeinterval.h"
#include "tl/generated/business.h"

#include <QLocale>

namespace cvd::base {

CVBusinessAvailability
CVBusinessAvailability::fromAvailability(const tl::Ptr<tl::business::TLBusinessAvailability>& a)
{
    if (a && a->asBusinessAvailabilityAvailable()) {
        return CVBusinessAvailability(Available);
    }
    if (a && a->asBusinessAvailabilityUnavailable()) {
        return CVBusinessAvailability(Unavailable);
    }
    if (a && a->asBusinessAvailabilityBusy()) {
        return CVBusinessAvailability(Busy);
    }
    if (a && a->asBusinessAvailabilityScheduled()) {
        return CVBusinessAvailability(BySchedule);
    }
    // Null and unknown constructors both end here as Undefined.
    return {};
}

CVBusinessAvailability
CVBusinessAvailability::fromCurrentAvailability(const tl::Ptr<tl::business::TLBusinessCurrentAvailability>& a)
{
    if (a && a->asBusinessCurrentAvailabilityAvailable()) {
        return CVBusinessAvailability(Available);
    }
    if (a && a->asBusinessCurrentAvailabilityUnavailable()) {
        return CVBusinessAvailability(Unavailable);
    }
    if (a && a->asBusinessCurrentAvailabilityBusy()) {
        return CVBusinessAvailability(Busy);
    }
    // Open is stored as Available plus a range, so kind() alone does not tell it from plain
    // available. A missing interval still gives Available, with the times of a default
    // TimeInterval.
    if (const auto* open = a ? a->asBusinessCurrentAvailabilityOpen() : nullptr) {
        const auto* interval = open->interval ? open->interval->asTimeInterval() : nullptr;
        const TimeInterval times = interval ? TimeInterval::fromTL(*interval) : TimeInterval();
        return CVBusinessAvailability(Available, times.from, times.to);
    }
    return {};
}

tl::Ptr<tl::business::TLBusinessAvailability> CVBusinessAvailability::toTL() const
{
    using namespace tl::business;
    switch (m_kind) {
    case Available:
        return tl::Ptr<TL_businessAvailabilityAvailable>::create();
    case Unavailable:
        return tl::Ptr<TL_businessAvailabilityUnavailable>::create();
    case Busy:
        return tl::Ptr<TL_businessAvailabilityBusy>::create();
    // BySchedule comes here, and so does Undefined. The time range is not part of this type and is
    // not written.
    default:
        return tl::Ptr<TL_businessAvailabilityScheduled>::create();
    }
}

QString CVBusinessAvailability::text() const
{
    switch (m_kind) {
    case Available:
        // Both ends must be valid; with one missing, the label falls back to the plain "Available"
        // below.
        if (m_from.isValid() && m_to.isValid()) {
            // The members hold UTC, so the interval supplies the local times for display.
            const TimeInterval interval{m_from, m_to};
            const QLocale locale = QLocale::system();
            // One arg() call with two texts fills both places in a single pass, so the first text
            // is not searched for place markers.
            return tr("Open Now  %0 - %1")
                .arg(locale.toString(interval.localFrom(), QLocale::ShortFormat),
                     locale.toString(interval.localTo(), QLocale::ShortFormat));
        }
        return tr("Available");
    case Unavailable:
        return tr("Unavailable");
    case Busy:
        return tr("Busy");
    case BySchedule:
        return tr("By schedule");
    default:
        return tr("Undefined");
    }
}

QColor CVBusinessAvailability::color() const
{
    switch (m_kind) {
    case Available:
        return QColor(44, 206, 120);
    case Unavailable:
        return QColor(233, 106, 66);
    case Busy:
        return QColor(248, 164, 38);
    // BySchedule and Undefined share this colour; only text() tells them apart.
    default:
        return QColor(46, 125, 106);
    }
}

} // namespace cvd::base
