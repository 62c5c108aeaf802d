#pragma once

namespace cvd::base::meetings {

class ScheduledMeeting;
struct ScheduledMeetingParticipant;

// Hears of the participant list of one meeting for as long as it lives.
class ScheduledMeetingSubscriber
{
public:
    explicit ScheduledMeetingSubscriber(ScheduledMeeting* meeting);
    virtual ~ScheduledMeetingSubscriber();

    ScheduledMeetingSubscriber(const ScheduledMeetingSubscriber&) = delete;
    ScheduledMeetingSubscriber& operator=(const ScheduledMeetingSubscriber&) = delete;

    ScheduledMeeting* meeting() const { return m_meeting; }

    virtual void onParticipantsLoaded() = 0;
    virtual void onParticipantAdded(const ScheduledMeetingParticipant& participant) = 0;
    virtual void onParticipantChanged(const ScheduledMeetingParticipant& participant) = 0;

private:
    friend class ScheduledMeeting;

    // Null once the meeting is gone.
    ScheduledMeeting* m_meeting;
};

} // namespace cvd::base::meetings
