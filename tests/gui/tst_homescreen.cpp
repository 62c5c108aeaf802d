#include "gui/screens/home/counterbadge.h"
#include "gui/screens/home/homescreen.h"
#include "gui/screens/home/homescreenmenu.h"
#include "gui/screens/home/homescreenmenuitem.h"
#include "gui/screens/home/homescreenorganizationbar.h"
#include "gui/screens/home/upcomingmeetingspanel.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/textbutton.h"
#include "models/modelmeetingsproxy.h"
#include "tests/base/support/contextfixture.h"
#include "tests/models/scheduledevents.h"
#include "widgetfixture.h"

#include <QDateTime>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Answers with fixed values except for hasPasscode(), which reads a field the test can flip.
// Flipping it notifies nobody; the test has to emit passcodeChanged() itself.
class PasscodeApplication : public ShellApplication
{
public:
    bool isLocked() const override { return false; }
    bool unlock(const QString&) override { return true; }
    void saveSettings(int) override {}
    void removePasscode() override {}
    bool setLocalPasscode(const QString&) override { return false; }
    void sendLog() override {}
    bool hasPasscode() const override { return passcode; }
    void lock() override {}

    bool passcode = false;
};

} // namespace

// The home screen: its layouts, the tiles' counters and today's meetings.
class TestHomeScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        // UiFacade is handed a pointer to a member, which lives as long as the test object and so
        // outlasts the screens made in the tests.
        UiFacade::instance()->setApplication(&m_app);
    }

    void init() { m_app.passcode = false; }

    // Two columns of 375 and a gap of 30 take 780, so at 800 a margin of 10 is left on either
    // side. One pixel less and the panels are stacked.
    void menuAndPanelStandSideBySideFrom800_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("799") << 799 << true;
        QTest::newRow("800") << 800 << false;
    }

    void menuAndPanelStandSideBySideFrom800()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        // Declared before the screen so that it is destroyed after it: the screen holds a pointer
        // to the fixture's context.
        ContextFixture fixture;
        HomeScreen screen(nullptr, &fixture.context);
        screen.resize(width, 900);
        screen.show();
        const QRect menu = screen.menu()->geometry();
        QCOMPARE(menu.size(), QSize(375, 305));
        if (stacked) {
            QCOMPARE(menu.left(), (width - 375) / 2);
            // QRect::bottom() is the last row inside the rectangle, so 1 is added before the gap
            // of 30.
            QCOMPARE(menu.top(), screen.organizationBar()->geometry().bottom() + 1 + 30);
        } else {
            QCOMPARE(menu.left(), (width - 2 * 375 - 30) / 2);
        }
    }

    void aPasscodeBringsTheLockButton()
    {
        ContextFixture fixture;
        HomeScreen screen(nullptr, &fixture.context);
        screen.resize(1000, 700);
        screen.show();
        screen.prepareToShow();
        QVERIFY(screen.lockButton()->isHidden());
        const int barRight = screen.organizationBar()->geometry().right();
        QCOMPARE(barRight + 1 + 10, screen.settingsButton()->x());
        m_app.passcode = true;
        emit UiFacade::instance()->passcodeChanged();
        QVERIFY(!screen.lockButton()->isHidden());
        QCOMPARE(screen.lockButton()->geometry().right() + 1 + 5, screen.settingsButton()->x());
        // The bar gives up the lock button's width plus its gap of 5, which keeps the space of 10
        // between the bar and the button next to it.
        QCOMPARE(screen.organizationBar()->geometry().right(), barRight - 5 - screen.lockButton()->width());
    }

    void countersReachTheirTiles()
    {
        ContextFixture fixture;
        // The meetings and calls badges are filled from the model while the screen is built; the
        // other three wait for setUnreadCounters().
        scheduledevents::meeting(fixture.model(), 1, scheduledevents::Now, 0, 0, true);
        scheduledevents::call(fixture.model(), 2, 5, scheduledevents::Now)->setRequest(true);
        HomeScreen screen(nullptr, &fixture.context);
        HomeScreenMenu* menu = screen.menu();
        QCOMPARE(menu->item(HomeScreenMenu::MeetingsItem)->badge()->text(), QStringLiteral("1"));
        QCOMPARE(menu->item(HomeScreenMenu::CallsItem)->badge()->text(), QStringLiteral("1"));
        screen.setUnreadCounters(7, 1234, 0);
        QCOMPARE(menu->item(HomeScreenMenu::ChatsItem)->badge()->text(), QStringLiteral("7"));
        QCOMPARE(menu->item(HomeScreenMenu::ChatsItem)->badge()->size(), QSize(24, 24));
        QCOMPARE(menu->item(HomeScreenMenu::ChannelsItem)->badge()->text(), QStringLiteral("1234"));
        // The badge widens with its text, from 24 for one digit to 42 for four, at the same
        // height. A count of 0 hides it.
        QCOMPARE(menu->item(HomeScreenMenu::ChannelsItem)->badge()->size(), QSize(42, 24));
        QVERIFY(menu->item(HomeScreenMenu::CommunitiesItem)->badge()->isHidden());
    }

    void aTileWithActionsHasADropDown()
    {
        HomeScreenMenuItem item(nullptr, QSize(125, 145), StylePixmap(), QStringLiteral("Meetings"), {});
        // The tile is never shown, so isVisible() would be false either way; isHidden() tells
        // whether the button itself was hidden.
        QVERIFY(item.dropDownButton()->isHidden());
        item.addAction(QStringLiteral("Meet Now"), StylePixmap(), {});
        QVERIFY(!item.dropDownButton()->isHidden());
        QCOMPARE(item.dropDownButton()->x(), item.label()->geometry().right() + 1 + 5);
    }

    void todaysMeetingsFillThePanel()
    {
        ContextFixture fixture;
        UpcomingMeetingsPanel panel(nullptr, &fixture.context);
        panel.resize(375, 305);
        panel.show();
        const QDate today = QDateTime::currentDateTime().date();
        panel.setDate(today);
        QVERIFY(panel.list()->isHidden());
        QVERIFY(panel.emptyLabel()->isVisible());
        QVERIFY(panel.scheduleButton()->isVisible());
        QVERIFY(!panel.refreshTimer().isActive());
        // Noon lies well inside the day, so the meeting belongs to the date given to the panel.
        const qint64 noon = QDateTime(today, QTime(12, 0)).toSecsSinceEpoch();
        scheduledevents::meeting(fixture.model(), 9, noon);
        // Lets posted events run before the panel is checked.
        QCoreApplication::processEvents();
        QCOMPARE(panel.model()->rowCount(), 1);
        QVERIFY(panel.list()->isVisible());
        QVERIFY(panel.emptyLabel()->isHidden());
        // The timer runs only once there is a meeting to list; with the empty panel above it was
        // idle.
        QVERIFY(panel.refreshTimer().isActive());
        QCOMPARE(panel.refreshTimer().interval(), 10000);
    }

private:
    PasscodeApplication m_app;
};

QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
