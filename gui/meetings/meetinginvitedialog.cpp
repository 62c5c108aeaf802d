/*
 * Keeps the accept button and the title in step with the list's selection, and sends that
 * selection for the meeting's id on saving.
 */
#include "gui/meetings/meetinginvitedialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/scheduledmeeting.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "models/modelmeetingaddparticipants.h"

namespace cvd::gui {

// The meeting must not be null. Only its id is stored here, so saving does not touch the meeting
// object again.
MeetingInviteDialog::MeetingInviteDialog(base::meetings::ScheduledMeeting* meeting)
    : ContextDialog(meeting->context(), QStringLiteral("Add invitees"), tr("Save"), tr("Close"),
                    makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_meetingId(meeting->id())
    , m_model(new ModelMeetingAddParticipants(meeting->context(), meeting, this))
    , m_list(new UsersList(m_model, UsersList::ShowSearch | UsersList::Selectable, this, meeting->context()))
{
    m_list->setEmptyText(tr("No users found"));
    connect(m_list, &UsersList::selectionChanged, this, &MeetingInviteDialog::onSelectionChanged);
}

void MeetingInviteDialog::onSelectionChanged()
{
    const qsizetype count = m_list->selection().size();
    // Three chosen users give "Add invitees (3)"; with none the number is left out.
    setTitle(count > 0 ? tr("Add invitees (%0)").replace(QLatin1String("%0"), QString::number(count))
                       : tr("Add invitees"));
    // The button depends on the selection through validate(), so it has to be updated on every
    // change.
    updateAcceptButton();
}

bool MeetingInviteDialog::validate()
{
    return !m_list->selection().isEmpty();
}

bool MeetingInviteDialog::apply()
{
    base::Context* own = ContextMember::context();
    if (own != nullptr && !m_list->selection().isEmpty()) {
        // The request is sent without a callback and the dialog closes without waiting for an
        // answer.
        own->apiWrapper()->addParticipantToScheduledMeeting(m_meetingId, m_list->selection());
    }
    return true;
}

int MeetingInviteDialog::contentHeight() const
{
    // The height is asked for six rows, however many users the model holds.
    return m_list->heightForRows(6);
}

void MeetingInviteDialog::layoutContent()
{
    m_list->setGeometry(0, 0, contentWidth(), height());
}

} // namespace cvd::gui
