/*
 * Shows a meeting's invitees in a sorted list that grows the dialog as they arrive. Showing the
 * dialog starts the loading, and the rows come in through the model, whose signals trigger a new
 * layout. The dialog keeps the meeting's id and not the object, and uses it to filter updates and
 * to find the meeting again for inviting more people. It closes itself when the meeting is closed.
 */
#include "gui/meetings/meetingparticipantsdialog.h"

#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/scheduledmeeting.h"
#include "core/datetimeutils.h"
#include "gui/meetings/meetinginvitedialog.h"
#include "gui/meetings/meetingparticipantsdelegate.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelmeetingparticipantssorted.h"

#include <QDateTime>

namespace cvd::gui {

namespace {

// Must equal the row height MeetingParticipantsDelegate reports, or the dialog's height no longer
// fits its rows.
constexpr int RowHeight = 55;

Label* headerLabel(QWidget* parent, const QString& text)
{
    auto* label = new Label(parent, text, StyleFont(px(14), 0, 0));
    // The same colour is given twice, so the label looks alike in both of its states.
    label->setColors(guiStyle().color(ColorSlot::DarkGreyText), guiStyle().color(ColorSlot::DarkGreyText));
    label->adjustSize();
    return label;
}

} // namespace

// The meeting must not be null; its title and start are read once here, so the header does not
// follow later changes to them.
MeetingParticipantsDialog::MeetingParticipantsDialog(base::meetings::ScheduledMeeting* meeting)
    : ContextDialog(meeting->context(), meeting->title(), QString(), QString(),
                    makeDialogStyle(guiStyle(), 400, 0, 30, 30))
    , m_meetingId(quint64(meeting->id()))
    , m_model(new ModelMeetingParticipantsSorted(meeting->context(), meeting, this))
    , m_date(headerLabel(this, formatDateTime(QDateTime::fromSecsSinceEpoch(meeting->startAt()),
                                              QStringLiteral("dddd, MMMM d, hh:mm"))))
    , m_invite(new IconButton(this, *guiStyle().icon(IconSlot::ActionsButton), px(26),
                              StyleColor(Qt::transparent)))
    , m_invitees(headerLabel(this, tr("Invitees")))
    , m_status(headerLabel(this, tr("Status")))
    , m_list(new ListView(this))
    , m_delegate(new MeetingParticipantsDelegate(this))
{
    m_invite->setAccessibleName(tr("Add invitees"));
    m_list->setAccessibleName(tr("Invitees"));
    // A Qt view owns neither its delegate nor its model, so both are children of the dialog.
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);
    // An empty model has no row 0 to make current.
    if (m_model->rowCount() > 0) {
        m_list->setCurrentIndex(m_model->index(0, 0));
    }
    // contentHeight() depends on the number of rows, so a reset or new rows call for a new layout.
    connect(m_model, &QAbstractItemModel::modelReset, this, &Dialog::relayout);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Dialog::relayout);
    connect(m_invite, &AbstractButton::clicked, this, &MeetingParticipantsDialog::openInvite);
}

void MeetingParticipantsDialog::onShown()
{
    if (base::Context* own = ContextMember::context()) {
        // Loading waits until the dialog is shown; until the answer comes, the list shows what the
        // model already has.
        own->callsController()->loadParticipants(qint64(m_meetingId));
    }
}

int MeetingParticipantsDialog::contentHeight() const
{
    // Two rows are counted at the least, so a short list does not collapse. With a 26 px button,
    // an 18 px date and three invitees: 26 + 18 + 32 + 165 = 241.
    return m_invite->height() + m_date->height() + 2 * px(16) + qMax(m_model->rowCount(), 2) * px(RowHeight);
}

void MeetingParticipantsDialog::layoutContent()
{
    const int width = contentWidth();
    m_date->move((width - m_date->width()) / 2, 0);
    m_invite->move(px(12), m_date->geometry().bottom() + 1 + px(16));
    m_invite->resize(m_invite->width(), px(26));
    // Centres the captions on the button's height; both captions use this one position.
    const int labelsY = m_invite->y() + (m_invite->height() - m_invitees->height()) / 2;
    m_invitees->move(m_invite->geometry().right() + 1 + px(12), labelsY);
    m_status->move(width - px(42) - m_status->width(), labelsY);
    // Date, gap, button and gap add up to 18 + 16 + 26 + 16 = 76 in the example above, leaving 165
    // of the 241 for three rows. A change to the gaps here belongs in contentHeight() too.
    const int listTop = m_invite->geometry().bottom() + 1 + px(16);
    // A dialog lower than its header gives the list no height instead of a negative one.
    m_list->setGeometry(0, listTop, width, qMax(0, height() - listTop));
}

void MeetingParticipantsDialog::onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting)
{
    // Updates of other meetings arrive here as well, so the id is compared first.
    if (meeting != nullptr && quint64(meeting->id()) == m_meetingId && meeting->isClosed()) {
        finish();
    }
}

void MeetingParticipantsDialog::openInvite()
{
    base::Context* own = ContextMember::context();
    base::meetings::ScheduledMeeting* meeting =
        own != nullptr ? own->model()->scheduledMeeting(m_meetingId) : nullptr;
    // The meeting may have left the model while this dialog was open; the click then does nothing.
    if (meeting != nullptr) {
        UiFacade::instance()->showDialog(new MeetingInviteDialog(meeting), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    }
}

} // namespace cvd::gui
