/*
 * Lists the participants of a call through two models: a source model filled from the call and a
 * proxy over it that the view shows. The selection drives the accept button through validate(),
 * and apply() turns the selected row into the participantSelected signal.
 */
#include "gui/calls/conferenceparticipantsdialog.h"

#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/calls/conferenceparticipantsdelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelconferenceparticipants.h"
#include "models/modelorderedconferenceparticipants.h"
#include "models/modelvideoactiveconferenceparticipants.h"

#include <QItemSelectionModel>

namespace cvd::gui {

ConferenceParticipantsDialog::ConferenceParticipantsDialog(base::ConferenceCall* call, const QString& title,
                                                           const QString& acceptText,
                                                           const QString& cancelText, bool excludeSelf,
                                                           bool videoOnly)
    : ContextDialog(call != nullptr ? call->model()->context() : nullptr, title, acceptText, cancelText,
                    guiStyle().dialogStyle(DialogKind::ConferenceParticipants))
    , m_participants(new ModelConferenceParticipants(this))
    , m_view(new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave))
    , m_delegate(new ConferenceParticipantsDelegate(this))
{
    setAccessibleName(title);
    m_participants->setExcludeSelf(excludeSelf);
    m_participants->setConferenceCall(call);
    // The proxy decides which rows appear and in what order; both kinds sit on the same source
    // model.
    if (videoOnly) {
        m_shown = new ModelVideoActiveConferenceParticipants(m_participants, this);
    } else {
        m_shown = new ModelOrderedConferenceParticipants(m_participants, this);
    }
    m_view->setModel(m_shown);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view creates its selection model in setModel(), so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Dialog::updateAcceptButton);
    // The first row is preselected, so the dialog can be accepted at once. An empty list stays
    // without a selection, and validate() then refuses.
    if (m_shown->rowCount() > 0) {
        m_view->setCurrentIndex(m_shown->index(0, 0));
    }
}

// Child objects are deleted in the order they were added, and the source model was created before
// the view.
ConferenceParticipantsDialog::~ConferenceParticipantsDialog()
{
    // The view lets go of the models before they go.
    m_view->setModel(nullptr);
}

bool ConferenceParticipantsDialog::validate()
{
    return m_view->selectionModel()->hasSelection();
}

bool ConferenceParticipantsDialog::apply()
{
    // Checked again here, as the selection may be gone by now; false is returned and nothing is
    // emitted.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return false;
    }
    // The index belongs to the proxy, which passes the role on to the source model, so no index
    // mapping is needed.
    auto* participant = static_cast<base::ConferenceCallParticipant*>(
        rows.first().data(ModelConferenceParticipants::ParticipantRole).value<void*>());
    if (participant == nullptr) {
        return false;
    }
    emit participantSelected(participant->id());
    return true;
}

// Merely asking emits canceled, so this must not be called as a plain query.
bool ConferenceParticipantsDialog::canClose()
{
    emit canceled();
    return true;
}

int ConferenceParticipantsDialog::contentHeight() const
{
    // Counts the source rows, so the height doesn't shrink with the video filter. Two rows are the
    // least: one participant gives 2 * 55 = 110 unscaled.
    return qMax(m_participants->rowCount(), 2) * px(ConferenceParticipantsDelegate::RowHeight);
}

int ConferenceParticipantsDialog::minimumContentHeight(int, int) const
{
    return contentHeight();
}

void ConferenceParticipantsDialog::layoutContent()
{
    m_view->setGeometry(rect());
}

} // namespace cvd::gui
