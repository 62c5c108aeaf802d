/*
 * Checks the header of a search page and its actions menu by laying out real widgets and comparing
 * exact pixel positions. A page subclass records the search callbacks, while a stub application
 * supplies the passcode state through UiFacade and notes when it is locked. Each test builds its
 * own context, screen and page, in that order, because each is passed to the next. The menu is not
 * reachable through the page here, so the tests look it up among the application's visible
 * top-level windows.
 */
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/mainscreenpagewithsearch.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/searchfield.h"
#include "tests/base/support/contextfixture.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Plain public flags stand in for real passcode storage, so a test sets passcode directly and then
// reads locked to see whether the lock button reached lock(). unlock() accepts any text but leaves
// locked as it was.
class PasscodeApplication : public ShellApplication
{
public:
    bool isLocked() const override { return locked; }
    bool unlock(const QString&) override { return true; }
    void saveSettings(int) override {}
    void removePasscode() override {}
    bool setLocalPasscode(const QString&) override { return false; }
    void sendLog() override {}
    bool hasPasscode() const override { return passcode; }
    void lock() override { locked = true; }

    bool passcode = false;
    bool locked = false;
};

class SearchPage : public MainScreenPageWithSearch
{
public:
    using MainScreenPageWithSearch::MainScreenPageWithSearch;

    PageId pageId() const override { return PageId::Contacts; }

    // Queries are appended in arrival order, duplicates and empty ones included, so a test can
    // compare the whole sequence rather than just the final text.
    QStringList queries;
    int cleared = 0;

protected:
    void onSearchTextChanged(const QString& query) override { queries.append(query); }
    void onSearchCleared() override { ++cleared; }
};

// Returns the first visible menu, or null when there is none. The visibility test matters because
// a closed menu can remain a top-level widget until it is deleted.
ContextMenu* shownMenu()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<ContextMenu*>(top); menu != nullptr && menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

} // namespace

// The header of the search pages: search line, actions and lock button.
class TestPageBases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        UiFacade::instance()->setApplication(&m_app);
    }

    // UiFacade keeps using the address given in initTestCase(), so the flags are reset by
    // assigning to the same object, not by replacing it.
    void init() { m_app = PasscodeApplication(); }

    void headerMakesRoomForItsButtons()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        SearchPage page(&screen);
        page.initialize();
        page.resize(400, 600);
        page.show();
        // The header takes 55 pixels: the 35 high search line with 10 above and 10 below. The
        // content gets the remaining 600 - 55 = 545.
        QCOMPARE(page.contentRect(), QRect(0, 55, 400, 545));
        QVERIFY(page.actionsButton()->isHidden());
        QVERIFY(page.lockButton()->isHidden());
        QCOMPARE(page.searchField()->geometry(), QRect(10, 10, 380, 35));

        page.addAction(QStringLiteral("First"), StylePixmap(), {});
        page.relayout();
        const int actions = page.actionsButton()->width();
        QVERIFY(!page.actionsButton()->isHidden());
        // The search line spans columns 10 to 389 when alone. The button takes over the right edge
        // at 389, and the line gives up the button's width plus a gap of 5.
        QCOMPARE(page.searchField()->geometry().right(), 389 - 5 - actions);
        QCOMPARE(page.actionsButton()->geometry().right(), 389);

        // A passcode set while the page shows puts the lock at the far right at once.
        m_app.passcode = true;
        // Setting the flag notifies nobody, so the signal is sent by hand, after the flag is in
        // place. No relayout() call follows: the signal alone must move the buttons.
        emit UiFacade::instance()->passcodeChanged();
        const int lock = page.lockButton()->width();
        QVERIFY(!page.lockButton()->isHidden());
        QCOMPARE(page.lockButton()->geometry().right(), 389);
        QCOMPARE(page.actionsButton()->geometry().right(), 389 - 5 - lock);
        // Two buttons cost two gaps of 5, hence the 10.
        QCOMPARE(page.searchField()->geometry().right(), 389 - 10 - lock - actions);
        QTest::mouseClick(page.lockButton(), Qt::LeftButton, {}, page.lockButton()->rect().center());
        QVERIFY(m_app.locked);

        page.clearActions();
        page.relayout();
        QVERIFY(page.actionsButton()->isHidden());
        QCOMPARE(page.searchField()->geometry().right(), 389 - 5 - lock);
    }

    void actionsMenuListsTheActionsInOrder()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        SearchPage page(&screen);
        QStringList ran;
        page.addAction(QStringLiteral("New Group"), StylePixmap(),
                       [&ran] { ran.append(QStringLiteral("group")); });
        page.addAction(QStringLiteral("Schedule a call"), StylePixmap(),
                       [&ran] { ran.append(QStringLiteral("call")); });
        page.resize(400, 600);
        page.show();
        QTest::mouseClick(page.actionsButton(), Qt::LeftButton, {}, page.actionsButton()->rect().center());
        ContextMenu* menu = shownMenu();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->menuActions().size(), 2);
        QCOMPARE(menu->menuActions().at(0)->text(), QStringLiteral("New Group"));
        QCOMPARE(menu->menuActions().at(1)->text(), QStringLiteral("Schedule a call"));
        // Indexes count from zero, so 1 runs the second action, and the list must hold "call"
        // alone.
        menu->activate(1);
        QCOMPARE(ran, QStringList{QStringLiteral("call")});
    }

    // Opened by a key, with the pointer elsewhere, the actions menu opens under its button, their
    // right edges lined up; by a click, where the pointer is.
    void actionsMenuOpensUnderItsButtonByKey()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        SearchPage page(&screen);
        page.addAction(QStringLiteral("New Group"), StylePixmap(), [] {});
        page.resize(400, 600);
        page.show();
        QCursor::setPos(page.mapToGlobal(QPoint(10, 500)));
        IconButton* button = page.actionsButton();
        // Emitting the signal leaves the pointer at the far point set above, which a simulated
        // click on the button would not represent.
        emit button->clicked();
        ContextMenu* menu = shownMenu();
        QVERIFY(menu != nullptr);
        const QPoint under = button->mapToGlobal(QPoint(button->width(), button->height()));
        // topRight() names the last column inside the menu, while the button's width and height
        // give the point just past its corner, so one pixel is added to x.
        QCOMPARE(menu->geometry().topRight() + QPoint(1, 0), under);
        menu->close();
        // Runs pending deleteLater() calls now, so that a menu closed that way cannot linger into
        // the next lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QPoint pointer = button->mapToGlobal(button->rect().center());
        QCursor::setPos(pointer);
        emit button->clicked();
        menu = shownMenu();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->pos(), pointer);
    }

    void searchLineReportsToThePage()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        SearchPage page(&screen);
        page.resize(400, 600);
        page.show();
        page.setSearchPlaceholder(QStringLiteral("Search users"));
        // Keys arrive one at a time, so the page sees "a" and then "ab"; clearSearch() adds the
        // empty third query.
        QTest::keyClicks(page.searchField()->input(), QStringLiteral("ab"));
        QCOMPARE(page.searchText(), QStringLiteral("ab"));
        page.clearSearch();
        QCOMPARE(page.queries, (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QString()}));
    }

private:
    PasscodeApplication m_app;
};

QTEST_MAIN(TestPageBases)
#include "tst_pagebases.moc"
