/*
 * Shows a month calendar with the selected day's events and turns clicks on those events into
 * actions on calls and meetings. Turning to another month asks the calendar controller for a
 * period; when it is loaded, the model's day markers are copied into the calendar. Selecting a day
 * moves the day model, which feeds the list, to that date. Row actions arrive from the delegate as
 * model indexes. Calls are looked up again by key before they are accepted, declined or cancelled.
 * The constructor requests nothing, so the first load needs initialize().
 */
#include "gui/screens/pages/calendarpage.h"

#include "base/calls/calendarcontroller.h"
#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/inlinecommands.h"
#include "gui/meetings/meetingactionsmenu.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/calendarmeetingdelegate.h"
#include "gui/widgets/calendar/calendarnavigationbar.h"
#include "gui/widgets/calendar/calendarwidget.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelcalendar.h"
#include "models/modelcalendarproxy.h"

#include <QCursor>
#include <QPainter>

namespace cvd::gui {

// The parameter hides the inherited context() method, hence this->context() for the day model. The
// navigation bar is built from m_calendar, which has to stay declared before m_navigation, because
// members are initialised in the order of declaration.
PageCalendar::PageCalendar(MainScreen* screen, base::Context* context)
    : MainScreenPage(screen, context)
    , m_cellWidth(px(52))
    , m_cellHeight(px(54))
    , m_dayModel(new ModelCalendarProxy(this->context(), this))
    , m_delegate(new CalendarMeetingDelegate(0, this))
    , m_list(new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave))
    , m_calendar(new CalendarWidget(this))
    , m_navigation(new CalendarNavigationBar(this, m_calendar))
{
    m_list->setAccessibleName(tr("Meetings of the day"));
    m_list->setEmptyText(tr("No meetings found"));
    m_list->setModel(m_dayModel);
    m_list->setItemDelegate(m_delegate);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this,
            [this] { m_dayModel->setDate(m_calendar->selectedDate()); });
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this](int, int) { requestPeriod(); });
    connect(m_delegate, &CalendarMeetingDelegate::clicked, this, &PageCalendar::onClicked);
    connect(m_delegate, &CalendarMeetingDelegate::accepted, this, &PageCalendar::onAccepted);
    connect(m_delegate, &CalendarMeetingDelegate::more, this, &PageCalendar::onMore);
}

// The calendar signals a change of page or selection, not the state it starts with, so the first
// period and the first day are passed on by hand.
void PageCalendar::initialize()
{
    requestPeriod();
    m_dayModel->setDate(m_calendar->selectedDate());
}

// The period is built in local time around the month shown, not the selected day. For March 2025
// first is 1 March, so the request runs from 19 February 00:00:00 to 10 April 23:59:59. Without a
// context or a calendar controller nothing is requested.
void PageCalendar::requestPeriod()
{
    base::Context* own = context();
    if (own == nullptr || own->calendarController() == nullptr) {
        return;
    }
    const QDate first(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    const QDateTime from(first.addDays(-10), QTime(0, 0, 0));
    const QDateTime to(first.addDays(40), QTime(23, 59, 59));
    own->calendarController()->loadCalendar({from.toSecsSinceEpoch(), to.toSecsSinceEpoch()});
}

bool PageCalendar::isNarrow() const
{
    return contentRect().width() < px(560);
}

void PageCalendar::refreshMarks(const QDate& date)
{
    if (context() != nullptr) {
        m_calendar->setDayMarkers(date, context()->model()->dayMarkers(date));
    }
}

// Marks go by the local date of the start: an event from 23:30 to 00:30 refreshes the first of its
// two days. A null event is ignored.
void PageCalendar::refreshMarksOf(const base::meetings::ScheduledEvent* event)
{
    if (event != nullptr) {
        refreshMarks(QDateTime::fromSecsSinceEpoch(event->startAt()).date());
    }
}

void PageCalendar::onCalendarLoaded(const base::TimeRange& range)
{
    const QDate last = QDateTime::fromSecsSinceEpoch(range.to).date();
    // The last day is included: a range from 19 February to 10 April 2025 refreshes 51 days,
    // followed by a single repaint request.
    for (QDate day = QDateTime::fromSecsSinceEpoch(range.from).date(); day <= last; day = day.addDays(1)) {
        refreshMarks(day);
    }
    m_calendar->update();
}

void PageCalendar::onScheduledCallAdded(base::meetings::ScheduledCall* call)
{
    refreshMarksOf(call);
}

void PageCalendar::onScheduledCallUpdated(base::meetings::ScheduledCall* call)
{
    refreshMarksOf(call);
}

void PageCalendar::onScheduledMeetingAdded(base::meetings::ScheduledMeeting* meeting)
{
    refreshMarksOf(meeting);
}

void PageCalendar::onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting)
{
    refreshMarksOf(meeting);
}

// A cast from void* adjusts nothing, so the model has to store exactly a ScheduledMeeting pointer
// under this role. A row without one, or with a meeting that is still a pending request, opens
// nothing.
void PageCalendar::onClicked(const QModelIndex& index)
{
    auto* meeting =
        static_cast<base::meetings::ScheduledMeeting*>(index.data(ModelCalendar::MeetingRole).value<void*>());
    if (meeting == nullptr || meeting->isPendingRequest()) {
        return;
    }
    UiFacade::instance()->showMeeting(meeting);
}

// One handler serves both kinds of event. A call request is accepted; a meeting is accepted while
// pending, started if it is the user's own, and otherwise left alone.
void PageCalendar::onAccepted(const QModelIndex& index)
{
    base::Context* own = context();
    if (own == nullptr || own->callsController() == nullptr) {
        return;
    }
    base::ContextModel* registry = own->model();
    const qint64 id = index.data(ModelCalendar::IdRole).toLongLong();
    if (index.data(ModelCalendar::IsCallRole).toBool()) {
        // A call is found by its peer's kind and id together with the call id, while a meeting
        // needs just its own id. A call the model no longer knows gives null and is skipped.
        const auto peer = index.data(ModelCalendar::PeerIdRole).value<base::PeerId>();
        if (base::meetings::ScheduledCall* call =
                registry->scheduledCall({peer.kind, peer.id, quint64(id)})) {
            own->callsController()->acceptScheduledCallRequest(call);
        }
    } else if (index.data(ModelCalendar::IsMeetingRole).toBool()) {
        base::meetings::ScheduledMeeting* meeting = registry->scheduledMeeting(quint64(id));
        if (meeting == nullptr) {
            return;
        }
        if (meeting->isPendingRequest()) {
            own->callsController()->acceptMeeting(meeting);
        } else if (meeting->isOwn()) {
            own->callsController()->startMeeting(meeting);
        }
    }
}

void PageCalendar::onMore(const QModelIndex& index)
{
    base::Context* own = context();
    if (own == nullptr || own->callsController() == nullptr) {
        return;
    }
    if (index.data(ModelCalendar::IsMeetingRole).toBool()) {
        popupMeetingActions(own->model()->scheduledMeeting(index.data(ModelCalendar::IdRole).toULongLong()),
                            this);
        return;
    }
    if (!index.data(ModelCalendar::IsCallRole).toBool()) {
        return;
    }
    const auto peer = index.data(ModelCalendar::PeerIdRole).value<base::PeerId>();
    const qint64 id = index.data(ModelCalendar::IdRole).toLongLong();
    base::meetings::ScheduledCall* call = own->model()->scheduledCall({peer.kind, peer.id, quint64(id)});
    if (call == nullptr) {
        return;
    }
    auto* menu =
        new ContextMenu(px(150), StyleColor(Qt::white), StyleColor(Qt::black), StyleFont(px(15), 0, 0), true);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const StylePixmap pixmap = guiStyle().iconOrEmpty(IconSlot::MeetingCancel);
    // The handlers below capture this key by value, not the call pointer: the call may be gone
    // when an entry is chosen, and a lookup then gives null where a kept pointer would dangle.
    const base::ScheduledCallKey key{call->peerId().kind, call->peerId().id, quint64(call->id())};
    if (call->isPendingRequest()) {
        ContextMenuAction* decline = menu->addAction(tr("Decline"), pixmap, StyleColor(252, 82, 29));
        connect(decline, &ContextMenuAction::toggled, this, [this, key](bool on) {
            base::Context* current = context();
            if (!on || current == nullptr) {
                return;
            }
            if (base::meetings::ScheduledCall* found = current->model()->scheduledCall(key)) {
                current->callsController()->declineScheduledCallRequest(found);
            }
        });
    } else {
        ContextMenuAction* cancel = menu->addAction(tr("Cancel"), pixmap, StyleColor(252, 82, 29));
        connect(cancel, &ContextMenuAction::toggled, this, [this, key](bool on) {
            if (on) {
                confirmCancel(key);
            }
        });
    }
    ContextMenu::popup(menu, QCursor::pos());
}

// The call is looked up twice: now for its title and again on confirmation, since it may be
// removed while the box is open.
void PageCalendar::confirmCancel(const base::ScheduledCallKey& key)
{
    base::meetings::ScheduledCall* call =
        context() != nullptr ? context()->model()->scheduledCall(key) : nullptr;
    if (call == nullptr) {
        return;
    }
    auto* box = new MessageBox(tr("Are you sure want to cancel call \"%0\"?")
                                   .replace(QLatin1String("%0"), escapeCommands(call->title())),
                               MessageBox::YesNo, false);
    connect(box, &MessageBox::confirmed, this, [this, key] {
        base::Context* current = context();
        if (current == nullptr) {
            return;
        }
        if (base::meetings::ScheduledCall* confirmed = current->model()->scheduledCall(key)) {
            current->callsController()->cancelScheduledCall(confirmed);
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
    if (UiFacade::instance()->mainWindow() == nullptr) {
        delete box;
    }
}

void PageCalendar::layoutContent()
{
    const int b = px(12);
    const QRect r = contentRect();
    const bool narrow = isNarrow();
    // A wide page gives the calendar seven fixed cells. Where px(n) is n that makes 364, so an
    // area 560 wide leaves the list 560 - 36 - 364 = 160.
    const int width = narrow ? r.width() - 2 * b : 7 * m_cellWidth;
    // The bar takes the calendar's width.
    m_calendar->resize(width, 6 * m_cellHeight);
    // This follows the resize, as the bar's size depends on the calendar's width, and comes before
    // the calendar is moved under the bar. bottom() is the last pixel row inside a rectangle,
    // hence the + 1 below.
    m_navigation->adjustHeight();
    m_navigation->move(r.left() + b, r.top() + b);
    m_calendar->move(r.left() + b, m_navigation->geometry().bottom() + 1);
    if (narrow) {
        m_list->setGeometry(m_calendar->x(), r.top() + m_navigation->height() + m_calendar->height() + 3 * b,
                            r.width() - b,
                            r.height() - 4 * b - m_calendar->height() - m_navigation->height() - 2 * r.top());
    } else {
        // The list ends at the page's bottom edge, one margin above it.
        m_list->setGeometry(m_calendar->geometry().right() + 1 + 2 * b, r.top() + b,
                            r.width() - 3 * b - width, r.height() - 2 * b);
    }
    update();
}

// The line runs through the middle of the two-margin gap that layoutContent() leaves between
// calendar and list, so that gap can't change in one method alone. Both ask isNarrow() and so
// agree on the arrangement.
void PageCalendar::paintContent(QPainter* painter)
{
    const int b = px(12);
    painter->setPen(guiStyle().color(ColorSlot::Separator).pen());
    const QRect calendar = m_calendar->geometry();
    if (isNarrow()) {
        painter->drawLine(0, calendar.bottom() + 1 + b, width(), calendar.bottom() + 1 + b);
    } else {
        painter->drawLine(calendar.right() + 1 + b, 0, calendar.right() + 1 + b, height());
    }
}

} // namespace cvd::gui
