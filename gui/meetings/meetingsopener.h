#pragma once

#include "gui/screens/abstractmeetingsopener.h"

namespace cvd::gui {

class UiFacade;

// Opens the waiting room, the meetings page on its tabs and the meeting dialogs.
class MeetingsOpener : public AbstractMeetingsOpener
{
public:
    explicit MeetingsOpener(UiFacade* facade)
        : m_facade(facade)
    {}

    void showWaitingRoomForMeeting(base::meetings::ScheduledMeeting* meeting) override;
    void showMeeting(base::meetings::ScheduledMeeting* meeting) override;
    void showWaitingRoomForLink(const base::InvitationInfo& invitation) override;
    void showMeetingRequests() override;
    void showScheduledMeeting(base::meetings::ScheduledMeeting* meeting) override;
    void showScheduledCall(base::meetings::ScheduledCall* call) override;
    void showStartQuickMeeting() override;
    void showCreateScheduledMeeting() override;
    void showMeetingShare(base::meetings::ScheduledMeeting* meeting) override;
    void showQuickCallInfo(qint64 chatId, const QString& inviteToken) override;

private:
    // The account may use meetings and there is a main window.
    bool meetingsAvailable() const;
    void openMeetingsPage(int tab);

    UiFacade* m_facade;
};

} // namespace cvd::gui
