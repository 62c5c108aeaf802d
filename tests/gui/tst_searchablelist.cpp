/*
 * Checks how a search field and a list view work together in one widget. Text typed into the field
 * goes to an optional searcher and, if the model is a filter proxy, narrows its rows. The other
 * tests pin down the heights the widget asks for, where it places field and list, and that a click
 * on a row reaches both the signal and the virtual hook.
 */
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/searchablelist.h"
#include "gui/widgets/searchfield.h"
#include "search/isearchable.h"
#include "widgetfixture.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

class RecordingSearch : public search::ISearchable
{
public:
    QStringList asked;
    void search(const QString& text) override { asked.append(text); }
};

// A list that counts the calls of its hook.
class CountingList : public SearchableList
{
public:
    using SearchableList::SearchableList;
    int hooked = 0;
    void onItemClicked(const QModelIndex&) override { ++hooked; }
};

// Types into the inner line edit itself, so the list needs neither focus nor a visible window.
void type(SearchableList& list, const QString& text)
{
    QTest::keyClicks(list.searchField()->input(), text);
}

} // namespace

// The search field over a list: query routing, height wishes, layout and clicks.
class TestSearchableList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadStyle(); }

    void routing()
    {
        RecordingSearch search;
        SearchableList list(&search, 50, nullptr);
        // The searcher is already asked once during construction, before anything is typed.
        QCOMPARE(search.asked, QStringList{""});
        QStringListModel names({"Anna", "Bob", "Annette"});
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&names);
        list.setModel(&proxy);
        type(list, "Ann");
        QCOMPARE(search.asked.last(), QString("Ann"));
        // The same typing also filters the proxy: "Ann" keeps Anna and Annette and drops Bob.
        QCOMPARE(proxy.rowCount(), 2);

        // Without a searcher and with a plain model, typing changes nothing.
        SearchableList plain(nullptr, 50, nullptr);
        plain.setModel(&names);
        type(plain, "Bo");
        QCOMPARE(plain.listView()->model()->rowCount(), 3);
    }

    void heights_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("searchVisible");
        QTest::addColumn<int>("preferred");
        // Without rows the list asks for room for four: 4 * 50 = 200, plus 43 for the search field
        // of 35 and a gap of 8.
        QTest::newRow("no model") << -1 << true << 4 * 50 + 43;
        QTest::newRow("empty model") << 0 << true << 4 * 50 + 43;
        QTest::newRow("ten rows") << 10 << true << 10 * 50 + 43;
        QTest::newRow("ten rows, no search") << 10 << false << 10 * 50;
    }
    void heights()
    {
        QFETCH(int, rows);
        QFETCH(bool, searchVisible);
        QFETCH(int, preferred);
        SearchableList list(nullptr, 50, nullptr);
        // A row count of -1 stands for no model at all; qMax keeps it from becoming a negative
        // list size.
        QStringListModel model(QStringList(qMax(rows, 0), QStringLiteral("row")));
        if (rows >= 0) {
            list.setModel(&model);
        }
        list.setSearchVisible(searchVisible);
        QCOMPARE(list.preferredHeight(), preferred);
        // Depends on the rows asked for, not on the model: 143 with the search field, 100 without.
        QCOMPARE(list.heightForRows(2), 2 * 50 + (searchVisible ? 43 : 0));
    }

    void layout()
    {
        SearchableList list(nullptr, 50, nullptr);
        list.resize(300, 400);
        list.show();
        QCOMPARE(list.searchField()->geometry(), QRect(0, 0, 300, 35));
        // 34 is the field's last pixel row (0 + 35 - 1), so the list starts at y 42 and is 357
        // high.
        QCOMPARE(list.listView()->geometry(), QRect(0, 34 + 8, 300, 400 - 35 - 8));
        list.setSearchVisible(false);
        // A disabled field cannot take the keyboard focus, so Tab does not land in it while the
        // list fills the whole widget.
        QVERIFY(!list.searchField()->isEnabled());
        QCOMPARE(list.listView()->geometry(), QRect(0, 0, 300, 400));
    }

    void oneClickOneSignal()
    {
        CountingList list(nullptr, 30, nullptr);
        QStringListModel model({"one", "two"});
        list.setModel(&model);
        list.resize(300, 300);
        list.show();
        // The view has to be laid out before visualRect() can give the row's real place.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy clicked(&list, &SearchableList::itemClicked);
        ListView* view = list.listView();
        const QPoint at = view->visualRect(model.index(1, 0)).center();
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(list.hooked, 1);
    }
};

QTEST_MAIN(TestSearchableList)
#include "tst_searchablelist.moc"
