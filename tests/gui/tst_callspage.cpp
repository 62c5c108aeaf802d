/*
 * Drives the calls page and the contact picker as a user would, by clicking tabs, rows and
 * buttons, and checks the models behind them and the requests reaching the loopback back end. The
 * helpers find whatever menu or dialog is on screen, so the tests need no access to how the page
 * opened it. Scheduled calls and contacts are added once and shared by all tests, while the main
 * window, which holds the dialogs, is created and destroyed around each one. Where something
 * animates, an AnimationClock is settled before the result is read.
 */
#include "animationclock.h"
#include "base/calls/scheduledcalltype.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/featureoverride.h"
#include "gui/calls/dialogs/contactspickerdialog.h"
#include "gui/meetings/createscheduledcalldialog.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/callspage.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/installcontextmodels.h"
#include "models/modelcontacts.h"
#include "models/modelrecentcallsproxy.h"
#include "models/modelscheduledcallsproxy.h"
#include "models/modelusers.h"
#include "tests/base/api/apirig.h"
#include "tests/models/conversations.h"
#include "tests/models/scheduledevents.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// A context menu is a top-level window, not a child of the page, so it is searched for among all
// top-level widgets. Returns the first visible one, or null when none is open.
ContextMenu* shownMenu()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<ContextMenu*>(top); menu != nullptr && menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

QStringList entries(const ContextMenu* menu)
{
    QStringList texts;
    for (const ContextMenuAction* action : menu->menuActions()) {
        texts.append(action->text());
    }
    return texts;
}

// Clicks the segment itself instead of calling setTab(), so the link from the tab bar to the page
// is tested too. The index must be one of the page's tabs, as at() does not accept others.
void clickTab(PageCalls& page, int index)
{
    QWidget* segment = page.tabs()->segments().at(index);
    QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
}

// The dialog open in the main window's overlay, if it is a T. Null when there is no window, no
// open dialog, one that has already finished, or one of another type; a dialog on its way out is
// thus not mistaken for the current one.
template <typename T> T* shownDialog()
{
    auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
    DialogHolder* holder = window != nullptr ? window->overlayLayer()->openHolder() : nullptr;
    return holder != nullptr && !holder->isFinished() ? qobject_cast<T*>(holder->dialog()) : nullptr;
}

MessageBox* shownBox()
{
    return shownDialog<MessageBox>();
}

// Adds a user with a contact link that is either private or public, never both, since the two
// flags are set from opposite values of isPublic. Status and photo get explicit empty objects, so
// the user carries no null in those fields.
base::CVUser* contact(base::ContextModel* model, qint32 id, const QString& name, bool isPublic)
{
    auto object = tl::Ptr<tl::TL_user>::create();
    object->id = id;
    object->firstName = name;
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    link->myContact = !isPublic;
    link->publicContact = isPublic;
    object->link = link;
    object->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return model->addUser(object, true);
}

QString nameAt(const QModelIndex& index)
{
    // The role hands out a bare void pointer, so the type named in the cast has to match what the
    // model stored; the compiler cannot check it. A row without a user gives an empty name.
    const auto* user = static_cast<base::CVPeerData*>(index.data(ModelUsers::UserRole).value<void*>());
    return user != nullptr ? user->displayName() : QString();
}

// Reads the picker's filtered rows in their order, so comparing with a list checks the sorting as
// well as the filter.
QStringList contactNames(const ContactsPickerDialog* picker)
{
    QStringList names;
    const QAbstractItemModel* rows = picker->contacts();
    for (int row = 0; row < rows->rowCount(); ++row) {
        names.append(nameAt(rows->index(row, 0)));
    }
    return names;
}

// Clicks the row showing this name. The click goes to the viewport because visualRect() is in
// viewport coordinates and that is where an item view receives the mouse.
void clickContact(ContactsPickerDialog* picker, const QString& name)
{
    ListView* view = picker->list()->listView();
    // Lays the rows out now; a view that has not been laid out yet has no usable rectangle to
    // click.
    view->doItemsLayout();
    // Qt sets this attribute when the pointer enters a widget. A simulated click brings no such
    // entry, so the view is marked as hovered by hand.
    view->setAttribute(Qt::WA_UnderMouse, true);
    const QAbstractItemModel* rows = view->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex index = rows->index(row, 0);
        if (nameAt(index) == name) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            return;
        }
    }
    // Marks the test as failed but returns from this helper alone; the calling test runs on.
    QFAIL(qPrintable(name));
}

} // namespace

// The calls page: its tabs and the menus of its rows against the loopback back end.
class TestCallsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        installContextModels();
        QVERIFY(m_rig.start());
        // Both requests are answered with an empty success, so declining and cancelling get a
        // reply.
        m_rig.fixtures->answer(tl::calls::scheduled::TLPCancelScheduledCall::TypeId,
                               tl::Ptr<tl::CVL_void>::create());
        m_rig.fixtures->answer(tl::calls::scheduled::TLPDeclineScheduledCallRequest::TypeId,
                               tl::Ptr<tl::CVL_void>::create());
        base::ContextModel* model = m_rig.active()->model();
        conversations::user(model, 5, QStringLiteral("Ann"));
        conversations::user(model, 6, QStringLiteral("Bob"));
        // One plain call and one request, so the upcoming tab and the invitations tab have a
        // single row each. The tests below rely on that when they open the menu of row 0.
        scheduledevents::call(model, 1, 5, scheduledevents::Now + 100);
        scheduledevents::call(model, 2, 6, scheduledevents::Now + 200)->setRequest(true);
        // Two private contacts and one public one: enough to tell the picker's two tabs apart and
        // to see the order within one.
        contact(model, 21, QStringLiteral("Cara Private"), false);
        contact(model, 22, QStringLiteral("Dan Private"), false);
        contact(model, 23, QStringLiteral("Eve Public"), true);
        QCoreApplication::processEvents();
    }

    void cleanupTestCase() { m_rig.stop(); }

    void init()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->mainWindow()->show();
    }

    void cleanup()
    {
        // The menu is a window of its own and is closed separately from the main window. Objects
        // released with deleteLater() are then destroyed at once, so none of them is found by
        // shownMenu() in the next test.
        if (ContextMenu* menu = shownMenu()) {
            menu->close();
        }
        UiFacade::instance()->destroyWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void tabsSwitchTheList()
    {
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        // Declared after the screen, so it is destroyed before it. The other tests keep the same
        // order.
        PageCalls page(&screen);
        page.resize(400, 600);
        page.show();
        QVERIFY(page.searchField()->isHidden());
        QCOMPARE(page.currentTab(), int(PageCalls::UpcomingTab));
        QCOMPARE(page.list()->model(), page.scheduledCalls());
        QCOMPARE(page.scheduledCalls()->mode(), base::ScheduledCallType::Calls);
        clickTab(page, PageCalls::InvitationsTab);
        QCOMPARE(page.currentTab(), int(PageCalls::InvitationsTab));
        // Upcoming and invitations share one model and differ in its mode, so both are checked.
        // The previous tab replaces the model itself.
        QCOMPARE(page.list()->model(), page.scheduledCalls());
        QCOMPARE(page.scheduledCalls()->mode(), base::ScheduledCallType::Requests);
        clickTab(page, PageCalls::PreviousTab);
        QCOMPARE(page.list()->model(), page.recentCalls());
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No calls found"));
    }

    void theMainScreenOpensTheFirstTab()
    {
        MainScreen::setPageFactory(PageId::Calls, [](MainScreen* screen) { return new PageCalls(screen); });
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        auto* page = qobject_cast<PageCalls*>(screen.page(PageId::Calls));
        // Moves away from the first tab, since otherwise the check below would pass even if
        // openCallsPage() left the tab alone.
        page->setTab(PageCalls::PreviousTab);
        screen.openCallsPage();
        QCOMPARE(screen.currentPageId(), PageId::Calls);
        QCOMPARE(page->currentTab(), int(PageCalls::UpcomingTab));
        // The factory is static, so it is cleared here to keep it out of the tests that follow.
        MainScreen::setPageFactory(PageId::Calls, {});
    }

    void aRequestIsDeclinedFromItsMenu()
    {
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        PageCalls page(&screen);
        page.setTab(PageCalls::InvitationsTab);
        QCOMPARE(page.list()->model()->rowCount(), 1);
        // Taken before the menu is used, so that requests sent by earlier tests do not count.
        const int mark = m_rig.mark();
        page.onCallMore(page.list()->model()->index(0, 0));
        ContextMenu* menu = shownMenu();
        QVERIFY(menu != nullptr);
        QCOMPARE(entries(menu), QStringList{QStringLiteral("Decline")});
        menu->activate(0);
        QVERIFY(m_rig.waitFor(tl::calls::scheduled::TLPDeclineScheduledCallRequest::TypeId, 1, mark));
    }

    // The refusal runs first and leaves the call in place; the second row needs it, as it again
    // expects exactly one upcoming call.
    void cancellingAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void cancellingAsksFirst()
    {
        QFETCH(bool, confirm);
        AnimationClock clock;
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        PageCalls page(&screen);
        page.setTab(PageCalls::UpcomingTab);
        QCOMPARE(page.list()->model()->rowCount(), 1);
        const int mark = m_rig.mark();
        page.onCallMore(page.list()->model()->index(0, 0));
        ContextMenu* menu = shownMenu();
        QVERIFY(menu != nullptr);
        QCOMPARE(entries(menu), QStringList{QStringLiteral("Cancel")});
        menu->activate(0);
        clock.settle();
        MessageBox* box = shownBox();
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("Are you sure want to cancel call \"C1\"?"));
        QWidget* answer = confirm ? box->holder()->acceptButton() : box->holder()->cancelButton();
        QTest::mouseClick(answer, Qt::LeftButton, {}, answer->rect().center());
        // The "no" row has to prove that nothing was sent, which waiting for a request cannot do.
        // The fence lets the traffic so far get through, and the requests since the mark are then
        // counted: 0 or 1.
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(tl::calls::scheduled::TLPCancelScheduledCall::TypeId, mark).size(),
                 confirm ? 1 : 0);
    }

    void aRecentCallHasAnEmptyMenu()
    {
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        PageCalls page(&screen);
        // An invalid index belongs to no scheduled call. The menu still opens, but without
        // entries.
        page.onCallMore(QModelIndex());
        ContextMenu* menu = shownMenu();
        QVERIFY(menu != nullptr);
        QVERIFY(menu->isEmpty());
    }

    // "Schedule a call": the contact picked in "Select a user" gets the scheduling dialog.
    void schedulingACallPicksAContact()
    {
        AnimationClock clock;
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        PageCalls page(&screen);
        QCOMPARE(page.actions().size(), 1);
        QCOMPARE(page.actions().first().text, QStringLiteral("Schedule a call"));
        page.actions().first().callback();
        clock.settle();
        auto* picker = shownDialog<ContactsPickerDialog>();
        QVERIFY(picker != nullptr);
        QCOMPARE(picker->title(), QStringLiteral("Select a user"));
        // No accept button: clicking a contact is what makes the choice.
        QVERIFY(picker->acceptText().isEmpty());
        QCOMPARE(contactNames(picker), (QStringList{"Cara Private", "Dan Private"}));
        clickContact(picker, QStringLiteral("Dan Private"));
        // Lets the picker finish closing and the next dialog open, because shownDialog() looks at
        // the one currently open.
        clock.settle();
        auto* scheduling = shownDialog<CreateScheduledCallDialog>();
        QVERIFY(scheduling != nullptr);
        QCOMPARE(scheduling->peer(), m_rig.active()->model()->user(22));
    }

    // The picker's tabs and search choose the contacts listed; a click calls back once and closes.
    void thePickerFiltersAndPicksOnce()
    {
        AnimationClock clock;
        QList<base::CVUser*> picked;
        auto* picker = new ContactsPickerDialog(m_rig.active(), QStringLiteral("Select a user"),
                                                [&picked](base::CVUser* user) { picked.append(user); });
        // The picker is deleted once it has closed, which would leave the plain pointer dangling.
        // QPointer turns null at that moment, so the last check can use it.
        const QPointer<ContactsPickerDialog> alive(picker);
        UiFacade::instance()->showDialog(picker, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        QCOMPARE(shownDialog<ContactsPickerDialog>(), picker);
        QVERIFY(picker->tabs()->isVisible());
        QCOMPARE(picker->list()->y(), picker->tabs()->height() + 16);
        QTest::mouseClick(picker->tabs()->segments().at(1), Qt::LeftButton);
        QCOMPARE(contactNames(picker), QStringList{"Eve Public"});
        QTest::mouseClick(picker->tabs()->segments().at(0), Qt::LeftButton);
        QCOMPARE(contactNames(picker), (QStringList{"Cara Private", "Dan Private"}));
        // Sets the filter on the contacts model directly, without typing into the search field.
        // The empty string further down matches everything again.
        picker->contacts()->setFilterFixedString(QStringLiteral("nobody"));
        QVERIFY(contactNames(picker).isEmpty());
        QCOMPARE(picker->list()->listView()->emptyText(), QStringLiteral("No contacts found"));
        picker->contacts()->setFilterFixedString(QString());
        clickContact(picker, QStringLiteral("Cara Private"));
        // The second click comes before the clock is settled, while the closing picker still
        // exists. It must not call back again, so the list holds Cara once.
        clickContact(picker, QStringLiteral("Cara Private"));
        QCOMPARE(picked, QList<base::CVUser*>{m_rig.active()->model()->user(21)});
        clock.settle();
        QVERIFY(alive.isNull());
    }

    // Without public contacts the picker has no tabs and its list starts at the top.
    void thePickerWithoutPublicContacts()
    {
        // The override has to cover both the construction and the layout, and is lifted straight
        // after, so other tests see the usual setting even if a check below fails.
        config::overrideFeature(config::Feature::PublicContacts, false);
        ContactsPickerDialog picker(m_rig.active(), QStringLiteral("Select a user"), {});
        picker.resize(320, 400);
        // The picker is never shown, so it is laid out by hand at a fixed size.
        picker.layoutContent();
        config::overrideFeature(config::Feature::PublicContacts, std::nullopt);
        QVERIFY(picker.tabs()->isHidden());
        QCOMPARE(picker.list()->y(), 0);
        // Without tabs neither their height nor the gap of 16 below them is added, so the content
        // is just as high as the list.
        QCOMPARE(picker.contentHeight(), picker.list()->preferredHeight());
    }

private:
    // Started once for the whole class, so its model and the record of requests carry over from
    // test to test.
    ApiRig m_rig;
};

QTEST_MAIN(TestCallsPage)
#include "tst_callspage.moc"
