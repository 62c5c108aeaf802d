/*
 * Lists the account's sessions and ends them on request. Showing the dialog asks for the list; the
 * reply picks out the session that runs on the current key, which is painted by hand at the top,
 * and hands the list to the model that feeds the sorted view below. A click on a row's action or
 * on the button first opens a confirmation box, and a successful termination reloads the list
 * instead of editing it. The requests go through one wrapper, and a call made while one is pending
 * is dropped, not queued.
 */
#include "gui/dialogs/activesessionsdialog.h"

#include "core/applog.h"
#include "core/currentauthkey.h"
#include "core/globalconfig.h"
#include "gui/delegates/authsessiondelegate.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/sessionrowpainting.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "models/modelauthsessions.h"
#include "tl/core/error.h"

#include <QPainter>
#include <QSortFilterProxyModel>

namespace cvd::gui {

namespace {

constexpr int ListFlags = 10;

// Errors are told apart by their text, so both strings must match what Error::toString() gives.
// With other errors showTerminationError() only logs.
bool isProbationError(const Error& error)
{
    const QString name = error.toString();
    return name == QLatin1String("Error::BadRequestAuthkeyProbationPeriod") ||
           name == QLatin1String("Error::BadRequestPasswordProbationPeriod");
}

// Gives 0 while there is no key, the same value that terminateSession() refuses.
quint64 currentKeyId()
{
    const config::CurrentAuthKey& current = config::currentAuthKey();
    return current.key ? current.key->id() : 0;
}

} // namespace

// Members are initialized in the order the class declares them. The list must stay declared before
// the sorted model, the delegate and whatever else takes it as parent.
ActiveSessionsDialog::ActiveSessionsDialog()
    : Dialog(tr("Active Sessions"), QStringLiteral("dlg_active_sessions"), QString(), QString(),
             makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_model(nullptr)
    , m_list(new ListView(this, ListFlags))
    , m_sorted(new QSortFilterProxyModel(m_list))
    , m_delegate(new AuthSessionDelegate(m_list))
    , m_terminateAll(new TextButton(this, tr("Terminate all other sessions"), TextButton::Link,
                                    guiStyle().color(ColorSlot::DialogError),
                                    guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0)))
{
    // Made here and not in the initializer list: m_model is declared ahead of m_list, so its
    // parent would not exist yet there.
    m_model = new ModelAuthSessions(m_list);
    m_sorted->setSourceModel(m_model);
    // With dynamic sorting the one sort() call below is enough: rows that arrive with a later
    // reply are put in order by themselves.
    m_sorted->setDynamicSortFilter(true);
    m_sorted->setSortRole(ModelAuthSessions::AuthTimeRole);
    m_sorted->sort(0, Qt::DescendingOrder);
    m_list->setModel(m_sorted);
    m_list->setItemDelegate(m_delegate);
    m_list->setAccessibleName(tr("Other sessions"));
    // The list and the button stay hidden until a reply shows that there are rows for them, which
    // leaves only the painted text.
    m_list->hide();
    m_terminateAll->setCursor(Qt::PointingHandCursor);
    m_terminateAll->hide();
    connect(m_delegate, &AbstractActionDelegate::actionClicked, this,
            &ActiveSessionsDialog::askTerminateSession);
    connect(m_terminateAll, &AbstractButton::clicked, this, &ActiveSessionsDialog::onTerminateAllClicked);
}

ActiveSessionsDialog::~ActiveSessionsDialog() = default;

void ActiveSessionsDialog::onShown()
{
    loadSessions();
}

void ActiveSessionsDialog::loadSessions()
{
    // The reload after a termination comes through here too, so it runs only if the finished
    // request no longer counts as pending when its callback is called.
    if (m_api.hasPendingRequests()) {
        return;
    }
    m_list->setEmptyText(tr("Loading..."));
    m_api.getActiveSessions([this](const QList<base::AuthSession>& sessions) { onSessionsLoaded(sessions); },
                            [](const Error& error) {
                                log(nullptr, LogLevel::Error, 0, "TLPGetActiveSessions", error.toString());
                            });
}

void ActiveSessionsDialog::onSessionsLoaded(const QList<base::AuthSession>& sessions)
{
    // Reset first, so that a reply without this key does not leave the session of an earlier reply
    // on top.
    m_current.reset();
    const quint64 current = currentKeyId();
    for (const base::AuthSession& session : sessions) {
        // The session carries its key id signed, the key has it unsigned. The cast keeps the bits,
        // so -1 compares as 18446744073709551615.
        if (quint64(session.authKeyId) == current) {
            m_current = session;
        }
    }
    // The model gets the full list, the current session included. Its own row count, not the size
    // of the list, decides whether the view and the button show.
    m_model->setSessions(sessions);
    m_list->setEmptyText(tr("No other sessions"));
    const bool others = m_model->rowCount() > 0;
    m_list->setVisible(others);
    m_terminateAll->setVisible(others);
    layoutContent();
    update();
}

void ActiveSessionsDialog::askTerminateSession(const QModelIndex& index)
{
    // The id is read now and captured by value, because a reload may replace the rows before the
    // user confirms. An invalid index yields 0, which terminateSession() ignores.
    const quint64 authKeyId = index.data(ModelAuthSessions::AuthKeyIdRole).toULongLong();
    auto* box = new MessageBox(tr("Do you want to terminate this session?"), MessageBox::YesNo, false);
    connect(box, &MessageBox::confirmed, this, [this, authKeyId] { terminateSession(authKeyId); });
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

void ActiveSessionsDialog::terminateSession(quint64 authKeyId)
{
    if (m_api.hasPendingRequests() || authKeyId == 0) {
        return;
    }
    // The cast back to signed undoes the one made when the ids were compared, so the server gets
    // the same bits it sent.
    m_api.terminateSession(
        qint64(authKeyId), [this] { loadSessions(); },
        [this](const Error& error) {
            showTerminationError(
                "TLPTerminateSession", error,
                tr("Unable to terminate session, because you just logged in. Please repeat later."),
                QStringLiteral("dlg_unable_terminate_session"));
        });
}

void ActiveSessionsDialog::onTerminateAllClicked()
{
    auto* box = new MessageBox(tr("Are you sure you want to terminate all other sessions?"),
                               MessageBox::YesNo, false);
    connect(box, &MessageBox::confirmed, this, &ActiveSessionsDialog::terminateAll);
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

void ActiveSessionsDialog::terminateAll()
{
    if (m_api.hasPendingRequests()) {
        return;
    }
    // Inactive while the request runs. Both callbacks must turn it on again, or a failed attempt
    // would leave the button dead.
    m_terminateAll->setActive(false);
    m_api.resetAuthorizations(
        [this] {
            m_terminateAll->setActive(true);
            loadSessions();
        },
        [this](const Error& error) {
            m_terminateAll->setActive(true);
            showTerminationError("TLPResetAuthorizations", error,
                                 tr("Unable to terminate all sessions, because you just logged in. "
                                    "Please repeat later."),
                                 QStringLiteral("dlg_unable_terminate_all_session"));
        });
}

// Shared by both terminations: the log gets each error, the user a message only when the login is
// too recent.
void ActiveSessionsDialog::showTerminationError(const char* request, const Error& error, const QString& text,
                                                const QString& dialogId)
{
    log(nullptr, LogLevel::Error, 0, request, error.toString());
    if (isProbationError(error)) {
        UiFacade::instance()->showMessage(text, dialogId);
    }
}

int ActiveSessionsDialog::contentHeight() const
{
    // Room for five rows, the button and a gap on each side of it. One row is the current session;
    // layoutContent() leaves the other four to the list, 4 * 65 = 260 unscaled, when the dialog
    // has exactly this height.
    return m_terminateAll->sizeHint().height() + 2 * px(16) + 5 * px(RowHeight);
}

void ActiveSessionsDialog::layoutContent()
{
    m_terminateAll->adjustSize();
    m_terminateAll->move(0, px(16) + px(RowHeight));
    // QRect::bottom() is the last row inside the rectangle, hence the 1. Unscaled, a button 20
    // high at 81 has its bottom at 100, and the list starts at 117.
    const int top = m_terminateAll->geometry().bottom() + 1 + px(16);
    // The lower bound keeps the height from going negative when the dialog is shorter than its
    // parts.
    m_list->setGeometry(0, top, contentWidth(),
                        qMax(0, height() - 2 * px(16) - px(RowHeight) - m_terminateAll->height()));
}

void ActiveSessionsDialog::paintContent(QPainter& painter)
{
    if (m_current) {
        // Unscaled, the row of 65 loses 5 at the top and bottom and is painted 55 high, 8 short of
        // the right edge.
        const QRect row = QRect(0, 0, width(), px(RowHeight)).adjusted(0, px(5), -px(8), -px(5));
        const QString location = m_current->authLocation;
        const QString app = m_current->appTitle;
        const QString device = m_current->deviceTitle;
        paintAuthSessionRow(painter, row, app.isEmpty() ? tr("unknown app") : app,
                            device.isEmpty() ? tr("unknown device") : device, tr("current session"),
                            location.isEmpty() ? tr("unknown location") : location, true);
        return;
    }
    const StyleFont font(px(14), 0, 0);
    painter.setFont(font->font);
    painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
    painter.drawText(QRect(0, 0, width(), font->height), Qt::AlignLeft | Qt::AlignTop, tr("Loading..."));
}

} // namespace cvd::gui
