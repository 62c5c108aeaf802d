/*
 * Drives a PageChats on a shown MainScreen with synthetic keys and clicks, then reads back its
 * search mode, list model, texts and geometry. Text in the search field moves the page out of
 * NoSearch, the mode panel chooses which search runs, and emptying the field brings the chat list
 * back, except in a search within one chat. Each test builds its context first, then the screen,
 * then the page, and shares nothing with the others. The last tests look at the rows: their
 * heights, the chat a press opens and the text given to a screen reader.
 */
#include "base/context/context.h"
#include "base/manager/accountmanager.h"
#include "gui/screens/businesssearchfilterwidget.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/screens/searchmodepanel.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/textbutton.h"
#include "models/dialogsroles.h"
#include "models/modeldialogsproxy.h"
#include "models/modeloverallsearch.h"
#include "models/modeloverallsearchproxy.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemamessages.h"
#include "tests/models/conversations.h"
#include "tests/search/searchrig.h"
#include "tl/generated/account.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Sends one key event per character, so "ann" changes the search text three times. Nothing is
// cleared first: "a" and a later "b" leave "ab" in the line.
void type(PageChats& page, const QString& text)
{
    page.searchField()->input()->setFocus();
    QTest::keyClicks(page.searchField()->input(), text);
}

// Sends the key straight to the input without setting the focus, and relies on an earlier type()
// having left the cursor behind the text.
void backspace(PageChats& page)
{
    QTest::keyClick(page.searchField()->input(), Qt::Key_Backspace);
}

} // namespace

// The chats page: its list, the search modes typing leads to, and what a press on a row opens.
class TestChatsPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, after QTEST_MAIN has built the QApplication and before the first test, so the
    // style is there when widgets are made.
    void initTestCase() { widgetfixture::loadStyle(); }

    void typingSwitchesBetweenTheListAndTheSearch()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, false);
        page.resize(400, 600);
        page.show();
        QCOMPARE(page.pageId(), PageId::Chats);
        QCOMPARE(page.searchMode(), int(PageChats::NoSearch));
        QCOMPARE(page.list()->model(), page.modeModel(PageChats::NoSearch));
        QCOMPARE(page.searchField()->input()->title(), QStringLiteral("Search"));

        type(page, QStringLiteral("a"));
        QCOMPARE(page.searchMode(), int(PageChats::EverythingSearch));
        QCOMPARE(page.list()->model(), page.modeModel(PageChats::EverythingSearch));
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No results found"));
        type(page, QStringLiteral("b"));
        QCOMPARE(page.searchMode(), int(PageChats::EverythingSearch));

        backspace(page);
        backspace(page);
        QCOMPARE(page.searchMode(), int(PageChats::NoSearch));
        QCOMPARE(page.list()->model(), page.modeModel(PageChats::NoSearch));
        QCOMPARE(page.searchField()->input()->title(), QStringLiteral("Search"));
        QCOMPARE(page.list()->emptyText(), QString());
    }

    void modesShowTheirTexts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("messages") << int(PageChats::MessagesSearch) << QStringLiteral("No messages found")
                                  << QStringLiteral("Search in chats");
        QTest::newRow("people") << int(PageChats::PeopleSearch) << QStringLiteral("No users found")
                                << QStringLiteral("Search users");
        QTest::newRow("bots") << int(PageChats::BotsSearch) << QStringLiteral("No bots found")
                              << QStringLiteral("Search bots");
    }

    // Sets the mode by code and never shows the page: setSearchMode() itself has to switch model,
    // empty text and placeholder, with no typing involved.
    void modesShowTheirTexts()
    {
        QFETCH(int, mode);
        QFETCH(QString, empty);
        QFETCH(QString, placeholder);
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, false);
        page.setSearchMode(mode);
        QCOMPARE(page.searchMode(), mode);
        QCOMPARE(page.list()->model(), page.modeModel(mode));
        QCOMPARE(page.list()->emptyText(), empty);
        QCOMPARE(page.searchField()->input()->title(), placeholder);
    }

    // Backspacing to an empty line ends an ordinary search but not a search in one chat; there the
    // clear button is the way back to the list.
    void theSearchInAChatStaysUntilCleared()
    {
        ContextFixture fixture;
        base::CVUser* peer = conversations::user(fixture.model(), 5, QStringLiteral("Ann"));
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, false);
        page.resize(400, 600);
        page.show();
        QSignalSpy modes(&page, &PageChats::messagesSearchModeChanged);
        page.searchInChat(peer);
        QVERIFY(page.isMessagesSearchMode());
        // takeLast() removes the record it reads, so the check after the clear button needs a
        // signal of its own. The event loop does not run in between, so searchInChat() has to emit
        // before it returns.
        QCOMPARE(modes.takeLast().at(0).toBool(), true);
        QCOMPARE(page.list()->emptyText(), QStringLiteral("No messages found"));
        type(page, QStringLiteral("x"));
        backspace(page);
        QVERIFY(page.isMessagesSearchMode());
        // The line is empty again here, yet the button must still be visible, because it ends the
        // search in the chat.
        QVERIFY(page.searchField()->clearButton()->isVisible());
        QTest::mouseClick(page.searchField()->clearButton(), Qt::LeftButton, {},
                          page.searchField()->clearButton()->rect().center());
        QCOMPARE(page.searchMode(), int(PageChats::NoSearch));
        QCOMPARE(modes.takeLast().at(0).toBool(), false);
    }

    void theModePanelPicksTheSearch()
    {
        RecordingHost host;
        base::AccountManager accounts(&host);
        auto account = tl::Ptr<tl::TL_account>::create();
        account->id = 7;
        // This account has to be set before BusinessSearch is asked for; in
        // businessSearchNeedsBusinessFeatures(), which sets none, the same mode is refused.
        accounts.setAccount(*account);
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, false);
        page.resize(400, 600);
        page.show();
        QVERIFY(page.searchModePanel()->isHidden());
        type(page, QStringLiteral("ann"));
        QCOMPARE(page.searchMode(), int(PageChats::EverythingSearch));
        QVERIFY(page.searchModePanel()->isVisible());
        // QRect::bottom() is the last pixel row inside the rectangle, so the list starts one below
        // it: a panel at y 50 with height 30 ends at 79 and the list stands at 80.
        QCOMPARE(page.list()->y(), page.searchModePanel()->geometry().bottom() + 1);
        for (TextButton* button : page.searchModePanel()->buttons()) {
            if (button->text() == QStringLiteral("People")) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            }
        }
        QCOMPARE(page.searchMode(), int(PageChats::PeopleSearch));
        QCOMPARE(page.searchText(), QStringLiteral("ann"));
        // Chosen on the panel, not on the page, to check that the page follows. The filter then
        // pushes the list further down.
        page.searchModePanel()->selectMode(PageChats::BusinessSearch);
        QCOMPARE(page.searchMode(), int(PageChats::BusinessSearch));
        QVERIFY(page.businessFilter()->isVisible());
        QCOMPARE(page.list()->y(), page.businessFilter()->geometry().bottom() + 1);
        // Emptying the line goes back to the list; the panel keeps its choice for the next search.
        page.clearSearch();
        QCOMPARE(page.searchMode(), int(PageChats::NoSearch));
        QVERIFY(page.searchModePanel()->isHidden());
        QVERIFY(page.businessFilter()->isHidden());
        type(page, QStringLiteral("b"));
        QCOMPARE(page.searchMode(), int(PageChats::BusinessSearch));
    }

    // Tab from the search line meets the mode tabs before the results, as they stand on the
    // screen, and a tab taken with Space picks its search and keeps the keyboard.
    void theModeTabsTakeTheKeyboard()
    {
        RecordingHost host;
        base::AccountManager accounts(&host);
        auto account = tl::Ptr<tl::TL_account>::create();
        account->id = 7;
        accounts.setAccount(*account);
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, false);
        page.resize(400, 600);
        page.show();
        // QApplication::focusWidget() needs an active window to report a widget, and both loops
        // below find their way through it.
        QApplication::setActiveWindow(page.window());
        QVERIFY(QTest::qWaitForWindowActive(page.window()));
        type(page, QStringLiteral("ann"));
        QVERIFY(page.searchModePanel()->isVisible());
        const QList<TextButton*>& tabs = page.searchModePanel()->buttons();
        QStringList met;
        // Follows the tab order until a mode tab has the focus and notes each stop, so that a
        // failure can name the path taken. The limit of eight stops ends the loop if no tab is
        // met; the comparison with tabs.first() then fails.
        while (!tabs.contains(QApplication::focusWidget()) && met.size() < 8) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QWidget* now = QApplication::focusWidget();
            met.append(now != nullptr
                           ? now->accessibleName() + QLatin1Char('/') + now->metaObject()->className()
                           : QStringLiteral("nothing"));
            QVERIFY2(now != page.list(), qPrintable(met.join(QStringLiteral(", "))));
        }
        QCOMPARE(QApplication::focusWidget(), tabs.first());
        TextButton* people = nullptr;
        // Goes on from tab to tab. The cast gives null once the focus lands on something other
        // than a TextButton, which ends the loop and fails the check after it.
        while ((people = qobject_cast<TextButton*>(QApplication::focusWidget())) != nullptr &&
               people->text() != QStringLiteral("People")) {
            QTest::keyClick(people, Qt::Key_Tab);
        }
        QVERIFY(people != nullptr);
        QTest::keyClick(people, Qt::Key_Space);
        QCOMPARE(page.searchMode(), int(PageChats::PeopleSearch));
        QCOMPARE(page.searchText(), QStringLiteral("ann"));
        QCOMPARE(QApplication::focusWidget(), people);
    }

    // A mode that can't be offered is turned down quietly: the call returns as usual and the page
    // stays in NoSearch.
    void businessSearchNeedsBusinessFeatures()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, false);
        // No signed-in account offers business features here.
        page.setSearchMode(PageChats::BusinessSearch);
        QCOMPARE(page.searchMode(), int(PageChats::NoSearch));
    }

    // With an empty header rectangle the content starts at y 0 and fills the whole 400 by 600
    // page. Search is closed both ways: the field is disabled and a mode set by code is refused.
    void aGuestContextHasNoHeaderAndNoSearch()
    {
        TestContext guest(7, true);
        MainScreen screen(nullptr, &guest);
        screen.show();
        PageChats page(&screen, false);
        page.resize(400, 600);
        QCOMPARE(page.headerRect(), QRect());
        QCOMPARE(page.contentRect(), QRect(0, 0, 400, 600));
        QVERIFY(!page.searchField()->isEnabled());
        QVERIFY(page.bookmarksButton()->isHidden());
        page.setSearchMode(PageChats::EverythingSearch);
        QCOMPARE(page.searchMode(), int(PageChats::NoSearch));
    }

    // The second constructor argument chooses the page: true gives PageId::Visits here, while
    // false gives PageId::Chats in the first test.
    void visitsShowTheirOwnList()
    {
        ContextFixture fixture;
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, true);
        QCOMPARE(page.pageId(), PageId::Visits);
        QCOMPARE(page.listKind(), 2);
        QVERIFY(page.actions().isEmpty());
    }

    // While the overall search shows chats only, its rows are of one size and none is read as
    // they change; the people found come with their header row, half as high as a chat's, and
    // leave with the next keystroke.
    void theSearchSectionsKeepTheirHeights()
    {
        SearchRig rig;
        // However the test ends: a rig left running would answer later tests' timers.
        const auto stop = qScopeGuard([&rig] { rig.stop(); });
        QVERIFY(rig.start());
        base::Context* context = rig.rig.active();
        // Both names match "n", so these two chats are found as soon as the letter is typed. Noor
        // is no listed chat and has to come through the people searcher.
        conversations::listed(context->model(), conversations::user(context->model(), 300, "Nina"), 200);
        conversations::listed(context->model(), conversations::user(context->model(), 301, "Nils"), 100);
        rig.add(Person{310, "Noor", "", ""});
        {
            // The inner block destroys the page and the screen before the guard stops the rig.
            MainScreen screen(nullptr, context);
            screen.show();
            PageChats page(&screen, false);
            page.resize(400, 600);
            page.show();
            type(page, QStringLiteral("n"));
            QAbstractItemModel* search = page.list()->model();
            QCOMPARE(search->rowCount(), 2);
            QVERIFY(page.list()->uniformItemSizes());

            // The cast is unchecked. It holds because typing has put the page in EverythingSearch,
            // whose model is this proxy.
            auto* proxy = static_cast<ModelOverallSearchProxy*>(search);
            auto& people = proxy->source()->searcher(ModelOverallSearch::People);
            // Stopping the timer and calling loadMore() by hand asks for people now, and keeps the
            // timer from starting the same search again.
            people.debounceTimer().stop();
            people.loadMore();
            // Two chats, the header and Noor make four rows; the people arrive through the event
            // loop, hence the wait.
            QVERIFY(QTest::qWaitFor([&] { return search->rowCount() >= 4; }, ApiRig::WaitMs));
            QVERIFY(!page.list()->uniformItemSizes());
            // Row 1 is the last chat, row 2 the header and row 3 Noor. They must follow one
            // another without a gap: after a chat 60 high comes a header of 30, then a row of 60.
            const QRect chat = page.list()->visualRect(search->index(1, 0));
            const QRect header = page.list()->visualRect(search->index(2, 0));
            const QRect found = page.list()->visualRect(search->index(3, 0));
            QVERIFY(search->index(2, 0).data(DialogsRoles::PeopleHeaderRole).toBool());
            QCOMPARE(header.top(), chat.bottom() + 1);
            QCOMPARE(header.height(), chat.height() / 2);
            QCOMPARE(found.top(), header.bottom() + 1);
            QCOMPARE(found.height(), chat.height());

            // The line now reads "na": Nina still matches and Nils does not. The header and Noor
            // must go at once, without waiting for a new answer, which leaves one row.
            type(page, QStringLiteral("a"));
            QCOMPARE(search->rowCount(), 1);
            QVERIFY(page.list()->uniformItemSizes());
        }
    }

    void pressingAChatOpensIt()
    {
        ContextFixture fixture;
        base::CVUser* ann = conversations::user(fixture.model(), 5, QStringLiteral("Ann"));
        base::CVUser* bob = conversations::user(fixture.model(), 6, QStringLiteral("Bob"));
        // Bob's larger value must put him in row 0, although Ann is listed first; plain insertion
        // order would fail the first press.
        conversations::listed(fixture.model(), ann, 100);
        conversations::listed(fixture.model(), bob, 200);
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, false);
        page.resize(400, 600);
        page.show();
        QCOMPARE(page.list()->model()->rowCount(), 2);
        // The newest chat comes first.
        const QRect first = page.list()->visualRect(page.list()->model()->index(0, 0));
        QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(fixture.context.currentPeerId(), bob->peerId());
        const QRect second = page.list()->visualRect(page.list()->model()->index(1, 0));
        QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(fixture.context.currentPeerId(), ann->peerId());
    }

    // A chat's row tells a reader its unread count, and that it is muted while its counter shows
    // in the muted colour, then the last message with its sender in a group, as the row shows
    // them; it follows arrivals and reading.
    void aRowTellsItsUnreadCount()
    {
        ContextFixture fixture;
        base::CVUser* ann = conversations::user(fixture.model(), 5, QStringLiteral("Ann"));
        base::CVChat* team = conversations::chat(fixture.model(), 50, QStringLiteral("Team"));
        base::History* history = conversations::listed(fixture.model(), team, 100);
        // Adds an unread message from Ann, dated after the 100 the chat was listed with: message 2
        // gets date 102 and the text "Text 2". The recount and the event loop then run before the
        // row is read again.
        const auto arrive = [&](qint32 id) {
            auto message =
                schemaMessage(id, ann->peerId().id, team->peerId(), QStringLiteral("Text %1").arg(id));
            message->date = 100 + id;
            message->isUnread = true;
            // As the user stream's new message counts it.
            fixture.model()->addMessage(message, false);
            history->updateUnreadCount();
            QCoreApplication::processEvents();
        };
        arrive(1);
        arrive(2);
        MainScreen screen(nullptr, &fixture.context);
        screen.show();
        PageChats page(&screen, false);
        page.resize(400, 600);
        page.show();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page.list());
        QVERIFY(list && list->tableInterface());
        // Fetches the cell anew for each check, so that a row from before a change is not reused.
        const auto row = [&] { return list->tableInterface()->cellAt(0, 0); };
        QCOMPARE(row()->text(QAccessible::Name), QStringLiteral("Team"));
        // Two unread messages have arrived, but before the first setReadUntil() the row tells no
        // count.
        QCOMPARE(row()->text(QAccessible::Description), QStringLiteral("Ann: Text 2"));

        // Reading up to 1 leaves message 2 unread; messages 3 and 4 then make it three.
        history->setReadUntil(1);
        QCoreApplication::processEvents();
        QCOMPARE(row()->text(QAccessible::Description), QStringLiteral("1 unread, Ann: Text 2"));
        arrive(3);
        arrive(4);
        QCOMPARE(row()->text(QAccessible::Description), QStringLiteral("3 unread, Ann: Text 4"));

        // Muting is told beside a count: with messages 2 to 5 unread the row says "4 unread,
        // muted". Once all are read both parts disappear, though the notify settings have not
        // changed.
        QVERIFY(team->setNotifySettings(base::NotifySettingState(false, true)));
        arrive(5);
        QCOMPARE(row()->text(QAccessible::Description), QStringLiteral("4 unread, muted, Ann: Text 5"));

        history->setReadUntil(5);
        QCoreApplication::processEvents();
        QCOMPARE(row()->text(QAccessible::Description), QStringLiteral("Ann: Text 5"));
    }
};

QTEST_MAIN(TestChatsPage)
#include "tst_chatspage.moc"
