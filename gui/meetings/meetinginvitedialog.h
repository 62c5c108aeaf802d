#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class ModelMeetingAddParticipants;
}

namespace cvd::base::meetings {
class ScheduledMeeting;
}

namespace cvd::gui {

class UsersList;

// The meeting's organizer picks users to invite; "Save" sends them and closes at once, the
// participants' lists follow the meeting's own updates.
class MeetingInviteDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit MeetingInviteDialog(base::meetings::ScheduledMeeting* meeting);

    UsersList* list() const { return m_list; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void onSelectionChanged();

    qint64 m_meetingId;
    ModelMeetingAddParticipants* m_model;
    UsersList* m_list;
};

} // namespace cvd::gui
