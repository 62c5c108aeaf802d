#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class ModelMeetingParticipantsSorted;
}

namespace cvd::base::meetings {
class ScheduledMeeting;
}

namespace cvd::gui {

class IconButton;
class Label;
class ListView;
class MeetingParticipantsDelegate;

// Who is invited to a scheduled meeting and how each answered, loaded from the server once shown;
// its button invites more.
class MeetingParticipantsDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit MeetingParticipantsDialog(base::meetings::ScheduledMeeting* meeting);

    ListView* list() const { return m_list; }
    IconButton* inviteButton() const { return m_invite; }
    Label* dateLabel() const { return m_date; }

    void onShown() override;
    int contentHeight() const override;
    void layoutContent() override;
    // A cancelled meeting leaves nobody to list: the dialog closes.
    void onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting) override;

private:
    void openInvite();

    quint64 m_meetingId;
    ModelMeetingParticipantsSorted* m_model;
    Label* m_date;
    IconButton* m_invite;
    Label* m_invitees;
    Label* m_status;
    ListView* m_list;
    MeetingParticipantsDelegate* m_delegate;
};

} // namespace cvd::gui
