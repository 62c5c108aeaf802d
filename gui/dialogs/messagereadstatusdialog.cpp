/*
 * Fetches the readers of one message and lists them by name. The constructor copies the peer id
 * and message id and does not keep the message pointer, so the message may go while the dialog is
 * open. Showing the dialog marks it busy and sends the request; the answer fills the source model,
 * a proxy sorts it for the view, and both success and failure end the busy state.
 */
#include "gui/dialogs/messagereadstatusdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvuser.h"
#include "gui/delegates/readbydelegate.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelmessagereadstatus.h"

#include <QSortFilterProxyModel>

namespace cvd::gui {

namespace {

constexpr int ShownRows = 6;
constexpr int RowHeight = 55;

// Follows message, history and peer to the context and returns null at the first missing link. It
// runs while the base class is being initialized, so the message has not been checked before.
base::Context* contextOf(const base::HistoryMessage* message)
{
    const base::History* history = message != nullptr ? message->history() : nullptr;
    return history != nullptr && history->peer() != nullptr ? history->peer()->context() : nullptr;
}

} // namespace

MessageReadStatusDialog::MessageReadStatusDialog(base::HistoryMessage* message)
    : ContextDialog(contextOf(message), tr("Seen by"), QString(), QString(),
                    guiStyle().dialogStyle(DialogKind::ReadStatus))
    , m_peer(message != nullptr && message->history() != nullptr ? message->history()->peerId()
                                                                 : base::PeerId())
    , m_messageId(message != nullptr ? message->id() : 0)
    , m_model(new ModelMessageReadStatus(context()))
    , m_sorted(new QSortFilterProxyModel(this))
    , m_delegate(new ReadByDelegate(this))
{
    setAccessibleName(tr("Seen by"));
    // The model was created without a parent; from here on the dialog owns it.
    m_model->setParent(this);
    m_sorted->setSourceModel(m_model);
    // The model is still empty at this point; dynamic sorting puts the readers in order when they
    // arrive.
    m_sorted->setDynamicSortFilter(true);
    m_sorted->setFilterCaseSensitivity(Qt::CaseSensitive);
    m_sorted->setSortRole(ModelMessageReadStatus::NameRole);
    m_sorted->sort(0, Qt::AscendingOrder);
    // A reader leads to a profile only where the program shows profiles.
    const bool profiles = MainScreen::hasViewFactory(ViewId::Profile);
    m_view = new ListView(this, (profiles ? quint32(ListView::HandCursor) : 0u) | ListView::FadeBarOnLeave);
    m_view->setAccessibleName(tr("Seen by"));
    m_view->setModel(m_sorted);
    m_view->setItemDelegate(m_delegate);
    m_view->setEmptyText(tr("Loading..."));
    if (profiles) {
        connect(m_view, &ListView::clicked, this, &MessageReadStatusDialog::onClicked);
    }
}

MessageReadStatusDialog::~MessageReadStatusDialog()
{
    // The callbacks capture this, so the request is cancelled before the members they use are
    // destroyed.
    m_request.cancel();
    // The view lets go of the models before they go.
    m_view->setModel(nullptr);
}

void MessageReadStatusDialog::onShown()
{
    base::Context* ctx = context();
    base::CVPeerData* peer = ctx != nullptr ? ctx->model()->peer(m_peer) : nullptr;
    // With the context or the chat gone nothing can be asked, and the failure text replaces the
    // loading one.
    if (peer == nullptr) {
        onFailed();
        return;
    }
    setBusy(true);
    m_request = ctx->apiWrapper()->getMessageReadStatus(
        peer, m_messageId, [this](const QList<qint64>& readers) { onReaders(readers); },
        [this](const Error&) { onFailed(); });
}

void MessageReadStatusDialog::onReaders(const QList<qint64>& readers)
{
    QList<ReadStatusEntry> entries;
    for (const qint64 id : readers) {
        // A reader the context does not know is kept with a null user, which is why onClicked()
        // tests for null.
        entries.append({id, context() != nullptr ? context()->model()->user(id) : nullptr});
    }
    m_model->setEntries(entries);
    m_view->setEmptyText(tr("Nobody read yet"));
    setBusy(false);
}

void MessageReadStatusDialog::onFailed()
{
    m_view->setEmptyText(tr("Failed to get read status"));
    setBusy(false);
}

void MessageReadStatusDialog::onClicked(const QModelIndex& index)
{
    // The index belongs to the proxy, which passes data() on to the matching source row, so it
    // needs no mapping.
    auto* reader = static_cast<base::CVUser*>(index.data(ModelMessageReadStatus::UserRole).value<void*>());
    if (reader == nullptr) {
        return;
    }
    UiFacade::instance()->showPeerInfo(reader, false);
    finish();
}

int MessageReadStatusDialog::contentHeight() const
{
    // The height does not depend on the number of readers: 6 * 55 = 330 at scale 1, before and
    // after the answer.
    return ShownRows * px(RowHeight);
}

void MessageReadStatusDialog::layoutContent()
{
    m_view->setGeometry(rect());
}

} // namespace cvd::gui
