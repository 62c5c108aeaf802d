/*
 * Answers calendar requests with the events whose start lies in the asked period. Added events and
 * those the source gives for the call are put together for each request, then filtered by start. A
 * pending fault is used up before any of this and becomes the whole answer.
 */
#include "devserver/meetings/calendarstore.h"

#include "devserver/readrequest.h"
#include "tl/generated/calendar.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

namespace {

// An unset time counts as 0, for events and for both ends of a period.
qint64 seconds(const tl::Ptr<tl::TLRealDateTime>& time)
{
    return time ? time->timestamp.value : 0;
}

// An event of another kind, or one without its meeting or call, starts at 0 and so shows up only
// in periods that contain 0.
qint64 startOf(tl::calendar::TLCalendarEvent& event)
{
    if (const auto* meeting = event.asCalendarEventScheduledMeeting(); meeting && meeting->scheduledMeeting) {
        return seconds(meeting->scheduledMeeting->startAt);
    }
    if (const auto* call = event.asCalendarEventScheduledCall(); call && call->scheduledCall) {
        return seconds(call->scheduledCall->startAt);
    }
    return 0;
}

} // namespace

CalendarStore::CalendarStore(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::calendar::TLPGetCalendar::TypeId,
                         [this](const DevServer::Call& call) { return answer(call); });
}

void CalendarStore::add(const tl::Ptr<tl::calendar::TLCalendarEvent>& event)
{
    m_events.append(event);
}

void CalendarStore::fail(qint32 errorCode, int times)
{
    // The key is the same 0 that answer() takes from, so the whole store shares one countdown.
    m_faults.set(0, errorCode, times);
}

DevServer::Reply CalendarStore::answer(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calendar::TLPGetCalendar>(call);
    const qint64 start = seconds(request.start);
    const qint64 end = seconds(request.end);
    const QString period = QStringLiteral("%1 %2").arg(start).arg(end);
    if (DevServer::Reply failed = m_faults.take(0, period, m_periods);
        failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    auto response = tl::Ptr<tl::calendar::TL_getCalendarResponse>::create();
    // A copy, so the source's events serve this one answer and do not pile up in m_events.
    QList<tl::Ptr<tl::calendar::TLCalendarEvent>> events = m_events;
    if (m_source) {
        events.append(m_source(call));
    }
    for (const tl::Ptr<tl::calendar::TLCalendarEvent>& event : std::as_const(events)) {
        const qint64 at = startOf(*event);
        // Both ends belong to the period: for 100 to 200, starts of 100 and 200 are listed, 201 is
        // not. An event that began earlier and still runs is left out.
        if (at >= start && at <= end) {
            response->events.append(event);
        }
    }
    response->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    return DevServer::Reply::result(response);
}

} // namespace cvd::devserver
