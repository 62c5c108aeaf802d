// The organizations list and grid, the search mode panel and the business search filter, offscreen.
#include "rowfixture.h"

#include "base/objects/businesscategorylist.h"
#include "gui/screens/businesssearchfilterwidget.h"
#include "gui/screens/organizationsgrid.h"
#include "gui/screens/organizationslist.h"
#include "gui/screens/searchmodepanel.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/popups/autocompletebox.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/textbutton.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>

using namespace cvd;
using namespace cvd::gui;
using namespace rowtesting;

namespace {

// Ids start at 101, so row r holds id 101 + r: id 103 sits in row 2.
std::vector<Row> organizationRows(int count)
{
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back(
            Row{{Qt::UserRole, 100 + i}, {Qt::DisplayRole, QStringLiteral("Community %1").arg(i)}});
    }
    return rows;
}

} // namespace

class TestLists : public QObject
{
    Q_OBJECT

private slots:
    // The sizes and positions expected below are in unscaled pixels, so the scale has to be 1.0
    // before a test builds its widget.
    void initTestCase() { itemtesting::useScale(1.0f); }

    void currentOrganization_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("selectedRow");
        QTest::newRow("listed") << 103 << 2;
        QTest::newRow("not listed") << 999 << -1;
        QTest::newRow("none") << 0 << -1;
    }
    void currentOrganization()
    {
        QFETCH(int, id);
        QFETCH(int, selectedRow);
        RowModel model(organizationRows(5));
        OrganizationsList list(&model, nullptr, nullptr);
        // A selection is in place before the tested id arrives, so the 999 and 0 cases show that
        // the old selection is cleared, not merely that none was made.
        list.setCurrentOrganization(101);
        list.setCurrentOrganization(id);
        const QModelIndexList selected = list.listView()->selectionModel()->selectedIndexes();
        if (selectedRow < 0) {
            QVERIFY(selected.isEmpty());
        } else {
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row(), selectedRow);
        }
        QCOMPARE(list.listView()->emptyText(), QStringLiteral("No communities found"));
    }

    void gridLayout_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("list");
        QTest::addColumn<QSize>("grid");
        // Room for four columns: ten tiles take three rows when the height allows.
        QTest::newRow("three rows") << 10 << 0 << QSize(500, 500) << QSize(488, 360) << QSize(488, 411);
        // A list of n columns is 120 * n + 8 px wide, so 500 px take four (488) and not five
        // (608). The grid adds 51 px above the rows: two rows need 291 px of the 300, three would
        // need 411.
        QTest::newRow("two rows fit") << 10 << 0 << QSize(500, 300) << QSize(488, 240) << QSize(488, 291);
        // Two tiles make the list 248 px wide, but the grid does not get narrower than its 250 px
        // search field.
        QTest::newRow("fewer than a row") << 2 << 0 << QSize(500, 500) << QSize(248, 120) << QSize(250, 171);
        // A row count other than 0 overrides the one derived from the tiles: ten tiles would need
        // three rows, yet the list stays one row high.
        QTest::newRow("fixed rows") << 10 << 1 << QSize(500, 500) << QSize(488, 120) << QSize(488, 171);
        // With no tiles the list still keeps the height of one row and the width of the search
        // field.
        QTest::newRow("empty") << 0 << 0 << QSize(500, 500) << QSize(250, 120) << QSize(250, 171);
        QTest::newRow("empty, fixed rows") << 0 << 2 << QSize(500, 500) << QSize(250, 240) << QSize(250, 291);
        // One column is the minimum even where it does not fit: three tiles stand in one column of
        // 128 px, 3 * 120 = 360 px high.
        QTest::newRow("narrower than a tile")
            << 3 << 0 << QSize(100, 500) << QSize(128, 360) << QSize(250, 411);
    }
    void gridLayout()
    {
        QFETCH(int, count);
        QFETCH(int, fixedRows);
        QFETCH(QSize, available);
        QFETCH(QSize, list);
        QFETCH(QSize, grid);
        RowModel model(organizationRows(count));
        OrganizationsGrid widget(&model, nullptr, nullptr);
        widget.setRows(fixedRows);
        widget.layoutFor(available);
        QCOMPARE(widget.listView()->size(), list);
        QCOMPARE(widget.size(), grid);
        // The field is centred over the grid: (488 - 250) / 2 = 119 from the left in a four-column
        // grid, 0 in a 250 px one.
        QCOMPARE(widget.searchField()->geometry(), QRect((grid.width() - 250) / 2, 0, 250, 35));
        // The list begins 16 px under the 35 px field. It is centred too, which shows when the
        // grid is the wider one: (250 - 128) / 2 = 61 for a single column.
        QCOMPARE(widget.listView()->pos(), QPoint((grid.width() - list.width()) / 2, 51));
    }

    void gridFiltersAndAnnounces()
    {
        RowModel model(organizationRows(12));
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        OrganizationsGrid widget(&proxy, nullptr, nullptr);
        QSignalSpy layouts(&widget, &OrganizationsGrid::layoutChanged);
        // The test sets no filter on the proxy itself, so the rows can only drop out because the
        // grid passes the query on to the model it was given.
        emit widget.searchField()->queryChanged(QStringLiteral("Community 1"));
        // Of the names 1 to 12 the query matches 1, 10, 11 and 12, so part of a name is enough for
        // a match.
        QCOMPARE(proxy.rowCount(), 4);
        QVERIFY(!layouts.isEmpty());
    }

    void modePanel()
    {
        SearchModePanel panel(nullptr);
        panel.resize(400, panel.sizeHint().height());
        panel.show();
        // Qt delivers the resize of a hidden widget when it is shown, so the button positions read
        // further down depend on this step.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy modes(&panel, &SearchModePanel::modeSelected);
        QCOMPARE(panel.mode(), int(SearchModePanel::AllMode));
        QVERIFY(panel.buttons().first()->isChecked());
        // Choosing the mode that is already active must stay silent.
        panel.selectMode(SearchModePanel::AllMode);
        QCOMPARE(modes.size(), 0);

        TextButton* business = panel.buttons().last();
        QCOMPARE(business->text(), QStringLiteral("Business"));
        QTest::mouseClick(business, Qt::LeftButton, {}, business->rect().center());
        QCOMPARE(modes.size(), 1);
        QCOMPARE(modes.first().first().toInt(), int(SearchModePanel::BusinessMode));
        QVERIFY(business->isChecked());
        QVERIFY(!panel.buttons().first()->isChecked());

        QCOMPARE(panel.buttons().first()->x(), 10);
        // QRect::right() is the last column inside the rectangle, hence the + 1 before comparing
        // with the 10 px margin.
        QCOMPARE(business->geometry().right() + 1, 400 - 10);
        // The middle buttons share the room left between them evenly.
        const QList<TextButton*>& b = panel.buttons();
        const int gap = b[2]->x() - (b[1]->x() + b[1]->width());
        QCOMPARE(b[3]->x() - (b[2]->x() + b[2]->width()), gap);
    }

    void businessFilter()
    {
        RowFixture f;
        f.model()->businessCategories().add(5, QStringLiteral("Plumbing"));
        BusinessSearchFilterWidget widget(&f.context, nullptr);
        QSignalSpy changes(&widget, &BusinessSearchFilterWidget::filterChanged);
        QSignalSpy activations(&widget, &BusinessSearchFilterWidget::activationChanged);
        // The widget is never shown, so isVisible() would be false for every field; isHidden()
        // tells whether the field itself was hidden.
        QVERIFY(widget.specializationField()->isHidden());
        const int closedHeight = widget.sizeHint().height();

        QTest::mouseClick(widget.toggle(), Qt::LeftButton, {}, widget.toggle()->rect().center());
        QVERIFY(widget.isActivated());
        QVERIFY(!widget.locationField()->isHidden());
        QCOMPARE(activations.size(), 1);
        QVERIFY(widget.sizeHint().height() > closedHeight);
        widget.setCategory(5);
        QCOMPARE(widget.specializationField()->text(), QStringLiteral("Plumbing"));
        widget.locationField()->setText(QStringLiteral("Oslo"));
        widget.availableNowBox()->setChecked(true);
        const search::BusinessSearchFilter on{5, QStringLiteral("Oslo"), true};
        QCOMPARE(widget.filter(), on);

        // Drops the signals from the edits above, so that the one counted next comes from
        // switching the filter off.
        changes.clear();
        widget.setActivated(false);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(widget.filter(), search::BusinessSearchFilter());
        widget.setActivated(true);
        // Switching back on starts from an empty filter; the category, place and check mark set
        // before do not return.
        QCOMPARE(widget.filter(), search::BusinessSearchFilter());
        QVERIFY(widget.specializationField()->text().isEmpty());
        // No category has the id 77, so there is no name to show and the field stays empty.
        widget.setCategory(77);
        QVERIFY(widget.specializationField()->text().isEmpty());
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
