/*
 * Drives the tools panel with real mouse presses and reads the outcome back through its getters. A
 * press goes to one grid, which turns the point into a cell index and reports it; the panel then
 * shows the grids that fit the chosen tool, and its colour, opacity, width, blur and font follow.
 * Each test builds its own widgets, so no choice carries over to the next. The style and its scale
 * are shared by the process, so the expected pixel sizes hold only while the normal style is
 * loaded.
 */
#include "gui/drawing/blurlevelgrid.h"
#include "gui/drawing/colorgrid.h"
#include "gui/drawing/drawtoolswidget.h"
#include "gui/drawing/fontsizegrid.h"
#include "gui/drawing/linewidthgrid.h"
#include "gui/drawing/opacitygrid.h"
#include "gui/drawing/paintertoolspopup.h"
#include "gui/drawing/pengrid.h"
#include "gui/drawing/toolgrid.h"
#include "gui/widgets/scaledpx.h"
#include "tests/gui/widgetfixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace cvd::gui;

namespace {

// Five cells in rows of four: the last row is short.
class FiveCells : public ButtonGrid
{
public:
    // Cell 1 is chosen from the start: the title strip row of picking() counts on it, as its press
    // changes nothing and must still report 1.
    FiveCells()
        : ButtonGrid(nullptr, QStringLiteral("Five"), 5, 4, 1)
    {}

protected:
    void paintCell(QPainter*, const QRect&, int) override {}
};

// The point is in the grid's own coordinates, ready for a press on that grid; popup() has to map
// it up before asking the window about it.
QPoint cellCentre(const ButtonGrid* grid, int index)
{
    return grid->cellRect(index).center();
}

// The shown grids of the panel below the tools, top to bottom, by title.
QStringList shownGrids(const DrawToolsWidget& panel)
{
    QStringList titles;
    const QList<ButtonGrid*> grids{panel.penGrid(),   panel.lineWidthGrid(), panel.fontSizeGrid(),
                                   panel.colorGrid(), panel.opacityGrid(),   panel.blurLevelGrid()};
    for (ButtonGrid* grid : grids) {
        // isHidden() tells which grids were hidden explicitly. isVisible() would be false for all
        // of them while the panel itself is not shown.
        if (!grid->isHidden()) {
            titles.append(grid->accessibleName());
        }
    }
    return titles;
}

} // namespace

// The tools panel: picking cells, the grids each tool shows, and the values the canvas reads,
// also while the panel's window is hidden.
class TestDrawTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // Cells are 32 px squares below a 32 px title strip, so a point gives row * 4 + column. (40,
    // 37) is row 0, column 1: cell 1. (100, 72) is row 1, column 3: 7, which is held down to the
    // last cell, 4.
    void picking_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<int>("selected");
        QTest::newRow("a cell") << QPoint(40, 32 + 5) << 1;
        QTest::newRow("the title strip keeps the selection") << QPoint(70, 10) << 1;
        QTest::newRow("an empty cell of the short row picks the last") << QPoint(100, 32 + 40) << 4;
        QTest::newRow("the last cell") << QPoint(5, 32 + 33) << 4;
    }

    void picking()
    {
        QFETCH(QPoint, press);
        QFETCH(int, selected);
        FiveCells grid;
        QCOMPARE(grid.size(), QSize(128, 96));
        QSignalSpy emitted(&grid, &ButtonGrid::buttonSelected);
        QTest::mousePress(&grid, Qt::LeftButton, {}, press);
        QCOMPARE(grid.selected(), selected);
        // Each press sends one signal with the current selection, also on the title strip, where
        // the selection does not change.
        QCOMPARE(emitted.size(), 1);
        QCOMPARE(emitted.at(0).at(0).toInt(), selected);
        // The right button is reported in the same way as the left one.
        QTest::mousePress(&grid, Qt::RightButton, {}, press);
        QCOMPARE(emitted.size(), 2);
    }

    // The tool number is both the cell to press and the expected tool(). A value the tool has no
    // use for reads as nothing: width 0 for the pen, text size 0 standing for a null font, white
    // with opacity 0 for the eraser and the mask.
    void gridsAndValuesByTool_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QStringList>("grids");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<float>("opacity");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<float>("blur");
        QTest::addColumn<int>("textSize");
        const QString size = QStringLiteral("Size");
        const QString width = QStringLiteral("Width");
        const QString colour = QStringLiteral("Color");
        const QString opacity = QStringLiteral("Opacity %");
        const QString blur = QStringLiteral("Blur level %");
        const QColor green(Qt::green);
        const QColor white(Qt::white);
        QTest::newRow("pen") << 0 << QStringList{size, colour, opacity} << green << 1.0f << 0 << 0.0f << 0;
        QTest::newRow("line") << 1 << QStringList{width, colour, opacity} << green << 1.0f << 2 << 0.0f << 0;
        QTest::newRow("arrow with text")
            << 2 << QStringList{width, colour, opacity} << green << 1.0f << 2 << 0.0f << 0;
        QTest::newRow("eraser") << 3 << QStringList{size} << white << 0.0f << 0 << 0.0f << 0;
        QTest::newRow("text") << 4 << QStringList{size, colour, opacity} << green << 1.0f << 0 << 0.0f << 12;
        QTest::newRow("empty rectangle")
            << 5 << QStringList{width, colour, opacity} << green << 1.0f << 2 << 0.0f << 0;
        QTest::newRow("filled rectangle")
            << 6 << QStringList{colour, opacity} << green << 1.0f << 0 << 0.0f << 0;
        QTest::newRow("area mask") << 7 << QStringList{blur} << white << 0.0f << 0 << 0.75f << 0;
    }

    // The panel is never shown: its values follow the chosen tool all the same.
    void gridsAndValuesByTool()
    {
        QFETCH(int, tool);
        QFETCH(QStringList, grids);
        QFETCH(QColor, colour);
        QFETCH(float, opacity);
        QFETCH(int, lineWidth);
        QFETCH(float, blur);
        QFETCH(int, textSize);
        DrawToolsWidget panel(nullptr);
        QTest::mousePress(panel.toolGrid(), Qt::LeftButton, {}, cellCentre(panel.toolGrid(), tool));
        QVERIFY(!panel.isVisible());
        QCOMPARE(panel.tool(), tool);
        QCOMPARE(panel.toolGrid()->title(), ToolGrid::toolName(tool));
        QCOMPARE(shownGrids(panel), grids);
        QCOMPARE(panel.color(), colour);
        QCOMPARE(panel.opacity(), opacity);
        QCOMPARE(panel.lineWidth(), lineWidth);
        QCOMPARE(panel.blurFactor(), blur);
        // The font is null unless the tool writes text, so it is read only behind the check below.
        QCOMPARE(panel.textFont().isNull(), textSize == 0);
        if (textSize != 0) {
            QCOMPARE(panel.textFont()->pixelSize, textSize);
            QCOMPARE(panel.textFont()->family, 1);
        }
        QCOMPARE(panel.penShape(), 0);
        QCOMPARE(panel.penSize(), 6);
    }

    void layout()
    {
        DrawToolsWidget panel(nullptr);
        QCOMPARE(panel.toolGrid()->size(), QSize(128, 96));
        QCOMPARE(panel.colorGrid()->size(), QSize(128, 128));
        // Tool, pen, colour and opacity grids, 16 px apart from the edges and 5 px from each other.
        QCOMPARE(panel.toolGrid()->pos(), QPoint(16, 16));
        // The bottom row of the tool grid is 16 + 96 - 1 = 111, and the distance counts from
        // there: the pen grid starts at 116.
        QCOMPARE(panel.penGrid()->pos(), QPoint(16, 16 + 96 - 1 + 5));
        // The height takes 5 px for each of the four grids, the last one included, and 16 px at
        // both ends: 436.
        QCOMPARE(panel.size(), QSize(128 + 32, 96 + 5 + 96 + 5 + 128 + 5 + 64 + 5 + 32));
        QVERIFY(!panel.isOutsideGrids(panel.colorGrid()->geometry().center()));
        // A grid's title strip counts as outside, just as the panel's margin does.
        QVERIFY(panel.isOutsideGrids(panel.colorGrid()->pos() + QPoint(5, 5)));
        QVERIFY(panel.isOutsideGrids(QPoint(2, 2)));
    }

    // Sizes are scaled, then brought down to an even number: at 125 % 18 gives 22.5 and so 22, at
    // 150 % it gives 27 and so 26.
    void penSizes_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("100 %") << 1.0f << QList<int>{6, 12, 18, 24};
        QTest::newRow("125 %") << 1.25f << QList<int>{6, 14, 22, 30};
        QTest::newRow("150 %") << 1.5f << QList<int>{8, 18, 26, 36};
        QTest::newRow("200 %") << 2.0f << QList<int>{12, 24, 36, 48};
    }

    void penSizes()
    {
        QFETCH(float, scale);
        QFETCH(QList<int>, sizes);
        setGuiStyle(scale);
        DrawToolsWidget panel(nullptr);
        for (int index = 0; index < 8; ++index) {
            QTest::mousePress(panel.penGrid(), Qt::LeftButton, {}, cellCentre(panel.penGrid(), index));
            // A row of cells is one shape and a column one size: cell 6 is shape 1 with the third
            // size, 18 px at 100 %.
            QCOMPARE(panel.penShape(), index / 4);
            QCOMPARE(panel.penSize(), sizes.at(index % 4));
        }
        // The scale is global, so it is put back for the tests that follow.
        widgetfixture::loadStyle();
    }

    void translucentColour()
    {
        DrawToolsWidget panel(nullptr);
        QTest::mousePress(panel.colorGrid(), Qt::LeftButton, {}, cellCentre(panel.colorGrid(), 2));
        QTest::mousePress(panel.opacityGrid(), Qt::LeftButton, {}, cellCentre(panel.opacityGrid(), 1));
        QCOMPARE(panel.opacity(), 0.5f);
        // The colour carries the opacity as a rounded alpha: 0.5 * 255 = 127.5 gives 128, and 0.25
        // * 255 = 63.75 gives 64 below.
        QCOMPARE(panel.color(), QColor(255, 0, 0, 128));
        QTest::mousePress(panel.opacityGrid(), Qt::LeftButton, {}, cellCentre(panel.opacityGrid(), 0));
        QCOMPARE(panel.color(), QColor(255, 0, 0, 64));
    }

    void selectTool()
    {
        DrawToolsWidget panel(nullptr);
        QSignalSpy emitted(&panel, &DrawToolsWidget::buttonSelected);
        panel.selectTool(0);
        QCOMPARE(panel.toolGrid()->title(), QStringLiteral("Tool"));
        // A number past the last tool is ignored and the earlier choice stays.
        panel.selectTool(9);
        QCOMPARE(panel.tool(), 0);
        panel.selectTool(7);
        QCOMPARE(panel.tool(), 7);
        QCOMPARE(panel.toolGrid()->title(), QStringLiteral("Area mask"));
        QCOMPARE(shownGrids(panel), QStringList{QStringLiteral("Blur level %")});
        // Choosing a tool from code sends no signal, so callers cannot rely on buttonSelected
        // here.
        QCOMPARE(emitted.size(), 0);
    }

    // The popup fits the panel and follows its height as the tool changes.
    void popup()
    {
        PainterToolsPopup popup;
        popup.show();
        DrawToolsWidget* panel = popup.panel();
        // What the popup adds around the panel; it must stay the same when the mask tool changes
        // the panel's height.
        const QSize frame = popup.size() - panel->size();
        QTest::mousePress(panel->toolGrid(), Qt::LeftButton, {}, cellCentre(panel->toolGrid(), 7));
        QCOMPARE(popup.size(), panel->size() + frame);
        QCOMPARE(panel->geometry().topLeft(), popup.contentRect().topLeft());
        // Two steps up: from the grid to the panel, then from the panel to the popup, whose
        // coordinates zoneAt() takes.
        const QPoint cell =
            panel->mapToParent(panel->blurLevelGrid()->mapToParent(cellCentre(panel->blurLevelGrid(), 1)));
        QCOMPARE(popup.zoneAt(cell), CVFloatingWindow::Client);
        QCOMPARE(popup.zoneAt(panel->mapToParent(QPoint(3, 3))), CVFloatingWindow::Caption);
        widgetfixture::saveScreenshot(popup.grab().toImage(), QStringLiteral("tools-popup-mask"));
        QSignalSpy closed(&popup, &PainterToolsPopup::closed);
        popup.close();
        QCOMPARE(closed.size(), 1);
    }
};

QTEST_MAIN(TestDrawTools)
#include "tst_drawtools.moc"
