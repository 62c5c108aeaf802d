// Scheduled meetings, scheduled calls, recent calls and the calendar range of the registry.

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/recentcall.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "tl/generated/calendar.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"

#include <QDateTime>

#include <algorithm>

namespace cvd::base {

using meetings::ScheduledCall;
using meetings::ScheduledMeeting;

namespace {

// The calendar's marks of a day: 0 an unanswered invitation, 1 a meeting with a chat, 2 the rest.
int markerOf(ScheduledCall* call)
{
    // A call gives 0 or 2; mark 1 is left to meetings.
    return call->isPendingRequest() ? 0 : 2;
}

int markerOf(ScheduledMeeting* meeting)
{
    switch (meeting->status()) {
    case ScheduledMeeting::PendingRequest:
        return 0;
    case ScheduledMeeting::WithChat:
        return 1;
    default:
        return 2;
    }
}

bool fallsOn(qint64 seconds, const QDate& day)
{
    // The date is taken in the local time zone, so the same second can fall on different days on
    // two machines: 82800 is 23:00 in UTC but 01:00 of the next day at UTC+2.
    return QDateTime::fromSecsSinceEpoch(seconds).date() == day;
}

} // namespace

// Returns the meeting filed under the id, or makes and files a new one, so the result is not null
// and mergeScheduledMeetings() can use it unchecked. A known meeting comes back as it stands; the
// new object and request are then ignored.
ScheduledMeeting*
ContextModel::addScheduledMeeting(const tl::calls::scheduled::meeting::TLScheduledMeeting& object,
                                  bool request)
{
    const quint64 id = quint64(object.id.value);
    if (ScheduledMeeting* known = m_scheduledMeetings.value(id)) {
        return known;
    }
    auto* meeting = new ScheduledMeeting(this, object, request);
    m_scheduledMeetings.insert(id, meeting);
    // Sent after the insert, so a listener that asks the registry finds the meeting.
    m_context->notifyScheduledMeetingAdded(meeting);
    if (request) {
        m_context->notifyScheduledMeetingsChanged();
    }
    return meeting;
}

void ContextModel::mergeScheduledMeetings(
    const QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting>>& meetings, int list)
{
    for (const auto& object : meetings) {
        if (object.isNull()) {
            continue;
        }
        // List 0 holds the requests. For a known id the start is the stored one, not the one in
        // object. With both bounds at 500, a start of 300 moves the earliest to 300 and leaves the
        // latest at 500.
        const qint64 start = addScheduledMeeting(*object, list == 0)->startAt();
        m_meetingsEarliestStart[list] = std::min(m_meetingsEarliestStart[list], start);
        m_meetingsLatestStart[list] = std::max(m_meetingsLatestStart[list], start);
    }
}

QList<ScheduledMeeting*> ContextModel::scheduledMeetings() const
{
    return m_scheduledMeetings.values();
}

// meetingClass is compared with status(), so it takes ScheduledMeeting's status values; closed
// meetings are not counted.
int ContextModel::scheduledMeetingsCount(int meetingClass) const
{
    return int(
        std::count_if(m_scheduledMeetings.cbegin(), m_scheduledMeetings.cend(),
                      [meetingClass](auto* m) { return !m->isClosed() && m->status() == meetingClass; }));
}

// Works like addScheduledMeeting() with the flag reversed: true here means the call is not a
// request.
ScheduledCall* ContextModel::addScheduledCall(const tl::calls::scheduled::TLScheduledCall& object,
                                              bool notRequest)
{
    const PeerId peer = PeerId::fromTLPeer(object.peer);
    // The peer's kind and id are part of the key, so the same call id under two peers files two
    // calls.
    const ScheduledCallKey key{peer.kind, peer.id, quint64(object.id.value)};
    if (ScheduledCall* known = m_scheduledCalls.value(key)) {
        return known;
    }
    auto* call = new ScheduledCall(this, object, !notRequest);
    m_scheduledCalls.insert(key, call);
    m_context->notifyScheduledCallAdded(call);
    if (call->isPendingRequest()) {
        m_context->notifyScheduledCallsChanged();
    }
    return call;
}

void ContextModel::mergeScheduledCalls(const QList<tl::Ptr<tl::calls::scheduled::TLScheduledCall>>& calls,
                                       int list)
{
    for (const auto& object : calls) {
        if (object.isNull()) {
            continue;
        }
        const qint64 start = addScheduledCall(*object, list != 0)->startAt();
        m_scheduledCallsLatestStart[list] = std::max(m_scheduledCallsLatestStart[list], start);
    }
}

QList<ScheduledCall*> ContextModel::scheduledCalls() const
{
    return m_scheduledCalls.values();
}

// A value of 0 counts the pending requests and 1 the other open calls; another value gives 0.
int ContextModel::scheduledCallsCount(int value) const
{
    return int(std::count_if(m_scheduledCalls.cbegin(), m_scheduledCalls.cend(), [value](auto* call) {
        return !call->isClosed() && (call->isPendingRequest() ? 0 : 1) == value;
    }));
}

// Events go through the same add methods as the lists, so one that is already filed is not
// duplicated. Null events and events without a payload are skipped.
void ContextModel::addCalendarEvents(const QList<tl::Ptr<tl::calendar::TLCalendarEvent>>& events,
                                     const TimeRange& range)
{
    for (const auto& event : events) {
        if (const auto* meeting = event ? event->asCalendarEventScheduledMeeting() : nullptr) {
            if (meeting->scheduledMeeting) {
                addScheduledMeeting(*meeting->scheduledMeeting, meeting->isRequest);
            }
        } else if (const auto* call = event ? event->asCalendarEventScheduledCall() : nullptr) {
            if (call->scheduledCall) {
                addScheduledCall(*call->scheduledCall, !call->isRequest);
            }
        }
    }
    // A range of 0 to 0 stands for none yet, so the first one is taken whole, even when events is
    // empty.
    if (m_calendarRange.from == 0 && m_calendarRange.to == 0) {
        m_calendarRange = range;
    } else if (range.from < m_calendarRange.from) {
        m_calendarRange.from = range.from;
    } else if (range.to > m_calendarRange.to) {
        m_calendarRange.to = range.to;
    }
}

// Calls come first, then meetings, with one mark per open event and no merging: two pending calls
// and a meeting with a chat give 0, 0, 1.
QList<int> ContextModel::dayMarkers(const QDate& day) const
{
    QList<int> markers;
    for (ScheduledCall* call : m_scheduledCalls) {
        if (!call->isClosed() && fallsOn(call->startAt(), day)) {
            markers.append(markerOf(call));
        }
    }
    for (ScheduledMeeting* meeting : m_scheduledMeetings) {
        if (!meeting->isClosed() && fallsOn(meeting->startAt(), day)) {
            markers.append(markerOf(meeting));
        }
    }
    return markers;
}

RecentCall* ContextModel::addRecentCall(const tl::calls::recent::TLRecentCall& object)
{
    const quint64 id = quint64(object.callId.value);
    if (RecentCall* known = m_recentCalls.value(id)) {
        return known;
    }
    auto* call = new RecentCall(this, object);
    m_recentCalls.insert(id, call);
    m_context->notifyRecentCallAdded(call);
    // A known call returned early above and was counted when it was added. With 40 stored, id 35
    // lowers the value to 35 and id 50 changes nothing.
    m_lowestRecentCallId = std::min(m_lowestRecentCallId, id);
    return call;
}

QList<RecentCall*> ContextModel::recentCalls() const
{
    return m_recentCalls.values();
}

} // namespace cvd::base
