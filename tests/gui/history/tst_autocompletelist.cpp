// The composer's completion list over a bot's commands: filtering by the typed token, its height,
// its visibility timer and the keys it takes from the text input.
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "gui/delegates/botcommanddelegate.h"
#include "gui/history/autocompletelist.h"
#include "gui/widgets/listview.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemausers.h"
#include "tests/gui/widgetfixture.h"
#include "tl/generated/bot.h"
#include "tl/generated/tl.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTextEdit>
#include <QtTest>

using cvd::gui::AutocompleteList;

namespace {

// Reads the texts through the proxy, so the result has the list's own order and holds just the
// rows that passed the filter.
QStringList rows(const AutocompleteList& list)
{
    QStringList texts;
    for (int row = 0; row < list.proxy()->rowCount(); ++row) {
        texts.append(list.proxy()->index(row, 0).data(Qt::UserRole + 1).toString());
    }
    return texts;
}

} // namespace

class TestAutocompleteList : public QObject
{
    Q_OBJECT

    TestContext m_context;
    // One input serves all the tests, while the list over it is made anew for each, so init() has
    // to empty the input itself.
    QTextEdit m_input;
    std::unique_ptr<AutocompleteList> m_list;

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    void init()
    {
        m_input.clear();
        m_list = std::make_unique<AutocompleteList>(&m_input, nullptr);
        m_list->resize(300, 0);
        m_list->setPeer(
            m_context.model()->addUser(schemaStartedBot(50, {"stop", "start", "help", "say", "sync"}), true));
    }

    void cleanup() { m_list.reset(); }

    void commandsAreFilteredByTheirStart_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("height");
        // The bot gives its commands unsorted and without a slash; the rows are expected sorted
        // and with one. One row is 41 high and two are 81, so a row takes 40 and 1 is added. Five
        // rows would then need 201, but 181 is expected: 4 * 40 + 20 + 1, a cap at four and a half
        // rows.
        QTest::newRow("slash alone") << "/" << QStringList{"/help", "/say", "/start", "/stop", "/sync"}
                                     << 181;
        QTest::newRow("two letters") << "/st" << QStringList{"/start", "/stop"} << 81;
        QTest::newRow("one") << "/he" << QStringList{"/help"} << 41;
        // The 0 in this row is not compared, since the height is checked only when some rows are
        // shown.
        QTest::newRow("case matters") << "/St" << QStringList{} << 0;
    }

    void commandsAreFilteredByTheirStart()
    {
        QFETCH(QString, token);
        QFETCH(QStringList, shown);
        QFETCH(int, height);
        // The spy is made before the filter is set, so its single entry shows that one filter
        // change reports the height once.
        QSignalSpy heightChanged(m_list.get(), &AutocompleteList::heightChanged);
        m_list->setFilter(token, AutocompleteList::Commands);
        QCOMPARE(rows(*m_list), shown);
        QVERIFY(qobject_cast<cvd::gui::BotCommandDelegate*>(m_list->list()->itemDelegate()) != nullptr);
        QCOMPARE(m_list->isEmpty(), shown.isEmpty());
        if (!shown.isEmpty()) {
            QCOMPARE(m_list->height(), height);
            QCOMPARE(heightChanged.size(), 1);
            QCOMPARE(m_list->list()->currentIndex().row(), 0);
        }
    }

    void anUnchangedCountNeitherResizesNorRestarts()
    {
        auto* timer = m_list->findChild<QTimer*>("visibilityTimer");
        QVERIFY(timer != nullptr);
        m_list->setFilter(QStringLiteral("/s"), AutocompleteList::Commands);
        QVERIFY(timer->isActive());
        // Stopping the timer by hand makes a restart visible: were the second, equal filter to
        // start it, isActive() would be true again below.
        timer->stop();
        QSignalSpy heightChanged(m_list.get(), &AutocompleteList::heightChanged);
        m_list->setFilter(QStringLiteral("/s"), AutocompleteList::Commands);
        QCOMPARE(heightChanged.size(), 0);
        QVERIFY(!timer->isActive());
        // Emits the timer's signal without waiting for it. With rows left to show, the list must
        // not hide itself in response.
        QMetaObject::invokeMethod(timer, "timeout");
        QVERIFY(!m_list->isHidden());
        m_list->setFilter(QStringLiteral("/x"), AutocompleteList::Commands);
        // Called directly because the test does not wait for the timer that would otherwise bring
        // the visibility up to date.
        m_list->updateVisibility();
        QVERIFY(m_list->isHidden());
    }

    void pickingReportsTheRest()
    {
        QSignalSpy selected(m_list.get(), &AutocompleteList::selected);
        // The filter leaves "/help" alone. With "/he" already typed, the signal has to carry just
        // the remaining "lp". The key goes to the input, which stays empty because the list takes
        // Return first.
        m_list->setFilter(QStringLiteral("/he"), AutocompleteList::Commands);
        QTest::keyClick(&m_input, Qt::Key_Return);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().at(0).toString(), QStringLiteral("lp"));
        QCOMPARE(selected.first().at(1).value<AutocompleteList::TextType>(), AutocompleteList::Commands);
        QVERIFY(m_input.toPlainText().isEmpty());
    }

    void keysMoveTheCurrentRow()
    {
        // Four commands start with "/s" and row 0 is current at first, so one Down leads to row 1.
        // A letter is not a key of the list and reaches the input.
        m_list->setFilter(QStringLiteral("/s"), AutocompleteList::Commands);
        QTest::keyClick(&m_input, Qt::Key_Down);
        QCOMPARE(m_list->list()->currentIndex().row(), 1);
        QTest::keyClick(&m_input, Qt::Key_A);
        QCOMPARE(m_input.toPlainText(), QStringLiteral("a"));
    }

    void returnWithoutASelectionGoesToTheInput()
    {
        QSignalSpy selected(m_list.get(), &AutocompleteList::selected);
        m_list->setFilter(QStringLiteral("/s"), AutocompleteList::Commands);
        // In Qt this drops the selection but keeps the current index, so the test shows that a
        // current row alone is not enough for Return to pick it.
        m_list->list()->selectionModel()->clearSelection();
        QTest::keyClick(&m_input, Qt::Key_Return);
        QCOMPARE(selected.size(), 0);
        QCOMPARE(m_input.toPlainText(), QStringLiteral("\n"));
    }

    void noRowsLetKeysThrough()
    {
        // Without rows the list must leave Return to the input, where it becomes a line break.
        m_list->setFilter(QString(), AutocompleteList::Nothing);
        QTest::keyClick(&m_input, Qt::Key_Return);
        QCOMPARE(m_input.toPlainText(), QStringLiteral("\n"));
        m_input.clear();
    }
};

QTEST_MAIN(TestAutocompleteList)
#include "tst_autocompletelist.moc"
