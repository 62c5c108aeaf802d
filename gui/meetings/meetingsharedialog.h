#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::base::meetings {
class ScheduledMeeting;
}

namespace cvd::gui {

class FlatButton;

// Offered once a meeting is scheduled: its invitation link to copy or mail, the meeting for the web
// calendar or the desktop's calendar. It closes when the meeting is cancelled or gets its chat.
class MeetingShareDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit MeetingShareDialog(base::meetings::ScheduledMeeting* meeting);

    FlatButton* copyButton() const { return m_copy; }
    FlatButton* emailButton() const { return m_email; }
    FlatButton* webCalendarButton() const { return m_webCalendar; }
    // Null without a mail program.
    FlatButton* calendarButton() const { return m_calendar; }

    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;
    void onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting) override;

private:
    base::meetings::ScheduledMeeting* meeting() const;
    QList<FlatButton*> buttons() const;

    quint64 m_meetingId;
    FlatButton* m_copy;
    FlatButton* m_email;
    FlatButton* m_webCalendar;
    FlatButton* m_calendar = nullptr;
};

} // namespace cvd::gui
