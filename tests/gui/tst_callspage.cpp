#include "animationclock.h"
#include "base/calls/scheduledcalltype.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/callspage.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/modelrecentcallsproxy.h"
#include "models/modelscheduledcallsproxy.h"
#include "tests/base/api/apirig.h"
#include "tests/models/conversations.h"
#include "tests/models/scheduledevents.h"
#include "tl/generated/calls_scheduled.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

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

void clickTab(PageCalls& page, int index)
{
    QWidget* segment = page.tabs()->segments().at(index);
    QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
}

MessageBox* shownBox()
{
    auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
    DialogHolder* holder = window != nullptr ? window->overlayLayer()->openHolder() : nullptr;
    return holder != nullptr ? qobject_cast<MessageBox*>(holder->dialog()) : nullptr;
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
        QVERIFY(m_rig.start());
        m_rig.fixtures->answer(tl::calls::scheduled::TLPCancelScheduledCall::TypeId,
                               tl::Ptr<tl::CVL_void>::create());
        m_rig.fixtures->answer(tl::calls::scheduled::TLPDeclineScheduledCallRequest::TypeId,
                               tl::Ptr<tl::CVL_void>::create());
        base::ContextModel* model = m_rig.active()->model();
        conversations::user(model, 5, QStringLiteral("Ann"));
        conversations::user(model, 6, QStringLiteral("Bob"));
        scheduledevents::call(model, 1, 5, scheduledevents::Now + 100);
        scheduledevents::call(model, 2, 6, scheduledevents::Now + 200)->setRequest(true);
    }

    void cleanupTestCase() { m_rig.stop(); }

    void init()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->mainWindow()->show();
    }

    void cleanup()
    {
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
        PageCalls page(&screen);
        page.resize(400, 600);
        page.show();
        QVERIFY(page.searchField()->isHidden());
        QCOMPARE(page.currentTab(), int(PageCalls::UpcomingTab));
        QCOMPARE(page.list()->model(), page.scheduledCalls());
        QCOMPARE(page.scheduledCalls()->mode(), base::ScheduledCallType::Calls);
        clickTab(page, PageCalls::InvitationsTab);
        QCOMPARE(page.currentTab(), int(PageCalls::InvitationsTab));
        QCOMPARE(page.list()->model(), page.scheduledCalls());
        QCOMPARE(page.scheduledCalls()->mode(), base::ScheduledCallType::Requests);
        clickTab(page, PageCalls::PreviousTab);
        QCOMPARE(page.list()->model(), page.recentCalls());
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No calls found"));
    }

    void theMainScreenOpensTheFirstTab()
    {
        MainScreen::setPageFactory(3, [](MainScreen* screen) { return new PageCalls(screen); });
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        auto* page = qobject_cast<PageCalls*>(screen.page(3));
        page->setTab(PageCalls::PreviousTab);
        screen.openCallsPage();
        QCOMPARE(screen.currentPageId(), 3);
        QCOMPARE(page->currentTab(), int(PageCalls::UpcomingTab));
        MainScreen::setPageFactory(3, {});
    }

    void aRequestIsDeclinedFromItsMenu()
    {
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        PageCalls page(&screen);
        page.setTab(PageCalls::InvitationsTab);
        QCOMPARE(page.list()->model()->rowCount(), 1);
        const int mark = m_rig.mark();
        page.onCallMore(page.list()->model()->index(0, 0));
        ContextMenu* menu = shownMenu();
        QVERIFY(menu != nullptr);
        QCOMPARE(entries(menu), QStringList{QStringLiteral("Decline")});
        menu->activate(0);
        QVERIFY(m_rig.waitFor(tl::calls::scheduled::TLPDeclineScheduledCallRequest::TypeId, 1, mark));
    }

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
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(tl::calls::scheduled::TLPCancelScheduledCall::TypeId, mark).size(),
                 confirm ? 1 : 0);
    }

    void aRecentCallHasAnEmptyMenu()
    {
        MainScreen screen(nullptr, m_rig.active());
        screen.show();
        PageCalls page(&screen);
        page.onCallMore(QModelIndex());
        ContextMenu* menu = shownMenu();
        QVERIFY(menu != nullptr);
        QVERIFY(menu->isEmpty());
    }

private:
    ApiRig m_rig;
};

QTEST_MAIN(TestCallsPage)
#include "tst_callspage.moc"
