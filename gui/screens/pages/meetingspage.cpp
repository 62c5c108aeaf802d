/*
 * Lists meetings through one view whose model is swapped: the tabs' proxy while the query is
 * empty, the search model otherwise. A tab selects the type the proxy shows, and the search mode
 * hides the tabs and gives their room to the list. Row events arrive from the delegate as a model
 * index, which the handlers turn back into a meeting, by the pointer in the row or by its id in
 * the context's model.
 */
#include "gui/screens/pages/meetingspage.h"

#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/scheduledmeeting.h"
#include "gui/delegates/meetingdelegate.h"
#include "gui/meetings/meetingactionsmenu.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/basemeetingsmodel.h"
#include "models/modelmeetingsproxy.h"
#include "models/modelmeetingssearch.h"

namespace cvd::gui {

namespace {

// May return null, and the page is then built without a context; the handlers that need one test
// context() first.
base::Context* activeContext()
{
    base::CVAppManager* manager = base::CVAppManager::instance();
    return manager != nullptr ? manager->activeContext() : nullptr;
}

} // namespace

// The base class is constructed first, so context() already answers when the two models are made.
// The proxy starts with type 1, the same type showTab() sets for the upcoming tab.
PageMeetings::PageMeetings(MainScreen* screen)
    : MainScreenPageWithSearch(screen, activeContext())
    , m_meetings(new ModelMeetingsProxy(context(), 1, this))
    , m_search(new ModelMeetingsSearch(context(), this))
    , m_delegate(new MeetingDelegate(false, this))
    , m_tabs(new SegmentedButton(this, {tr("Upcoming"), tr("Previous"), tr("Invitations")},
                                 guiStyle().color(ColorSlot::Accent),
                                 guiStyle().color(ColorSlot::LightGreyBackground), px(5), px(7), 0, {}))
    , m_list(new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave))
{
    m_list->setAccessibleName(tr("Meetings"));
    m_list->setModel(m_meetings);
    m_list->setItemDelegate(m_delegate);
    m_list->setEmptyText(tr("No meetings found"));
    connect(m_tabs, &SegmentedButton::segmentSelected, this, &PageMeetings::showTab);
    connect(m_delegate, &MeetingDelegate::clicked, this, &PageMeetings::onClicked);
    connect(m_delegate, &MeetingDelegate::accepted, this, &PageMeetings::onAccepted);
    connect(m_delegate, &MeetingDelegate::more, this, &PageMeetings::onMore);
    connect(m_list, &QAbstractItemView::pressed, this, &PageMeetings::onListItemPressed);
    addAction(tr("Meet Now"), *guiStyle().icon(IconSlot::MeetNow),
              [] { UiFacade::instance()->showStartQuickMeeting(); });
    addAction(tr("Schedule"), *guiStyle().icon(IconSlot::ScheduleMeeting),
              [] { UiFacade::instance()->showCreateScheduledMeeting(); });
}

void PageMeetings::showTab(int tab)
{
    {
        // This method is itself connected to segmentSelected, so a signal sent by select() would
        // enter it again.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->select(tab);
    }
    // The proxy's types are numbered differently from the tabs: tab 0 sets type 1, tab 1 sets type
    // 2 and tab 2 sets type 0.
    switch (tab) {
    case UpcomingTab:
        m_meetings->setType(1);
        m_list->setEmptyText(tr("No meetings found"));
        break;
    case PreviousTab:
        m_meetings->setType(2);
        m_list->setEmptyText(tr("No meetings found"));
        break;
    case InvitationsTab:
        m_meetings->setType(0);
        m_list->setEmptyText(tr("No invitations found"));
        break;
    default:
        m_meetings->setType(0);
        m_list->setEmptyText(tr("No meetings found"));
        break;
    }
}

void PageMeetings::onClicked(const QModelIndex& index)
{
    auto* meeting = static_cast<base::meetings::ScheduledMeeting*>(
        index.data(BaseMeetingsModel::MeetingRole).value<void*>());
    if (meeting == nullptr || meeting->isPendingRequest()) {
        return;
    }
    UiFacade::instance()->showMeeting(meeting);
}

// Accepts a pending request, or starts a meeting that is the user's own. Someone else's meeting
// that is no longer pending matches neither branch and nothing happens.
void PageMeetings::onAccepted(const QModelIndex& index)
{
    base::Context* own = context();
    if (own == nullptr || own->callsController() == nullptr) {
        return;
    }
    base::meetings::ScheduledMeeting* meeting =
        own->model()->scheduledMeeting(index.data(BaseMeetingsModel::IdRole).toULongLong());
    if (meeting == nullptr) {
        return;
    }
    if (meeting->isPendingRequest()) {
        own->callsController()->acceptMeeting(meeting);
    } else if (meeting->isOwn()) {
        own->callsController()->startMeeting(meeting);
    }
}

void PageMeetings::onMore(const QModelIndex& index)
{
    if (base::Context* own = context()) {
        popupMeetingActions(
            own->model()->scheduledMeeting(index.data(BaseMeetingsModel::IdRole).toULongLong()), this);
    }
}

void PageMeetings::onListItemPressed(const QModelIndex& index)
{
    m_list->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void PageMeetings::setSearchMode(bool on)
{
    // Typing calls this for each change of the query; the early return keeps the page from being
    // laid out again when just the text differs.
    if (m_searchMode == on) {
        return;
    }
    m_searchMode = on;
    m_tabs->setVisible(!on);
    relayout();
}

void PageMeetings::onSearchTextChanged(const QString& query)
{
    if (query.isEmpty()) {
        // The list leaves the search model before that is cleared, so the emptying does not show
        // in the list.
        m_list->setModel(m_meetings);
        m_search->clear();
    } else {
        m_list->setModel(m_search);
        m_search->search(query);
    }
    setSearchMode(!query.isEmpty());
}

void PageMeetings::onSearchCleared()
{
    m_search->clear();
    // Outside search mode the list already has the tabs' model and the layout is right.
    if (m_searchMode) {
        m_list->setModel(m_meetings);
        setSearchMode(false);
    }
}

// In search mode the list takes the whole content area. Otherwise it starts below the tabs: with
// tabs 30 high in an area 500 high, at scale 1, it begins 42 down and is 458 high.
void PageMeetings::layoutContent()
{
    const QRect r = contentRect();
    if (m_searchMode) {
        m_list->setGeometry(r);
        return;
    }
    const int height = m_tabs->height();
    m_tabs->setGeometry(r.left() + px(10), r.top(), r.width() - px(20), height);
    m_list->setGeometry(r.left(), r.top() + height + px(12), r.width(), r.height() - px(12) - height);
}

} // namespace cvd::gui
