/*
 * Checks how a tile layout places, refuses, hands back and repaints its tiles, and which signals a
 * click or key brings. Small fake tiles of a chosen size go into a bare layout, or into the widget
 * where painting, mouse and keyboard matter, and the tests compare the rectangles and signals that
 * result. The placement tests start from a row height of 100 and a width of 600; a 1 px frame and
 * 5 px gaps show in the expected numbers. All tests share one counter of living tiles, which has
 * to be back at zero after each of them.
 */
#include "gui/style/guistyle.h"
#include "gui/widgets/tiles/tilelayoutitem.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"
#include "widgetfixture.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// Raised and lowered by the constructor and destructor of FixedTile, so a PaintedTile is counted
// too.
int liveTiles = 0;

// A tile of a fixed wanted size that counts itself.
class FixedTile : public TileLayoutItem
{
public:
    FixedTile(TileLayout* layout, int w, int h, bool section = false)
        : TileLayoutItem(layout, -1, -1, section)
        , m_w(w)
        , m_h(h)
    {
        ++liveTiles;
    }
    // The counter drops whoever deletes the tile, be it the layout or the test itself, which lets
    // the ownership tests tell the two apart.
    ~FixedTile() override { --liveTiles; }
    int width() const override { return m_w; }
    int height() const override { return m_h; }
    void paint(QPainter& painter) override { painter.fillRect(geometry(), Qt::darkGray); }

private:
    int m_w;
    int m_h;
};

// A tile that writes down each time it is painted.
class PaintedTile : public FixedTile
{
public:
    using FixedTile::FixedTile;
    // Read by the test after it has let the event loop run, since painting happens there and not
    // inside addItem.
    int paints = 0;
    void paint(QPainter& painter) override
    {
        ++paints;
        FixedTile::paint(painter);
    }
};

// A host that only writes down what it is asked to repaint.
class RecordingLayout : public TileLayout
{
public:
    explicit RecordingLayout(int rowHeight)
        : TileLayout(rowHeight)
    {}
    QList<QRect> updates;

protected:
    // Overrides the repaint request of the base class, so no window is needed and the list keeps
    // the rectangles in the order they were asked for.
    void updateArea(const QRect& rect) override { updates.append(rect); }
};

// Takes the rectangles by index, so the result follows the order of the tiles in the layout and
// not their ids.
QList<QRect> places(const TileLayout& layout)
{
    QList<QRect> result;
    for (int i = 0; i < layout.count(); ++i) {
        result.append(layout.itemAt(i)->place());
    }
    return result;
}

using Size = QSize;

} // namespace

// Packing in justified rows and in columns, hover and close buttons, coalesced repaints.
class TestTileLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadStyle(); }
    // Runs after each test function and each data row, when the layouts local to it are already
    // destroyed. A tile still counted here was freed by nobody.
    void cleanup() { QCOMPARE(liveTiles, 0); }

    void justifiedRow()
    {
        // Each tile starts 5 px after the one before: 1 + 100 + 5 = 106, then 106 + 150 + 5 = 261.
        TileLayout layout(100);
        layout.setAvailableWidth(600, false);
        for (const Size s : {Size(100, 100), Size(150, 100), Size(100, 100)}) {
            QVERIFY(layout.addItem(new FixedTile(&layout, s.width(), s.height())));
        }
        // The open row keeps the row height.
        QCOMPARE(places(layout), (QList<QRect>{{1, 1, 100, 100}, {106, 1, 150, 100}, {261, 1, 100, 100}}));
        // Finished, it is scaled to end exactly at the frame plus the width.
        layout.relayout();
        // The tile widths add up to 350, and 100 * 600 / 350 cut to a whole number is the height
        // 171. At that height the second tile is 150 * 1.71, cut to 256. The last one takes what
        // is left, 600 - 171 - 256 - 2 * 5 = 163, so the row ends at 438 + 163 = 601.
        QCOMPARE(places(layout), (QList<QRect>{{1, 1, 171, 171}, {177, 1, 256, 171}, {438, 1, 163, 171}}));
        // The size leaves out the 1 px frame: the row spans 1 to 601, yet the width is 600.
        QCOMPARE(layout.rect().size(), QSize(600, 171));
    }

    // Each row names at most one flag, and an empty string switches all three off. The last column
    // gives the expected row number for each tile in turn.
    void packing_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QList<QSize>>("tiles");
        QTest::addColumn<QList<int>>("rowOfTile");
        // The same first tile as in the row above, but followed by a portrait one: the two then
        // share a row, so it is the shape of the second tile that decides.
        const QList<QSize> portrait{{60, 100}, {60, 100}};
        QTest::newRow("single first tile, then landscape")
            << 0 << "single" << QList<QSize>{{60, 100}, {150, 100}} << QList<int>{0, 1};
        QTest::newRow("single first tile, then portrait") << 0 << "single" << portrait << QList<int>{0, 0};
        // Five tiles of 120 with four gaps need 620 px, more than the 600 there are. Filling
        // greedily leaves 4 and 1, as the unbalanced row below expects; balancing turns that into
        // 3 and 2.
        QTest::newRow("balanced last rows")
            << 0 << "balance" << QList<QSize>(5, QSize(120, 100)) << QList<int>{0, 0, 0, 1, 1};
        QTest::newRow("unbalanced last rows")
            << 0 << "" << QList<QSize>(5, QSize(120, 100)) << QList<int>{0, 0, 0, 0, 1};
        // The two uniform rows enclose the tolerance: a height that differs by 8 % may stay in the
        // row, one that differs by 12 % starts a new one.
        QTest::newRow("uniform, 12 % taller")
            << 0 << "uniform" << QList<QSize>{{100, 100}, {100, 112}} << QList<int>{0, 1};
        QTest::newRow("uniform, 8 % taller")
            << 0 << "uniform" << QList<QSize>{{100, 100}, {100, 108}} << QList<int>{0, 0};
        QTest::newRow("three columns") << 3 << "" << QList<QSize>(4, QSize(50, 50)) << QList<int>{0, 0, 0, 1};
    }
    void packing()
    {
        QFETCH(int, columns);
        QFETCH(QString, flags);
        QFETCH(QList<QSize>, tiles);
        QFETCH(QList<int>, rowOfTile);
        TileLayout layout(100);
        layout.setColumns(columns);
        // The flags have to be set before the tiles are added, because addItem places each tile as
        // it comes and no relayout follows here.
        layout.setSingleFirstTile(flags == "single");
        layout.setBalanceLastRows(flags == "balance");
        layout.setUniformRowHeight(flags == "uniform");
        layout.setAvailableWidth(600, false);
        for (const QSize& s : tiles) {
            QVERIFY(layout.addItem(new FixedTile(&layout, s.width(), s.height())));
        }
        // Turns rectangles into row numbers: a top edge seen for the first time opens a new row,
        // and the index of that edge is the number. Tops of 1, 1, 106 give rows 0, 0, 1.
        QList<int> rows;
        QList<int> tops;
        for (const QRect& r : places(layout)) {
            if (!tops.contains(r.y())) {
                tops.append(r.y());
            }
            rows.append(int(tops.indexOf(r.y())));
        }
        QCOMPARE(rows, rowOfTile);
        if (flags == "balance") {
            // The last row is scaled to the width, to the pixel that truncated widths leave.
            const QRect last = places(layout).last();
            QVERIFY(qAbs(last.right() + 1 - (1 + 600)) <= 1);
        }
    }

    void columns()
    {
        TileLayout layout(100);
        layout.setColumns(3);
        layout.setAvailableWidth(600, false);
        // Tiles of no size are fine here, as the column gives the width, (600 - 2 * 5) / 3 cut to
        // 196, and the row height gives 100. The fourth tile wraps to y = 1 + 100 + 5 = 106.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(layout.addItem(new FixedTile(&layout, 0, 0)));
        }
        QCOMPARE(
            places(layout),
            (QList<QRect>{{1, 1, 196, 100}, {202, 1, 196, 100}, {403, 1, 196, 100}, {1, 106, 196, 100}}));
        // A relayout keeps the row height: columns have no aspect ratio to scale by.
        layout.setAvailableWidth(300, false);
        // The new column width is (300 - 2 * 5) / 3, cut to 96. Two rows and one gap make the
        // total height, 2 * 100 + 5 = 205.
        QCOMPARE(places(layout).last(), QRect(1, 106, 96, 100));
        QCOMPARE(layout.rect().size(), QSize(300, 205));
    }

    void refusals()
    {
        TileLayout justified(100);
        justified.setAvailableWidth(600, false);
        // A justified row scales by the shape of its tiles, and a height of 0 gives none. The
        // refused tile still belongs to the caller, so the test deletes it or the counter would
        // not return to zero.
        auto* flat = new FixedTile(&justified, 100, 0);
        QVERIFY(!justified.addItem(1, flat));
        delete flat;
        QVERIFY(!justified.addItem(1, nullptr));
        // Accepting id 1 now shows that the two refusals before it did not use the id up.
        QVERIFY(justified.addItem(1, new FixedTile(&justified, 50, 50)));
        // An id can be held by one tile at a time; the second is turned away and again left to the
        // caller.
        auto* twin = new FixedTile(&justified, 50, 50);
        QVERIFY(!justified.addItem(1, twin));
        delete twin;
        QVERIFY(!justified.removeItem(2));
        QCOMPARE(justified.count(), 1);

        TileLayout columns(100);
        columns.setColumns(2);
        // The same zero height that a justified layout refuses is accepted once there are columns.
        QVERIFY(columns.addItem(1, new FixedTile(&columns, 100, 0)));
    }

    void removedTileIsHandedBack()
    {
        TileLayout layout(100);
        layout.setAvailableWidth(600, false);
        auto* tile = new FixedTile(&layout, 100, 100);
        QVERIFY(layout.addItem(7, tile));
        QVERIFY(layout.addItem(8, new FixedTile(&layout, 100, 100)));
        // Removing gives the tile back alive: the layout no longer finds it by id, but the counter
        // still says 2, and the caller has to delete it.
        QVERIFY(layout.removeItem(7));
        QCOMPARE(layout.item(7), nullptr);
        QCOMPARE(liveTiles, 2);
        delete tile;
        // The tile that stays has moved up from x = 106 to the start of the row.
        QCOMPARE(layout.itemAt(0)->place().x(), 1);
    }

    void destructionFreesTiles()
    {
        auto* layout = new TileLayout(100);
        layout->setAvailableWidth(600, false);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(layout->addItem(new FixedTile(layout, 100, 100)));
        }
        // Leaves a repaint waiting in the event loop when the layout is deleted. The processEvents
        // call below would run it on freed memory if it outlived the layout.
        layout->scheduleItemUpdate(layout->itemAt(0)->id());
        delete layout;
        QCOMPARE(liveTiles, 0);
        // The queued repaint pass went with the layout.
        QCoreApplication::processEvents();
    }

    void emptyText()
    {
        TileLayoutWidget widget(nullptr, 100);
        widget.resize(300, 100);
        widget.setEmptyText(QStringLiteral("No photos"), StyleColor(), 0);
        const QImage image = render(widget);
        const QColor placeholder = guiStyle().color(ColorSlot::InputPlaceholder).color();
        int hits = 0;
        // The extremes start at the opposite edges, so the first matching pixel sets both of them.
        int left = image.width();
        int right = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (near(image.pixelColor(x, y), placeholder, 30)) {
                    ++hits;
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY(hits > 0);
        // Compares the free columns on the left with those on the right, which are equal for
        // centred text. The slack of 3 px allows for rounding and for the uneven edges of the
        // letters.
        QVERIFY(qAbs(left - (image.width() - 1 - right)) <= 3);
    }

    // The first two rows click the very same spot: with mode 1 it closes the tile, with mode 0 it
    // counts as a click on the tile.
    void closeOrSelect_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("onClose");
        QTest::addColumn<QString>("signal");
        QTest::newRow("close button, mode 1") << 1 << true << "closed";
        QTest::newRow("close button, mode 0") << 0 << true << "selected";
        QTest::newRow("body, mode 2") << 2 << false << "selected";
    }
    void closeOrSelect()
    {
        QFETCH(int, mode);
        QFETCH(bool, onClose);
        QFETCH(QString, signal);
        TileLayoutWidget widget(nullptr, 100);
        widget.setCloseButtonMode(mode);
        widget.setAvailableWidth(400, false);
        QVERIFY(widget.addItem(5, new FixedTile(&widget, 100, 100)));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy selected(&widget, &TileLayoutWidget::itemSelected);
        QSignalSpy closed(&widget, &TileLayoutWidget::itemClosed);
        QSignalSpy hovered(&widget, &TileLayoutWidget::itemHovered);
        TileLayoutItem* tile = widget.item(5);
        const QPoint at = onClose ? widget.closeButtonRect(*tile).center() : tile->geometry().center();
        // The tile has to be hovered before the release, so a move is sent first, with no button
        // held.
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        QCOMPARE(hovered.count(), 1);
        // No press comes before the release, so the release alone has to bring the signal. The
        // spies also check that the other signal stays away.
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, at);
        QCOMPARE(closed.count(), signal == "closed" ? 1 : 0);
        QCOMPARE(selected.count(), signal == "selected" ? 1 : 0);
        if (!closed.isEmpty()) {
            QCOMPARE(closed.at(0).at(0).toLongLong(), 5);
        }
    }

    // Tab reaches the tiles, the arrows move the frame within them, Return clicks the framed
    // tile and Delete closes it only where tiles have close buttons.
    void theKeyboardWalksTheTiles_data()
    {
        // A closedId of -1 means that Delete must not close anything.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("closedId");
        QTest::newRow("close buttons") << int(TileLayout::CloseOnHovered) << 6;
        QTest::newRow("no close buttons") << int(TileLayout::NoCloseButton) << -1;
    }

    void theKeyboardWalksTheTiles()
    {
        QFETCH(int, mode);
        QFETCH(int, closedId);
        QWidget window;
        QLineEdit field(&window);
        TileLayoutWidget widget(&window, 100);
        widget.move(0, 40);
        widget.setCloseButtonMode(mode);
        widget.setAvailableWidth(400, false);
        QVERIFY(widget.addItem(5, new FixedTile(&widget, 100, 100)));
        QVERIFY(widget.addItem(6, new FixedTile(&widget, 100, 100)));
        window.show();
        window.activateWindow();
        // Keyboard focus is given only in an active window, so the focus checks below depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field.setFocus();
        QSignalSpy selected(&widget, &TileLayoutWidget::itemSelected);
        QSignalSpy closed(&widget, &TileLayoutWidget::itemClosed);
        // A click leaves the focus in the field; Tab moves it to the tiles and frames the first.
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(field.hasFocus());
        QTest::keyClick(&field, Qt::Key_Tab);
        QVERIFY(widget.hasFocus());
        QCOMPARE(widget.hoveredItem(), widget.item(5));
        // The walk does not wrap. Left on the first tile stays there, and of the two Right presses
        // the second stays on the last tile.
        QTest::keyClick(&widget, Qt::Key_Left);
        QCOMPARE(widget.hoveredItem(), widget.item(5));
        QTest::keyClick(&widget, Qt::Key_Right);
        QTest::keyClick(&widget, Qt::Key_Right);
        QCOMPARE(widget.hoveredItem(), widget.item(6));
        QTest::keyClick(&widget, Qt::Key_Return);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toLongLong(), 6);
        // Without close buttons Delete does nothing at all: the count of selections, checked once
        // more below, stays at 1 as well.
        QTest::keyClick(&widget, Qt::Key_Delete);
        QCOMPARE(closed.count(), closedId < 0 ? 0 : 1);
        if (closedId >= 0) {
            QCOMPARE(closed.at(0).at(0).toLongLong(), closedId);
        }
        QCOMPARE(selected.count(), 1);
        // The frame goes away together with the focus.
        field.setFocus();
        QVERIFY(widget.hoveredItem() == nullptr);
    }

    // A tile that joins a row without changing the widget's size is painted all the same.
    void aTileThatKeepsTheSizeIsPainted()
    {
        TileLayoutWidget widget(nullptr, 100);
        widget.setAvailableWidth(400, false);
        auto* first = new PaintedTile(&widget, 100, 100);
        QVERIFY(widget.addItem(1, first));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTRY_VERIFY(first->paints > 0);
        // Both tiles fit into one row of 400 px, so the second changes neither height nor width.
        // No resize brings a repaint then, and the widget has to ask for one itself.
        const QSize size = widget.size();
        auto* second = new PaintedTile(&widget, 100, 100);
        QVERIFY(widget.addItem(2, second));
        QCOMPARE(widget.size(), size);
        QTRY_VERIFY(second->paints > 0);
    }

    void coalescedUpdates()
    {
        RecordingLayout layout(100);
        layout.setAvailableWidth(600, false);
        QVERIFY(layout.addItem(1, new FixedTile(&layout, 100, 100)));
        QVERIFY(layout.addItem(2, new FixedTile(&layout, 100, 100)));
        // Adding the tiles may already have asked for repaints, which would spoil the count.
        layout.updates.clear();
        for (int i = 0; i < 30; ++i) {
            layout.scheduleItemUpdate(1);
        }
        // An id that no tile has is ignored and adds no rectangle to the pass.
        layout.scheduleItemUpdate(99);
        QVERIFY(layout.updates.isEmpty());
        QCoreApplication::processEvents();
        // Thirty requests end in one rectangle, that of the tile grown by 1 px on every side. The
        // second processEvents shows that the pass does not queue itself again.
        QCOMPARE(layout.updates, QList<QRect>{layout.item(1)->geometry().adjusted(-1, -1, 1, 1)});
        QCoreApplication::processEvents();
        QCOMPARE(layout.updates.size(), 1);
    }
};

QTEST_MAIN(TestTileLayout)
#include "tst_tilelayout.moc"
