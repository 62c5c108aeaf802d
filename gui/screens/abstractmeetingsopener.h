#pragma once

#include <QString>
#include <QtGlobal>

namespace cvd::base {
class InvitationInfo;
namespace meetings {
class ScheduledCall;
class ScheduledMeeting;
} // namespace meetings
} // namespace cvd::base

namespace cvd::gui {

// The meetings' waiting room, page and dialogs as UiFacade opens them; the meetings room installs
// its opener with UiFacade::setMeetingsOpener.
class AbstractMeetingsOpener
{
public:
    virtual ~AbstractMeetingsOpener() = default;

    virtual void showWaitingRoomForMeeting(base::meetings::ScheduledMeeting* meeting) = 0;
    virtual void showMeeting(base::meetings::ScheduledMeeting* meeting) = 0;
    virtual void showWaitingRoomForLink(const base::InvitationInfo& invitation) = 0;
    virtual void showMeetingRequests() = 0;
    virtual void showScheduledMeeting(base::meetings::ScheduledMeeting* meeting) = 0;
    virtual void showScheduledCall(base::meetings::ScheduledCall* call) = 0;
    virtual void showStartQuickMeeting() = 0;
    virtual void showCreateScheduledMeeting() = 0;
    virtual void showMeetingShare(base::meetings::ScheduledMeeting* meeting) = 0;
    virtual void showQuickCallInfo(qint64 chatId, const QString& inviteToken) = 0;
};

} // namespace cvd::gui
