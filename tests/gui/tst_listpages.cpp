// The contacts, channels, meetings and calendar pages against the loopback back end.
#include "animationclock.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/errorregistry.h"
#include "devserver/meetings/calendarstore.h"
#include "devserver/meetings/scheduledmeetingstore.h"
#include "gui/meetings/meetingsregistrations.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/calendarpage.h"
#include "gui/screens/pages/channelspage.h"
#include "gui/screens/pages/contactspage.h"
#include "gui/screens/pages/meetingspage.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/calendar/calendarnavigationbar.h"
#include "gui/widgets/calendar/calendarwidget.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/basemeetingsmodel.h"
#include "models/installcontextmodels.h"
#include "models/listedchannelsproxymodel.h"
#include "models/modelcalendar.h"
#include "models/modelcontacts.h"
#include "models/modelmeetingsproxy.h"
#include "models/modelmessagessearch.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/models/conversations.h"
#include "tests/models/scheduledevents.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/tl.h"
#include "widgetfixture.h"

#include <QTest>
#include <QTimer>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Adds a user to the registry as a contact; isPublic decides which tab of the contacts page lists
// it. Status and photo get the schema's empty objects, so neither pointer is left null.
base::CVUser* contact(base::ContextModel* model, qint32 id, const QString& name, bool isPublic)
{
    auto object = tl::Ptr<tl::TL_user>::create();
    object->id = id;
    object->firstName = name;
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    link->myContact = true;
    link->publicContact = isPublic;
    object->link = link;
    object->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return model->addUser(object, true);
}

// A channel with the least content the listed channels answer needs, with the regular role and an
// empty photo.
tl::Ptr<tl::TL_channel> schemaChannel(qint32 id, const QString& title)
{
    auto object = tl::Ptr<tl::TL_channel>::create();
    object->id = id;
    object->title = title;
    object->role = tl::Ptr<tl::TL_roleRegular>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return object;
}

// The role must be one that hands out a CVPeerData as a void pointer, since the cast checks
// nothing. A row without a peer adds an empty name, so the result keeps one entry for each row and
// a gap shows in the comparison.
QStringList rowNames(const QAbstractItemModel* model, int role)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        auto* peer = static_cast<base::CVPeerData*>(model->index(row, 0).data(role).value<void*>());
        names.append(peer != nullptr ? peer->displayName() : QString());
    }
    return names;
}

// Clicks the segment as a user would, so the page's own reaction to the tab is tested too. The
// index must be a valid one, as at() does no fallback.
void clickTab(SegmentedButton* tabs, int index)
{
    QWidget* segment = tabs->segments().at(index);
    QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
}

// Follows the main window to the dialog open in its overlay. Any missing step, or a dialog that is
// not a MessageBox, gives null, so it can be polled before a box exists.
MessageBox* shownBox()
{
    auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
    OverlayLayer* layer = window != nullptr ? window->overlayLayer() : nullptr;
    DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr ? qobject_cast<MessageBox*>(holder->dialog()) : nullptr;
}

} // namespace

// One back end and one registry serve the whole run, while the main window is made anew for each
// test. What a test adds to the registry is still there for the next one, so tests use ids of
// their own and reset the current peer.
class TestListPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        // The context models and the meetings registrations are put in place before the rig starts
        // and its context is used.
        installContextModels();
        installMeetingsRegistrations();
        QVERIFY(m_rig.start());
        base::ContextModel* model = m_rig.active()->model();
        // Two private contacts and one public one, so the tabs of the contacts page have different
        // rows to show.
        contact(model, 21, QStringLiteral("Anna Private"), false);
        contact(model, 22, QStringLiteral("Boris Private"), false);
        contact(model, 23, QStringLiteral("Clara Public"), true);
        QCoreApplication::processEvents();
    }

    void cleanupTestCase() { m_rig.stop(); }

    // Runs before each test and each data row. shownBox() looks for dialogs in this window, so it
    // has to exist even where a test builds a MainScreen of its own.
    void init()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->mainWindow()->show();
    }

    void cleanup()
    {
        UiFacade::instance()->destroyWindows();
        // Deletes at once what was handed to deleteLater(). Otherwise the remains of the old
        // window would last until an event loop runs, which may be during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Tab and query work together: the query stays in force when the tab changes, and the tab
    // stays when the query is cleared.
    void contactsByKindAndQuery()
    {
        MainScreen screen(nullptr, m_rig.active());
        screen.resize(800, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Declared after the screen on purpose. Locals are destroyed in reverse order, so the page
        // is gone before the screen it was given.
        PageContacts page(&screen);
        page.resize(400, 600);
        page.show();
        QCOMPARE(page.pageId(), PageId::Contacts);
        QVERIFY(page.hasViewArea());
        // The role under which the contacts model hands out the peer pointer that rowNames()
        // reads.
        const int userRole = Qt::UserRole + 3;
        QCOMPARE(rowNames(page.contacts(), userRole), (QStringList{"Anna Private", "Boris Private"}));
        // Emitting the field's signal gives the page its query without any typing or focus.
        emit page.searchField()->queryChanged(QStringLiteral("boris"));
        QCOMPARE(rowNames(page.contacts(), userRole), QStringList{"Boris Private"});
        clickTab(page.tabs(), 1);
        QCOMPARE(page.tabs()->selectedIndex(), 1);
        // "boris" still applies on this tab, where Clara is the only contact, so the list is empty
        // until the query is cleared.
        QVERIFY(rowNames(page.contacts(), userRole).isEmpty());
        QCOMPARE(page.list()->listView()->emptyText(), QStringLiteral("No contacts found"));
        emit page.searchField()->queryChanged(QString());
        QCOMPARE(rowNames(page.contacts(), userRole), QStringList{"Clara Public"});
        clickTab(page.tabs(), 0);
        QCOMPARE(rowNames(page.contacts(), userRole), (QStringList{"Anna Private", "Boris Private"}));
        // Below the header strip: the tabs, then the list 12 px under them.
        QCOMPARE(page.tabs()->geometry().topLeft(), QPoint(10, 55));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. Tabs 30 px high at
        // y 55 would have their bottom at 84 and put the list at 97.
        QCOMPARE(page.list()->y(), page.tabs()->geometry().bottom() + 1 + 12);
    }

    void listedChannels()
    {
        // Prepared before the page asks, so the first request already finds its answer.
        m_rig.fixtures->answer(tl::conversation::TLPGetListedChannels::TypeId, [] {
            auto answer = tl::Ptr<tl::conversation::TL_getListedChannelsResponse>::create();
            answer->channels = {schemaChannel(71, QStringLiteral("Announcements")),
                                schemaChannel(72, QStringLiteral("Open talk"))};
            return answer;
        }());
        MainScreen screen(nullptr, m_rig.active());
        PageChannels page(&screen);
        page.resize(400, 600);
        page.show();
        // Taken before initialize(), so the wait below counts only requests made from here on.
        const int mark = m_rig.mark();
        page.initialize();
        QVERIFY(m_rig.waitFor(tl::conversation::TLPGetListedChannels::TypeId, 1, mark));
        // The request having reached the back end does not mean the page has handled the answer,
        // so the rows are read only after the fence.
        QVERIFY(m_rig.fence());
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No channels found"));
        clickTab(page.tabs(), 1);
        QCOMPARE(page.list()->model()->rowCount(), 2);

        // A query lists the messages found; clearing it goes back to the tab chosen.
        emit page.searchField()->queryChanged(QStringLiteral("news"));
        QVERIFY(page.isSearchMode());
        // Searching swaps the model of the list, so the type of the model tells which of the two
        // contents is shown.
        QVERIFY(qobject_cast<ModelMessagesSearch*>(page.list()->model()) != nullptr);
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No messages found"));
        // clearClicked alone ends the search here, with no empty query sent first.
        emit page.searchField()->clearClicked();
        QVERIFY(!page.isSearchMode());
        QVERIFY(qobject_cast<ListedChannelsProxyModel*>(page.list()->model()) != nullptr);
    }

    // A refused request says so once; one that timed out is asked again after the shared wait.
    void listedChannelsFailures()
    {
        MainScreen screen(nullptr, m_rig.active());
        PageChannels page(&screen);
        // Found by its object name, so renaming the timer in the page breaks this test.
        auto* retry = page.findChild<QTimer*>(QStringLiteral("listedChannelsRetryTimer"));
        QVERIFY(retry != nullptr);

        // First case: a plain refusal brings up the message box and must leave the retry timer
        // idle.
        m_rig.fixtures->fail(tl::conversation::TLPGetListedChannels::TypeId,
                             errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        int mark = m_rig.mark();
        page.initialize();
        QVERIFY(QTest::qWaitFor([] { return shownBox() != nullptr; }, ApiRig::WaitMs));
        QCOMPARE(shownBox()->text(), QStringLiteral("Failed to get listed channels"));
        QVERIFY(!retry->isActive());

        // Second case: a flood wait starts the timer instead. At that point just the one request
        // of this initialize() may have arrived.
        m_rig.fixtures->fail(tl::conversation::TLPGetListedChannels::TypeId,
                             errorCodeForTypeId(tl::TL_errorBadRequestFloodWait20::TypeId));
        mark = m_rig.mark();
        page.initialize();
        QVERIFY(QTest::qWaitFor([retry] { return retry->isActive(); }, ApiRig::WaitMs));
        QCOMPARE(m_rig.arrived(tl::conversation::TLPGetListedChannels::TypeId, mark).size(), 1);
        // Replaces the failure before the retry is fired, so the second request gets a normal,
        // empty answer.
        m_rig.fixtures->answer(tl::conversation::TLPGetListedChannels::TypeId,
                               tl::Ptr<tl::conversation::TL_getListedChannelsResponse>::create());
        retry->stop();
        // Fires the timer by hand, so the test does not sit through the wait. With a direct
        // connection the page's reaction has run when this returns.
        QMetaObject::invokeMethod(retry, "timeout", Qt::DirectConnection);
        // Counted from the same mark as before: the failed request and the retry make two.
        QVERIFY(m_rig.waitFor(tl::conversation::TLPGetListedChannels::TypeId, 2, mark));
    }

    // For a guest the whole page is disabled, the tabs are hidden and no actions are offered. The
    // guest context is separate from the rig's.
    void guestChannels()
    {
        TestContext guest(9, true);
        MainScreen screen(nullptr, &guest);
        PageChannels page(&screen, &guest);
        QVERIFY(!page.isEnabled());
        // The page is not shown in this test, so isVisible() would be false in any case.
        // isHidden() asks about the tabs themselves.
        QVERIFY(page.tabs()->isHidden());
        QVERIFY(page.actions().isEmpty());
    }

    // The tabs share one model and only change its type: 1 at the start, 0 for invitations and 2
    // for previous meetings. A search hides the tabs and later restores the one chosen before.
    void meetingTabs()
    {
        MainScreen screen(nullptr, m_rig.active());
        PageMeetings page(&screen);
        page.resize(400, 600);
        page.show();
        QCOMPARE(page.meetings()->type(), 1);
        page.showTab(PageMeetings::InvitationsTab);
        QCOMPARE(page.meetings()->type(), 0);
        QCOMPARE(page.tabs()->selectedIndex(), int(PageMeetings::InvitationsTab));
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No invitations found"));
        clickTab(page.tabs(), PageMeetings::PreviousTab);
        QCOMPARE(page.meetings()->type(), 2);
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No meetings found"));

        emit page.searchField()->queryChanged(QStringLiteral("plan"));
        QVERIFY(page.isSearchMode());
        QVERIFY(page.tabs()->isHidden());
        // With the tabs hidden the list moves up to y 55, the height at which the contacts page
        // has its tabs.
        QCOMPARE(page.list()->geometry().top(), 55);
        emit page.searchField()->clearClicked();
        QVERIFY(!page.isSearchMode());
        QVERIFY(!page.tabs()->isHidden());
        QCOMPARE(page.tabs()->selectedIndex(), int(PageMeetings::PreviousTab));
        // The list is back on the very model it had before the search, not on a copy.
        QCOMPARE(page.list()->model(), page.meetings());
    }

    // Each tab pages its meetings in from the server, a page as the list reaches its end.
    void meetingTabsPageTheirMeetingsIn()
    {
        using cvd::devserver::ScheduledMeetingStore;
        ScheduledMeetingStore store(m_rig.fixtures.get());
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Meeting 1 starts in one hour and meeting 40 in forty, so the soonest, M1, is expected in
        // the first row.
        for (qint64 id = 1; id <= 40; ++id) {
            store.add(ScheduledMeetingStore::Upcoming, scheduledevents::meetingObject(id, now + id * 3600));
        }
        for (qint64 id = 101; id <= 103; ++id) {
            store.add(ScheduledMeetingStore::Previous,
                      scheduledevents::meetingObject(id, now - id * 3600, qint32(id)));
        }
        MainScreen screen(nullptr, m_rig.active());
        screen.resize(1000, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        PageMeetings page(&screen);
        page.resize(400, 600);
        page.show();
        // Kept across the change of tab below, which works because the tabs refill this model and
        // do not replace it.
        const QAbstractItemModel* rows = page.list()->model();
        QCOMPARE(page.list()->accessibleName(), QStringLiteral("Meetings"));
        // The first page comes without any scrolling. 40 meetings in pages of 15 arrive as 15, 30
        // and 40 rows.
        QVERIFY(QTest::qWaitFor([&] { return rows->rowCount() == 15; }, ApiRig::WaitMs));
        for (int shown : {30, 40}) {
            page.list()->scrollToBottom();
            QVERIFY(QTest::qWaitFor([&] { return rows->rowCount() == shown; }, ApiRig::WaitMs));
        }
        QCOMPARE(rows->index(0, 0).data(cvd::BaseMeetingsModel::TitleRole).toString(), QStringLiteral("M1"));
        // The last page brought 10 rows instead of 15, so reaching the end again must ask for
        // nothing. The fence gives a request sent by mistake time to arrive before the pages are
        // counted.
        page.list()->scrollToBottom();
        QVERIFY(m_rig.fence());
        QCOMPARE(store.pages().size(), 3);

        clickTab(page.tabs(), PageMeetings::PreviousTab);
        QVERIFY(QTest::qWaitFor([&] { return rows->rowCount() == 3; }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        // The fourth page is the first of the previous meetings. Its 3 rows do not fill a page, so
        // no further one is requested.
        QCOMPARE(store.pages().size(), 4);
        // The store's entry starts with the type asked for, the same 2 that the model reports for
        // this tab in meetingTabs().
        QVERIFY(store.pages().last().startsWith(QStringLiteral("2 ")));
    }

    // A meeting whose chat the registry does not hold: a click on its row asks the server for the
    // chat, registers it and opens it.
    void aMeetingLoadsItsChatAndOpensIt_data()
    {
        // Both pages must behave alike here, so one body runs for each of them.
        QTest::addColumn<bool>("calendar");
        QTest::newRow("meetings page") << false;
        QTest::newRow("calendar page") << true;
    }

    void aMeetingLoadsItsChatAndOpensIt()
    {
        QFETCH(bool, calendar);
        // Each row has its own chat and meeting. The registry outlives a row, so with a shared
        // chat id the second row would find the chat already loaded.
        const qint32 chatId = calendar ? 402 : 401;
        const qint64 meetingId = calendar ? 902 : 901;
        auto full = tl::Ptr<tl::conversation::TL_conversationFullChat>::create();
        auto chat = fixtures::publicChat(chatId);
        chat->title = QStringLiteral("Board meeting");
        full->basicInfo = chat;
        m_rig.fixtures->answer(tl::conversation::TLPGetFullConversation::TypeId, full);
        base::Context* context = m_rig.active();
        // Clears what an earlier test may have opened, so the wait for the peer below cannot
        // succeed on a leftover.
        context->resetCurrentPeer();
        QVERIFY(context->model()->chat(chatId) == nullptr);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        MainScreen screen(nullptr, context);
        screen.resize(1000, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QAbstractItemView* list = nullptr;
        // Owns whichever page is built. It is declared after the screen, so the page is deleted
        // first.
        std::unique_ptr<MainScreenPage> page;
        // Listed from the registry: on the calendar's day, and among the previous meetings, which
        // are those with a chat.
        scheduledevents::meeting(context->model(), meetingId, now, chatId);
        if (calendar) {
            auto* days = new PageCalendar(&screen);
            page.reset(days);
            days->initialize();
            list = days->list();
        } else {
            auto* meetings = new PageMeetings(&screen);
            page.reset(meetings);
            clickTab(meetings->tabs(), PageMeetings::PreviousTab);
            list = meetings->list();
        }
        page->resize(400, 600);
        page->show();
        // The two models number their roles separately, so the id has to be asked for with the
        // role of the model in use.
        const int idRole = calendar ? int(ModelCalendar::IdRole) : int(BaseMeetingsModel::IdRole);
        QModelIndex row;
        // The rows may appear only after events have run, so every poll searches the model again.
        // A QModelIndex does not follow later changes of its model, which is why it is used right
        // after the wait.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (int i = 0; i < list->model()->rowCount(); ++i) {
                    if (list->model()->index(i, 0).data(idRole).toULongLong() == quint64(meetingId)) {
                        row = list->model()->index(i, 0);
                    }
                }
                return row.isValid();
            },
            ApiRig::WaitMs));
        const int mark = m_rig.mark();
        // itemDelegate() returns the Qt base class, which has no clicked signal, so the signal is
        // raised by name. This stands for a click on the row without having to know where the row
        // is drawn.
        QMetaObject::invokeMethod(list->itemDelegate(), "clicked", Q_ARG(QModelIndex, row));
        QVERIFY(m_rig.waitFor(tl::conversation::TLPGetFullConversation::TypeId, 1, mark));
        // The request alone is not enough: the answer must be handled, the chat registered and
        // then opened, and the current peer changes last.
        QVERIFY(QTest::qWaitFor(
            [&] { return context->currentPeerId() == base::PeerId(base::PeerId::Chat, chatId); },
            ApiRig::WaitMs));
        QCOMPARE(context->model()->chat(chatId)->displayName(), QStringLiteral("Board meeting"));
        // The context is shared with the other tests, so the opened chat is closed again.
        context->resetCurrentPeer();
    }

    // A month is requested with days to spare on both sides, and the page remembers the range it
    // has loaded so that it asks only for what is missing.
    void calendarPeriods()
    {
        cvd::devserver::CalendarStore store(m_rig.fixtures.get());
        MainScreen screen(nullptr, m_rig.active());
        PageCalendar page(&screen);
        page.initialize();
        const QDate shown(page.calendar()->yearShown(), page.calendar()->monthShown(), 1);
        // The range runs from 10 days before the first of the month at midnight to 40 days after
        // it at the last second. For May that is 21 April to 10 June.
        auto from = [](const QDate& first) {
            return QDateTime(first.addDays(-10), QTime(0, 0)).toSecsSinceEpoch();
        };
        auto to = [](const QDate& first) {
            return QDateTime(first.addDays(40), QTime(23, 59, 59)).toSecsSinceEpoch();
        };
        QVERIFY(QTest::qWaitFor([&] { return store.periods().size() >= 1; }, ApiRig::WaitMs));
        // The whole list is compared, so a second request at the start would fail the test too.
        QCOMPARE(store.periods(), QStringList{QStringLiteral("%1 %2").arg(from(shown)).arg(to(shown))});
        QVERIFY(m_rig.fence());

        // The next month asks for the part not loaded yet; going back inside the range asks nothing.
        const QDate next = shown.addMonths(1);
        page.calendar()->setCurrentPage(next.year(), next.month());
        QVERIFY(QTest::qWaitFor([&] { return store.periods().size() >= 2; }, ApiRig::WaitMs));
        // Only the end is checked, because the start depends on what is already loaded. Going from
        // May to June moves the end from 10 June to 11 July.
        QVERIFY(store.periods().last().endsWith(QStringLiteral(" %1").arg(to(next))));
        QVERIFY(m_rig.fence());
        page.calendar()->setCurrentPage(shown.year(), shown.month());
        // Nothing is expected to arrive, so there is no condition to wait for. The fence lets a
        // needless request show up before the count is read.
        QVERIFY(m_rig.fence());
        QCOMPARE(store.periods().size(), 2);
    }

    void calendarLayout_data()
    {
        // One width for each layout: calendar and list side by side, or the list below the
        // calendar.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("wide") << 900 << false;
        QTest::newRow("narrow") << 500 << true;
    }
    void calendarLayout()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        MainScreen screen(nullptr, m_rig.active());
        screen.resize(1000, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        PageCalendar page(&screen);
        // Unlike the contacts page, the calendar page has no view area.
        QVERIFY(!page.hasViewArea());
        page.resize(width, 800);
        page.show();
        QCOMPARE(page.isNarrow(), narrow);
        const QRect calendar = page.calendar()->geometry();
        const QRect list = page.list()->geometry();
        QCOMPARE(page.navigationBar()->pos(), QPoint(12, 12));
        // A narrow page stretches the calendar to its width less 12 px on each side: 500 - 24 =
        // 476. A wide one keeps seven columns of 52 px, 364 in all, however wide the page is.
        QCOMPARE(calendar.width(), narrow ? width - 24 : 7 * 52);
        if (narrow) {
            QVERIFY(list.top() > calendar.bottom());
        } else {
            // The gap is 24 px, and the + 1 is there because right() is the last column inside. A
            // calendar starting at x 12 has its right() at 375, so the list starts at 400.
            QCOMPARE(list.left(), calendar.right() + 1 + 24);
        }
        // The list ends inside the page.
        QVERIFY2(list.bottom() < page.height(), qPrintable(QString::number(list.bottom())));
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No meetings found"));
    }

private:
    ApiRig m_rig;
};

QTEST_MAIN(TestListPages)
#include "tst_listpages.moc"
