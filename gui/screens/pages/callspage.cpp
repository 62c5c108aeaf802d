/*
 * Shows upcoming calls, recent calls and call requests in one list view by exchanging its model or
 * the model's mode when the tab changes. The delegate reports a row's main action and its menu
 * button as model indexes, which scheduledCallOf() turns into calls of the context's model.
 * Accepting, declining and cancelling then go to the calls controller. Cancelling first asks in a
 * message box, and the call is looked up again once the user confirms.
 */
#include "gui/screens/pages/callspage.h"

#include "base/calls/callscontroller.h"
#include "base/calls/scheduledcalltype.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/scheduledcallkey.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerid.h"
#include "base/objects/scheduledcall.h"
#include "core/inlinecommands.h"
#include "gui/calls/dialogs/contactspickerdialog.h"
#include "gui/delegates/scheduledcalldelegate.h"
#include "gui/meetings/createscheduledcalldialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/modelrecentcallsproxy.h"
#include "models/modelscheduledcalls.h"
#include "models/modelscheduledcallsproxy.h"

#include <QCursor>

namespace cvd::gui {

namespace {

const QColor CancelColor(252, 82, 29);

} // namespace

// setTab() comes last, because it gives the list its first model and needs both the tabs and the
// list. The delegate is made without a parent and belongs to the unique_ptr, as setItemDelegate()
// takes no ownership.
PageCalls::PageCalls(MainScreen* screen)
    : MainScreenPageWithSearch(screen)
    , m_scheduledCalls(new ModelScheduledCallsProxy(context(), this))
    , m_recentCalls(new ModelRecentCallsProxy(context(), this))
    , m_delegate(std::make_unique<ScheduledCallDelegate>(nullptr))
    , m_tabs(new SegmentedButton(this, {tr("Upcoming"), tr("Previous"), tr("Invitations")},
                                 guiStyle().color(ColorSlot::Accent),
                                 guiStyle().color(ColorSlot::LightGreyBackground), px(5), px(7), 0, {}))
    , m_list(new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave))
{
    connect(m_tabs, &SegmentedButton::segmentSelected, this, &PageCalls::setTab);
    m_list->setEmptyText(tr("No calls found"));
    m_list->setAccessibleName(tr("Calls"));
    m_list->setItemDelegate(m_delegate.get());
    connect(m_delegate.get(), &ScheduledCallDelegate::accepted, this, &PageCalls::onCallAccepted);
    connect(m_delegate.get(), &ScheduledCallDelegate::more, this, &PageCalls::onCallMore);
    connect(m_list, &QAbstractItemView::pressed, this, &PageCalls::onListItemPressed);
    addAction(tr("Schedule a call"), *guiStyle().icon(IconSlot::ScheduleMeeting), [this] { pickCallee(); });
    setSearchVisible(false);
    setTab(UpcomingTab);
}

// The picker is given the lambda that opens the scheduling dialog for a user. It captures nothing,
// so it doesn't depend on the page still existing.
void PageCalls::pickCallee()
{
    const auto schedule = [](base::CVUser* user) {
        UiFacade::instance()->showDialog(new CreateScheduledCallDialog(user), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    };
    UiFacade::instance()->showDialog(new ContactsPickerDialog(context(), tr("Select a user"), schedule),
                                     OutsideClick::Closes, OtherDialogs::Kept);
}

// The list is a child widget and outlives this destructor's body, to be deleted later by the base
// class. Detaching it first means it no longer refers to a model while the page's objects are
// taken down.
PageCalls::~PageCalls()
{
    m_list->setModel(nullptr);
}

// Upcoming and Invitations share one proxy, so its mode decides which calls appear and is set
// before the list gets the model. An index other than PreviousTab or InvitationsTab shows the
// upcoming calls.
void PageCalls::setTab(int index)
{
    m_currentTab = index;
    m_tabs->select(index);
    switch (index) {
    case PreviousTab:
        m_list->setModel(m_recentCalls);
        break;
    case InvitationsTab:
        m_scheduledCalls->setMode(base::ScheduledCallType::Requests);
        m_list->setModel(m_scheduledCalls);
        break;
    default:
        m_scheduledCalls->setMode(base::ScheduledCallType::Calls);
        m_list->setModel(m_scheduledCalls);
        break;
    }
}

// The result is null without a context, for an invalid index, or when the model doesn't know the
// call. A non-null result therefore also tells callers that context() is set, and they use it
// without a further test.
base::meetings::ScheduledCall* PageCalls::scheduledCallOf(const QModelIndex& index) const
{
    if (context() == nullptr || !index.isValid()) {
        return nullptr;
    }
    const base::PeerId peer = index.data(ModelScheduledCalls::PeerIdRole).value<base::PeerId>();
    const quint64 id = index.data(ModelScheduledCalls::CallIdRole).toULongLong();
    return model()->scheduledCall(base::ScheduledCallKey{peer.kind, peer.id, id});
}

void PageCalls::onCallAccepted(const QModelIndex& index)
{
    if (base::meetings::ScheduledCall* call = scheduledCallOf(index)) {
        context()->callsController()->acceptScheduledCallRequest(call);
    }
}

void PageCalls::onCallMore(const QModelIndex& index)
{
    auto* menu = new ContextMenu(px(MenuWidth), StyleColor(Qt::white), StyleColor(Qt::black),
                                 StyleFont(px(15), 0, 0), true);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (index.data(ModelScheduledCalls::ScheduledCallRole).toBool()) {
        const StylePixmap& icon = *guiStyle().icon(IconSlot::MeetingCancel);
        // A plain index goes stale when rows move while the menu is open. The persistent one
        // follows its row and turns invalid if the row is removed, and scheduledCallOf() then
        // gives null.
        const QPersistentModelIndex row(index);
        if (index.data(ModelScheduledCalls::PendingRequestRole).toBool()) {
            ContextMenuAction* decline = menu->addAction(tr("Decline"), icon, StyleColor(CancelColor));
            connect(decline, &QAction::toggled, this, [this, row] {
                if (base::meetings::ScheduledCall* call = scheduledCallOf(row)) {
                    context()->callsController()->declineScheduledCallRequest(call);
                }
            });
        } else {
            ContextMenuAction* cancel = menu->addAction(tr("Cancel"), icon, StyleColor(CancelColor));
            connect(cancel, &QAction::toggled, this, [this, row] { confirmCancel(row); });
        }
    }
    ContextMenu::popup(menu, QCursor::pos());
}

void PageCalls::confirmCancel(const QModelIndex& index)
{
    base::meetings::ScheduledCall* call = scheduledCallOf(index);
    if (call == nullptr) {
        return;
    }
    // From here on the call is known by its key, not its row: the tab or the rows may change while
    // the box is open.
    const base::ScheduledCallKey key{call->peerId().kind, call->peerId().id, quint64(call->id())};
    auto* box =
        new MessageBox(tr("Are you sure want to cancel call \"%0\"?").arg(escapeCommands(call->title())),
                       MessageBox::YesNo, false);
    connect(box, &MessageBox::confirmed, this, [this, key] {
        if (context() == nullptr) {
            return;
        }
        if (base::meetings::ScheduledCall* confirmed = model()->scheduledCall(key)) {
            context()->callsController()->cancelScheduledCall(confirmed);
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
    if (UiFacade::instance()->mainWindow() == nullptr) {
        delete box;
    }
}

// A row that yields no peer is scrolled into view but opens nothing.
void PageCalls::onListItemPressed(const QModelIndex& index)
{
    m_list->scrollTo(index);
    if (auto* peer =
            static_cast<base::CVPeerData*>(index.data(ModelScheduledCalls::PeerRole).value<void*>())) {
        UiFacade::instance()->showPeerHistory(peer);
    }
}

// Both proxies get the text whichever tab is open, so changing tabs keeps the filter.
void PageCalls::onSearchTextChanged(const QString& query)
{
    m_scheduledCalls->setFilterFixedString(query);
    m_recentCalls->setFilterFixedString(query);
}

void PageCalls::onSearchCleared()
{
    m_scheduledCalls->setFilterFixedString(QString());
    m_recentCalls->setFilterFixedString(QString());
}

// Where px(n) is n, an area 400 by 600 with tabs 30 high gives tabs 380 wide and a list that
// starts 42 down and is 558 high, ending at the area's bottom.
void PageCalls::layoutContent()
{
    const QRect r = contentRect();
    m_tabs->resize(r.width() - px(20), m_tabs->height());
    m_tabs->move(r.left() + px(10), r.top());
    m_list->setGeometry(r.left(), r.top() + m_tabs->height() + px(12), r.width(),
                        r.height() - px(12) - m_tabs->height());
}

} // namespace cvd::gui
