/*
 * Ties a subscriber to one meeting: construction joins it, destruction leaves it, and a null
 * meeting is skipped at either point.
 */
#include "base/objects/scheduledmeetingsubscriber.h"

#include "base/objects/scheduledmeeting.h"

namespace cvd::base::meetings {

ScheduledMeetingSubscriber::ScheduledMeetingSubscriber(ScheduledMeeting* meeting)
    : m_meeting(meeting)
{
    if (m_meeting) {
        m_meeting->subscribe(this);
    }
}

ScheduledMeetingSubscriber::~ScheduledMeetingSubscriber()
{
    if (m_meeting) {
        m_meeting->unsubscribe(this);
    }
}

} // namespace cvd::base::meetings
