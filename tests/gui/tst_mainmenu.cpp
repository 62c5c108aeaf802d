/*
 * Builds a whole MainScreen on a fixture context for each test and looks at the menu inside it:
 * which page buttons it has, which one is checked, and what the badges say. Pages are probes
 * registered once through the page factories, so choosing a page shows the menu's part of the
 * switch without the real page content. Clicks and keys go in at the buttons and come out as the
 * screen's current page; setCurrentPage() on the screen goes the other way. The style, the
 * factories and the feature override outlive a single test, and only the override is reset after
 * each one.
 */
#include "base/context/contextmodel.h"
#include "core/featureoverride.h"
#include "core/globalconfig.h"
#include "gui/screens/mainmenu.h"
#include "gui/screens/mainmenubutton.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/organizationbutton.h"
#include "gui/screens/pages/mainscreenpage.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbuttonwithcounter.h"
#include "gui/widgets/scaledpx.h"
#include "tests/base/support/contextfixture.h"
#include "tests/models/scheduledevents.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// A page that adds nothing to its base but the id it was made with, enough for the screen to
// report which page is current.
class ProbePage : public MainScreenPage
{
public:
    ProbePage(MainScreen* screen, PageId id)
        : MainScreenPage(screen)
        , m_id(id)
    {}

    PageId pageId() const override { return m_id; }

private:
    PageId m_id;
};

// Keeps the order of pageButtons(), so comparing the result checks order and number as well as
// membership.
QList<PageId> pageIds(const MainMenu& menu)
{
    QList<PageId> ids;
    for (const MainMenuButton* button : menu.pageButtons()) {
        ids.append(button->pageId());
    }
    return ids;
}

} // namespace

// The main menu: its page buttons, their badges and the page they switch to.
class TestMainMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        // Casts each index to a PageId, which relies on the ids running from 0 up to PageCount
        // without gaps. The factory captures its id by value, because it runs long after the loop
        // variable is gone.
        for (int index = 0; index < MainScreen::PageCount; ++index) {
            const auto id = PageId(index);
            MainScreen::setPageFactory(id, [id](MainScreen* screen) { return new ProbePage(screen, id); });
        }
    }

    // Runs after every data row, also when a check has failed and left the test early, so a forced
    // value can't leak into the tests that set none.
    void cleanup() { config::overrideFeature(config::Feature::SeparateAnonymousChats, std::nullopt); }

    void pagesFollowTheVisitsSwitch_data()
    {
        QTest::addColumn<bool>("visits");
        QTest::addColumn<QList<PageId>>("ids");
        // Seven pages without Visits; the row below has eight, with Visits directly after Chats
        // and the rest in the same order.
        QTest::newRow("off") << false << QList<PageId>{PageId::Chats,    PageId::Channels, PageId::Calls,
                                                       PageId::Meetings, PageId::Contacts, PageId::Settings,
                                                       PageId::Calendar};
        QTest::newRow("on") << true << QList<PageId>{PageId::Chats,    PageId::Visits,   PageId::Channels,
                                                     PageId::Calls,    PageId::Meetings, PageId::Contacts,
                                                     PageId::Settings, PageId::Calendar};
    }

    void pagesFollowTheVisitsSwitch()
    {
        QFETCH(bool, visits);
        QFETCH(QList<PageId>, ids);
        // The override is in place before the screen exists, so the menu is checked as it is first
        // built.
        config::overrideFeature(config::Feature::SeparateAnonymousChats, visits);
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.resize(1000, 700);
        screen.show();
        MainMenu* menu = screen.menu();
        QCOMPARE(pageIds(*menu), ids);
        QCOMPARE(menu->geometry(), QRect(0, 0, 88, 700));
        // Without the home screen the first page button sits right below the logo square.
        QVERIFY(menu->homeButton()->isHidden());
        QCOMPARE(menu->pageButtons().first()->y(), 88);
        // The 62 pixel button is centred in the 88 pixel logo square: (88 - 62) / 2 = 13 on each
        // side.
        QCOMPARE(menu->organizationButton()->geometry(), QRect(13, 13, 62, 62));
        // Runs with the switch off too, when Visits has no button: the counter must then be
        // ignored, and the choice must leave the screen with no current page at all.
        menu->setCounter(PageId::Visits, 5);
        menu->setCurrentPage(PageId::Visits);
        QCOMPARE(screen.currentPageId(), visits ? std::optional(PageId::Visits) : std::nullopt);
        if (visits) {
            QCOMPARE(menu->pageButton(PageId::Visits)->counterText(), QStringLiteral("5"));
        }
    }

    void aClickSwitchesThePage()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.resize(1000, 700);
        screen.show();
        // A page is chosen first, so the click has a checked button to release.
        screen.setCurrentPage(PageId::Chats);
        MainMenu* menu = screen.menu();
        QVERIFY(menu->pageButton(PageId::Chats)->isChecked());
        MainMenuButton* settings = menu->pageButton(PageId::Settings);
        QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
        QCOMPARE(screen.currentPageId(), PageId::Settings);
        QVERIFY(settings->isChecked());
        QVERIFY(!menu->pageButton(PageId::Chats)->isChecked());
        // The screen checks the button of a page chosen elsewhere.
        screen.setCurrentPage(PageId::Calls);
        QVERIFY(menu->pageButton(PageId::Calls)->isChecked());
        QVERIFY(!settings->isChecked());
    }

    // The page buttons are a radio group on the bus, reached by Tab, which they show, and chosen
    // with Space or Return.
    void thePageButtonsByKeyboard()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.resize(1000, 700);
        screen.show();
        // Keyboard focus needs an active window; without the wait, hasFocus() below could still be
        // false.
        QApplication::setActiveWindow(&screen);
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        screen.setCurrentPage(PageId::Chats);
        MainMenu* menu = screen.menu();
        MainMenuButton* calls = menu->pageButton(PageId::Calls);
        QAccessibleInterface* reported = QAccessible::queryAccessibleInterface(calls);
        QVERIFY(reported != nullptr);
        QCOMPARE(reported->role(), QAccessible::RadioButton);
        QVERIFY(reported->state().focusable);
        QVERIFY(reported->state().checkable);
        // TabFocus leaves out focus by click, so choosing a page with the mouse doesn't move the
        // keyboard focus to its button.
        QCOMPARE(calls->focusPolicy(), Qt::TabFocus);
        // A point two scaled pixels in from the right edge, at half height, where the focus frame
        // passes. It is sampled before and after focusing, so the accent colour can only have come
        // from the focus.
        const QPoint frame(calls->width() - px(2), calls->height() / 2);
        QVERIFY(calls->grab().toImage().pixelColor(frame) != guiStyle().color(ColorSlot::Accent).color());
        calls->setFocus(Qt::TabFocusReason);
        QVERIFY(calls->hasFocus());
        // The focus shows as a frame round the button.
        QCOMPARE(calls->grab().toImage().pixelColor(frame), guiStyle().color(ColorSlot::Accent).color());
        QTest::keyClick(calls, Qt::Key_Space);
        QCOMPARE(screen.currentPageId(), PageId::Calls);
        // state() is asked again rather than kept from above, as it describes the button at the
        // time of the call.
        QVERIFY(reported->state().checked);
        MainMenuButton* settings = menu->pageButton(PageId::Settings);
        settings->setFocus(Qt::TabFocusReason);
        QTest::keyClick(settings, Qt::Key_Return);
        QCOMPARE(screen.currentPageId(), PageId::Settings);
    }

    void badges_data()
    {
        QTest::addColumn<int>("chats");
        QTest::addColumn<int>("others");
        QTest::addColumn<QString>("chatsBadge");
        QTest::addColumn<QString>("othersBadge");
        // Zero gives an empty text, not "0".
        QTest::newRow("none") << 0 << 0 << QString() << QString();
        QTest::newRow("small") << 7 << 12 << QStringLiteral("7") << QStringLiteral("12");
        // The two badges have different caps: chats stop at 99, so 100 reads "99+", and the
        // organization button stops at 999, so 1000 reads "999+". The next row holds the largest
        // values still written in full.
        QTest::newRow("limits") << 100 << 1000 << QStringLiteral("99+") << QStringLiteral("999+");
        QTest::newRow("below the limits") << 99 << 999 << QStringLiteral("99") << QStringLiteral("999");
    }

    void badges()
    {
        QFETCH(int, chats);
        QFETCH(int, others);
        QFETCH(QString, chatsBadge);
        QFETCH(QString, othersBadge);
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        // The third value belongs to Channels and the last to the organization button. The middle
        // two differ, so a mix-up of arguments would show as a 4 on Channels.
        screen.setMenuCounters(chats, 4, 2, others);
        MainMenu* menu = screen.menu();
        QCOMPARE(menu->pageButton(PageId::Chats)->counterText(), chatsBadge);
        QCOMPARE(menu->pageButton(PageId::Channels)->counterText(), QStringLiteral("2"));
        QCOMPARE(menu->organizationButton()->badgeText(), othersBadge);
    }

    void requestBadgesCountPendingRequests()
    {
        ContextFixture fixture;
        base::ContextModel* model = fixture.model();
        // Three calls of which two are requests, then two meetings of which one is made with true
        // as its last argument. They exist before the screen does, so the first badges come from
        // counting what is already there.
        base::meetings::ScheduledCall* first = scheduledevents::call(model, 1, 5, scheduledevents::Now);
        first->setRequest(true);
        scheduledevents::call(model, 2, 6, scheduledevents::Now)->setRequest(true);
        scheduledevents::call(model, 3, 7, scheduledevents::Now);
        scheduledevents::meeting(model, 3, scheduledevents::Now, 0, 0, true);
        scheduledevents::meeting(model, 4, scheduledevents::Now, 0, 0, false);
        MainScreen screen(nullptr, &fixture.context);
        MainMenu* menu = screen.menu();
        QCOMPARE(menu->pageButton(PageId::Calls)->counterText(), QStringLiteral("2"));
        QCOMPARE(menu->pageButton(PageId::Meetings)->counterText(), QStringLiteral("1"));
        // A cancelled request no longer counts once the registry tells.
        first->setClosed(true);
        // The change reaches the menu through the event loop, so pending events run before the
        // badge is read: two requests less the closed one leave 1.
        QCoreApplication::processEvents();
        QCOMPARE(menu->pageButton(PageId::Calls)->counterText(), QStringLiteral("1"));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file; its
// meta-object code has to be compiled along with it.
QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
