/*
 * Plays mouse and key gestures on a canvas and checks the items they leave, the picture that
 * result() composes from the sheet and those items, and the blur behind the mask tool. A tool is
 * picked by pressing a cell of the panel in the tools popup, which puts the canvas in the matching
 * mode; the gesture that follows then adds an item, opens the text input or sets the selection.
 * Canvases with a bar start in an overview and change mode by its buttons, while those without one
 * draw at once. Expected rectangles assume a 400 by 300 canvas and the scale in force when it was
 * built.
 */
#include "gui/drawing/blurlevelgrid.h"
#include "gui/drawing/colorgrid.h"
#include "gui/drawing/drawtoolswidget.h"
#include "gui/drawing/gaussianblur.h"
#include "gui/drawing/opacitygrid.h"
#include "gui/drawing/paintertoolspopup.h"
#include "gui/drawing/painterwidget.h"
#include "gui/drawing/toolgrid.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "tests/gui/widgetfixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <numeric>

using namespace cvd::gui;

namespace {

const QColor Green(Qt::green);
const QColor White(Qt::white);

// Builds the event by hand so that a test states the button that changed and the buttons held
// separately. sendEvent() returns after the widget has handled the event, so the event can live on
// the stack and the result can be checked at once.
void mouse(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void press(QWidget* w, const QPoint& p, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonPress, p, button, button);
}

// A left-button gesture through the points, released at the last.
void drag(QWidget* w, const QList<QPoint>& points)
{
    // The list needs at least one point. A single point skips the loop and becomes a click,
    // pressed and released at the same place.
    press(w, points.first());
    for (const QPoint& p : points.mid(1)) {
        // A move changes no button but has the left one held; on the release below it is the other
        // way round.
        mouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    }
    mouse(w, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// A real press on the cell, so the choice reaches the canvas by the same signals as a user's. The
// index has to be an existing cell of the grid.
void pickCell(ButtonGrid* grid, int index)
{
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellRect(index).center());
}

// A shown canvas of fixed size, owned by the caller. Without a bar it starts in Draw mode, with
// one in Overview. A null background gives a blank white sheet.
std::unique_ptr<PainterWidget> canvas(bool barLess, const QPixmap& background = QPixmap())
{
    auto c = std::make_unique<PainterWidget>(nullptr, nullptr, barLess);
    c->resize(400, 300);
    c->show();
    c->setPixmap(background);
    return c;
}

QColor pixel(const QPixmap& picture, const QPoint& p)
{
    return picture.toImage().pixelColor(p);
}

QRect itemRect(const CanvasItem& item)
{
    return QRect(item.position, item.image.size());
}

} // namespace

// The annotation canvas driven by the mouse: the items each tool leaves, undo, the text and mask
// tools, the selection and the result.
class TestPainterWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }
    // Runs after each data row, also after a failed one, so the scale set by items() does not
    // reach the next test.
    void cleanup() { widgetfixture::loadStyle(); }

    // Item rectangles include both corners. Strokes reach past the gesture's bounds by a margin: 3
    // px for the 6 px pen, so 50..100 becomes 47..103, and 6 px at 200 %; 2 px for the line, 3 px
    // at 150 %; 17 px for the arrow. The filled rectangle has no margin.
    void items_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("tool");
        QTest::addColumn<QList<QPoint>>("gesture");
        QTest::addColumn<QRect>("item");
        QTest::addColumn<QPoint>("drawn");
        QTest::newRow("pen") << 1.0f << 0 << QList<QPoint>{{50, 50}, {70, 62}, {100, 80}}
                             << QRect(QPoint(47, 47), QPoint(103, 83)) << QPoint(70, 62);
        QTest::newRow("pen at 200 %") << 2.0f << 0 << QList<QPoint>{{50, 50}, {70, 62}, {100, 80}}
                                      << QRect(QPoint(44, 44), QPoint(106, 86)) << QPoint(70, 62);
        QTest::newRow("a click of the pen")
            << 1.0f << 0 << QList<QPoint>{{60, 60}} << QRect(57, 57, 7, 7) << QPoint(60, 60);
        QTest::newRow("line") << 1.0f << 1 << QList<QPoint>{{50, 50}, {85, 70}, {120, 90}}
                              << QRect(QPoint(48, 48), QPoint(122, 92)) << QPoint(85, 70);
        QTest::newRow("line at 150 %") << 1.5f << 1 << QList<QPoint>{{50, 50}, {85, 70}, {120, 90}}
                                       << QRect(QPoint(47, 47), QPoint(123, 93)) << QPoint(85, 70);
        QTest::newRow("arrow") << 1.0f << 2 << QList<QPoint>{{50, 50}, {100, 50}, {150, 50}}
                               << QRect(QPoint(33, 33), QPoint(167, 67)) << QPoint(100, 50);
        // With its margin of 2 the rectangle would begin at (-1, -1); the item is cut to the sheet
        // and begins at (0, 0). The probe (60, 20) lies on its right side, as the inside stays
        // empty.
        QTest::newRow("empty rectangle past the top-left edge")
            << 1.0f << 5 << QList<QPoint>{{1, 1}, {30, 20}, {60, 40}} << QRect(QPoint(0, 0), QPoint(62, 42))
            << QPoint(60, 20);
        QTest::newRow("filled rectangle") << 1.0f << 6 << QList<QPoint>{{100, 100}, {120, 120}, {150, 140}}
                                          << QRect(QPoint(100, 100), QPoint(150, 140)) << QPoint(125, 120);
    }

    void items()
    {
        QFETCH(float, scale);
        QFETCH(int, tool);
        QFETCH(QList<QPoint>, gesture);
        QFETCH(QRect, item);
        QFETCH(QPoint, drawn);
        setGuiStyle(scale);
        // The resources are loaded for the new scale before the canvas is built, so that widget
        // and resources agree.
        loadStyleResources(guiStyle());
        const auto c = canvas(true);
        QCOMPARE(c->mode(), int(PainterWidget::Draw));
        pickCell(c->panel()->toolGrid(), tool);
        drag(c.get(), gesture);
        // Also guards first() below, which must not be called on an empty list.
        QCOMPARE(c->items().size(), 1);
        QCOMPARE(itemRect(c->items().first()), item);
        QCOMPARE(pixel(c->result(), drawn), Green);
        // A point far from all the gestures, to show that the rest of the sheet stays untouched.
        QCOMPARE(pixel(c->result(), QPoint(300, 250)), White);
    }

    // A press on the canvas's own corner, or a line without a drag, leaves nothing.
    void noGesture_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QList<QPoint>>("gesture");
        // The press decides: a gesture begun at (0, 0) is dropped as a whole, even though it goes
        // on to (50, 50).
        QTest::newRow("pen from the corner") << 0 << QList<QPoint>{{0, 0}, {50, 50}};
        // Three pixels right and two down is too short for a line, whereas the pen leaves a dot
        // even for a click.
        QTest::newRow("line within the drag distance") << 1 << QList<QPoint>{{50, 50}, {53, 52}};
    }

    void noGesture()
    {
        QFETCH(int, tool);
        QFETCH(QList<QPoint>, gesture);
        const auto c = canvas(true);
        pickCell(c->panel()->toolGrid(), tool);
        drag(c.get(), gesture);
        QVERIFY(c->items().isEmpty());
    }

    void translucentStrokeHasOneOpacity()
    {
        const auto c = canvas(true);
        pickCell(c->panel()->opacityGrid(), 1);
        // The last leg runs down x = 100 and crosses the first one at (100, 100).
        drag(c.get(), {{50, 100}, {150, 100}, {150, 50}, {100, 50}, {100, 150}});
        const QPixmap picture = c->result();
        const QColor once = pixel(picture, QPoint(70, 100));
        // Half opaque green over white: red and blue fall to about 127. Painting the crossing
        // twice would bring them near 64, so the equal pixels below show that the stroke is
        // blended once as a whole.
        QVERIFY(widgetfixture::near(once, QColor(127, 255, 127), 3));
        QCOMPARE(pixel(picture, QPoint(100, 100)), once);
    }

    void eraserPaintsTheSheet()
    {
        const auto c = canvas(true);
        pickCell(c->panel()->toolGrid(), ToolGrid::FilledRectangle);
        drag(c.get(), {{100, 100}, {150, 150}, {200, 200}});
        pickCell(c->panel()->toolGrid(), ToolGrid::Eraser);
        drag(c.get(), {{90, 150}, {150, 150}, {210, 150}});
        // Erasing removes no item; it adds one that covers the others, so undo can take it back
        // like any stroke.
        QCOMPARE(c->items().size(), 2);
        QCOMPARE(pixel(c->result(), QPoint(150, 150)), White);
        // The eraser is 6 px thick and runs along y = 150, so y = 120 keeps the rectangle's
        // colour.
        QCOMPARE(pixel(c->result(), QPoint(150, 120)), Green);
    }

    // With the tools window closed the values still follow the chosen tool.
    void closedToolsWindow()
    {
        const auto c = canvas(true);
        QVERIFY(c->toolsPopup()->isVisible());
        c->toolsPopup()->close();
        drag(c.get(), {{50, 50}, {70, 62}, {100, 80}});
        QCOMPARE(pixel(c->result(), QPoint(70, 62)), Green);
        pickCell(c->panel()->toolGrid(), ToolGrid::Text);
        // Closed again after the pick, so that the text is typed with the tools window closed in
        // any case.
        c->toolsPopup()->close();
        press(c.get(), QPoint(80, 80));
        QTest::keyClicks(c->textInput(), QStringLiteral("Hello"));
        QCOMPARE(c->textInput()->font().pixelSize(), 12);
    }

    void arrowText_data()
    {
        QTest::addColumn<QPoint>("tail");
        QTest::addColumn<bool>("below");
        // Gestures start at (100, 100). A tail below the start has the input hang from it, a tail
        // above has the input stand on it, so the text never lies over the arrow.
        QTest::newRow("dragged down") << QPoint(150, 150) << true;
        QTest::newRow("dragged up") << QPoint(150, 60) << false;
    }

    // The arrow asks for its text at the tail; Return puts the text on the canvas and picks the
    // arrow again.
    void arrowText()
    {
        QFETCH(QPoint, tail);
        QFETCH(bool, below);
        const auto c = canvas(true);
        pickCell(c->panel()->toolGrid(), ToolGrid::ArrowWithText);
        drag(c.get(), {{100, 100}, (QPoint(100, 100) + tail) / 2, tail});
        QCOMPARE(c->mode(), int(PainterWidget::Text));
        // The tool to pick again once the text is finished; the mode is Text in the meantime.
        QCOMPARE(c->returnTool(), int(ToolGrid::ArrowWithText));
        LineInput* input = c->textInput();
        QVERIFY(input->isVisible());
        // Checked before typing, because the input grows with its text and is centred on the tail.
        QCOMPARE(input->x(), tail.x() - input->width() / 2);
        QCOMPARE(input->y(), below ? tail.y() : tail.y() - input->height());
        QTest::keyClicks(input, QStringLiteral("note"));
        widgetfixture::saveScreenshot(c->grab().toImage(),
                                      QStringLiteral("canvas-arrow-%1").arg(below ? "down" : "up"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(c->items().size(), 2);
        // The input is hidden by now but keeps its place, so its position can still be compared.
        QCOMPARE(c->items().last().position, input->pos());
        QVERIFY(!input->isVisible());
        QCOMPARE(c->mode(), int(PainterWidget::Draw));
        QCOMPARE(c->panel()->tool(), int(ToolGrid::ArrowWithText));
    }

    void textIsCommittedAsAPicture()
    {
        const auto c = canvas(true);
        pickCell(c->panel()->toolGrid(), ToolGrid::Text);
        QCOMPARE(c->mode(), int(PainterWidget::Text));
        press(c.get(), QPoint(80, 90));
        LineInput* input = c->textInput();
        QVERIFY(input->isVisible());
        // With the text tool the press marks the input's top-left corner, unlike the arrow, whose
        // input is centred on the tail.
        QCOMPARE(input->pos(), QPoint(80, 90));
        QTest::keyClicks(input, QStringLiteral("Hello"));
        QVERIFY(input->width() > input->fontMetrics().horizontalAdvance(QStringLiteral("Hello")));
        // Taken before Return closes the input: the picture has to cover just what was shown.
        const QRect shown = input->geometry();
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(c->items().size(), 1);
        const CanvasItem& item = c->items().first();
        QCOMPARE(itemRect(item), shown);
        const QImage text = item.image.toImage();
        int coloured = 0;
        for (int y = 0; y < text.height(); ++y) {
            for (int x = 0; x < text.width(); ++x) {
                const QColor p = text.pixelColor(x, y);
                // Counts pixels of nearly full green, leaving out the soft edges of the letters;
                // more than ten prove that the text was drawn in the chosen colour.
                coloured += p.alpha() > 200 && p.green() > 200 && p.red() < 60 ? 1 : 0;
            }
        }
        QVERIFY(coloured > 10);
        // No underline below the text.
        for (int x = 0; x < text.width(); ++x) {
            // The lowest row must be fully transparent, which also shows that the picture brings
            // no background of its own.
            QCOMPARE(text.pixelColor(x, text.height() - 1).alpha(), 0);
        }
    }

    void undo()
    {
        const auto c = canvas(true);
        drag(c.get(), {{50, 50}, {60, 60}});
        drag(c.get(), {{150, 150}, {160, 160}});
        press(c.get(), QPoint(10, 10), Qt::RightButton);
        QCOMPARE(c->items().size(), 1);
        // The first stroke is left, at 50 - 3 = 47: undo takes the newest item, by the right
        // button as well as by Ctrl+Z.
        QCOMPARE(c->items().first().position, QPoint(47, 47));
        QTest::keyClick(c.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(c->items().isEmpty());
        // On an empty canvas undo does nothing.
        QTest::keyClick(c.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(c->items().isEmpty());
    }

    // While an arrow's text is being typed, undo finishes the text instead of taking anything
    // away: the arrow and its text both stay and the arrow tool comes back.
    void undoKeepsAnArrowsText()
    {
        const auto c = canvas(true);
        pickCell(c->panel()->toolGrid(), ToolGrid::ArrowWithText);
        drag(c.get(), {{100, 100}, {130, 130}, {150, 150}});
        QTest::keyClicks(c->textInput(), QStringLiteral("kept"));
        press(c.get(), QPoint(300, 250), Qt::RightButton);
        QCOMPARE(c->mode(), int(PainterWidget::Draw));
        QCOMPARE(c->panel()->tool(), int(ToolGrid::ArrowWithText));
        QCOMPARE(c->items().size(), 2);
        QVERIFY(!c->textInput()->isVisible());
    }

    // For the text tool undo drops what was typed and closes the input. That uses up the step, so
    // the earlier stroke stays, and the mode remains Text for another try.
    void undoClosesTheTextInput()
    {
        const auto c = canvas(true);
        drag(c.get(), {{50, 50}, {60, 60}});
        pickCell(c->panel()->toolGrid(), ToolGrid::Text);
        press(c.get(), QPoint(80, 90));
        QTest::keyClicks(c->textInput(), QStringLiteral("dropped"));
        press(c.get(), QPoint(300, 250), Qt::RightButton);
        QVERIFY(!c->textInput()->isVisible());
        QVERIFY(c->textInput()->text().isEmpty());
        QCOMPARE(c->items().size(), 1);
        QCOMPARE(c->mode(), int(PainterWidget::Text));
    }

    // Right after a selection undo selects again; the next one takes items away.
    void undoAfterASelection()
    {
        const auto c = canvas(false);
        c->barButton(PainterWidget::DrawButton)->click();
        drag(c.get(), {{50, 150}, {60, 160}});
        c->barButton(PainterWidget::SelectAreaButton)->click();
        drag(c.get(), {{40, 120}, {100, 180}, {200, 220}});
        QCOMPARE(c->mode(), int(PainterWidget::Result));
        // The first and last points are opposite corners, both included; the point between them
        // leaves no trace.
        QCOMPARE(c->selection(), QRect(QPoint(40, 120), QPoint(200, 220)));
        c->barButton(PainterWidget::UndoButton)->click();
        QCOMPARE(c->mode(), int(PainterWidget::SelectArea));
        // The first undo gives up only the selection and keeps the stroke, which goes with the
        // second one.
        QVERIFY(c->selection().isNull());
        QCOMPARE(c->items().size(), 1);
        c->barButton(PainterWidget::UndoButton)->click();
        QVERIFY(c->items().isEmpty());
    }

    void result()
    {
        QPixmap background(400, 300);
        background.fill(Qt::blue);
        const auto c = canvas(false, background);
        QCOMPARE(c->mode(), int(PainterWidget::Overview));
        // Without a selection the result is the whole sheet.
        QCOMPARE(c->result().size(), QSize(400, 300));
        c->barButton(PainterWidget::DrawButton)->click();
        drag(c.get(), {{60, 200}, {80, 200}, {100, 200}});
        c->barButton(PainterWidget::SelectAreaButton)->click();
        // Both corners count, so 50..149 and 150..249 make a picture of 100 by 100.
        drag(c.get(), {{50, 150}, {100, 200}, {149, 249}});
        widgetfixture::saveScreenshot(c->grab().toImage(), QStringLiteral("canvas-selection"));
        QSignalSpy accepted(c.get(), &PainterWidget::accepted);
        c->barButton(PainterWidget::AcceptButton)->click();
        QCOMPARE(accepted.size(), 1);
        const QPixmap picture = c->result();
        QCOMPARE(picture.size(), QSize(100, 100));
        // The picture starts at the selection's corner: (30, 50) is (80, 200) on the canvas, on
        // the stroke, and (5, 5) is (55, 155), bare background.
        QCOMPARE(pixel(picture, QPoint(30, 50)), Green);
        QCOMPARE(pixel(picture, QPoint(5, 5)), QColor(Qt::blue));
    }

    void mask_data()
    {
        QTest::addColumn<bool>("bar");
        QTest::addColumn<int>("blurLevel");
        QTest::addColumn<int>("half");
        // The bar row uses no blur cell, so its -1 is never read. A half of 12 belongs to the
        // panel's starting level of 0.75; kernel_data() lists the same pairs of level and half.
        QTest::newRow("the first mask from the bar") << true << -1 << 12;
        QTest::newRow("a quarter") << false << 0 << 4;
        QTest::newRow("full") << false << 3 << 16;
    }

    // The blurred patch of the sheet covers what was drawn before it.
    void mask()
    {
        QFETCH(bool, bar);
        QFETCH(int, blurLevel);
        QFETCH(int, half);
        const auto c = canvas(!bar);
        if (bar) {
            c->barButton(PainterWidget::DrawButton)->click();
        }
        pickCell(c->panel()->toolGrid(), ToolGrid::FilledRectangle);
        drag(c.get(), {{100, 100}, {130, 120}, {160, 140}});
        if (bar) {
            // The tools window is closed first, so the mask has to get its blur level without it.
            c->toolsPopup()->close();
            c->barButton(PainterWidget::MaskAreaButton)->click();
        } else {
            pickCell(c->panel()->toolGrid(), ToolGrid::AreaMask);
            pickCell(c->panel()->blurLevelGrid(), blurLevel);
        }
        QCOMPARE(c->mode(), int(PainterWidget::Mask));
        drag(c.get(), {{90, 90}, {130, 120}, {170, 150}});
        QCOMPARE(c->items().size(), 2);
        // The item is the dragged area grown by half the kernel on each side: with 12 it runs from
        // (78, 78) to (182, 162).
        QCOMPARE(itemRect(c->items().last()),
                 QRect(QPoint(90, 90), QPoint(170, 150)).adjusted(-half, -half, half, half));
        // The integer taps sum to a little less than one.
        QVERIFY(widgetfixture::near(pixel(c->result(), QPoint(130, 120)), White, 3));
    }

    // An area at the edge of the sheet is blurred up to the edge.
    void maskAtTheEdge()
    {
        QPixmap background(400, 300);
        background.fill(Qt::white);
        {
            // The block ends the painter before the pixmap is passed on, as a pixmap should not be
            // used elsewhere while it is being painted.
            QPainter painter(&background);
            painter.fillRect(QRect(2, 0, 3, 300), Qt::black);
        }
        const auto c = canvas(true, background);
        pickCell(c->panel()->toolGrid(), ToolGrid::AreaMask);
        drag(c.get(), {{1, 1}, {20, 20}, {40, 40}});
        // Grown by 12 the area would start at -11; it is cut at 0 and ends at 40 + 12 = 52.
        QCOMPARE(itemRect(c->items().first()), QRect(QPoint(0, 0), QPoint(52, 52)));
        // Black columns 2 to 4 mix with the white around them, so column 3 turns grey. At y = 100,
        // below the item, it is still black.
        const QColor smeared = pixel(c->result(), QPoint(3, 20));
        QVERIFY2(smeared.red() > 60 && smeared.red() < 200, qPrintable(smeared.name()));
        QCOMPARE(pixel(c->result(), QPoint(3, 100)), QColor(Qt::black));
    }

    // Sigma is 7 times the level named by the row, and half is taps / 2 rounded down. A sigma of
    // zero or less gives an empty kernel.
    void kernel_data()
    {
        QTest::addColumn<float>("sigma");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("half");
        QTest::newRow("0.25") << 1.75f << 9 << 4;
        QTest::newRow("0.5") << 3.5f << 17 << 8;
        QTest::newRow("0.75") << 5.25f << 24 << 12;
        QTest::newRow("1") << 7.0f << 32 << 16;
        QTest::newRow("zero") << 0.0f << 0 << 0;
        QTest::newRow("negative") << -1.0f << 0 << 0;
    }

    void kernel()
    {
        QFETCH(float, sigma);
        QFETCH(int, taps);
        QFETCH(int, half);
        const GaussianKernel k = gaussianKernel(sigma);
        QCOMPARE(int(k.weights.size()), taps);
        QCOMPARE(k.half, half);
        // An empty kernel has no middle tap, so at(half) below would be out of range.
        if (taps == 0) {
            return;
        }
        const int sum = std::accumulate(k.weights.begin(), k.weights.end(), 0);
        // The weights are whole numbers with a target sum of 65535, and each may lose less than
        // one: nine taps sum to at least 65527.
        QVERIFY(sum <= 65535 && sum > 65535 - taps);
        // Symmetric around the middle tap; an even count reaches one tap further on the left.
        for (int j = 1; half + j < taps; ++j) {
            QVERIFY(qAbs(k.weights.at(half - j) - k.weights.at(half + j)) <= 1);
        }
        // Taps on the left minus taps on the right: 12 - 11 = 1 for 24 taps, 4 - 4 = 0 for 9.
        QCOMPARE(half - (taps - 1 - half), taps % 2 == 0 ? 1 : 0);
        QVERIFY(k.weights.at(half) >= k.weights.first());
    }

    // A point spreads as the kernel's product in the inner area; the edges keep the source.
    void blur()
    {
        const float sigma = 1.75f;
        const GaussianKernel k = gaussianKernel(sigma);
        QImage image(21, 21, QImage::Format_ARGB32);
        image.fill(Qt::black);
        image.setPixelColor(10, 10, Qt::white);
        // The red corner lies in the border that the blur leaves alone. It is also too far off to
        // reach the pixels checked below, which start at 6 and look back 4.
        image.setPixelColor(0, 0, Qt::red);
        const QImage blurred = gaussianBlur(image, sigma);
        QCOMPARE(blurred.pixelColor(0, 0), QColor(Qt::red));
        for (int dy = -k.half; dy <= k.half; ++dy) {
            for (int dx = -k.half; dx <= k.half; ++dx) {
                // A pixel dx to the right of the point sees it dx to the left, hence half - dx.
                // The value is cut to an integer after the row and again after the column, as one
                // pass follows the other; the tolerance of 1 covers the rounding.
                const int row = int(k.weights.at(k.half - dx) * 255 / 65535.0);
                const int expected = int(row * k.weights.at(k.half - dy) / 65535.0);
                QVERIFY2(qAbs(blurred.pixelColor(10 + dx, 10 + dy).red() - expected) <= 1,
                         qPrintable(QStringLiteral("%1 %2").arg(dx).arg(dy)));
            }
        }
        // With an empty kernel the image comes back unchanged.
        QCOMPARE(gaussianBlur(image, 0.0f), image);
    }

    void bar()
    {
        const auto c = canvas(false);
        // The bar slides into place, so its position is waited for, while isBarShown() gives the
        // new state at once.
        QTRY_COMPARE(c->barButton(PainterWidget::SelectAreaButton)->y(), px(8));
        QVERIFY(c->isBarShown());
        QCOMPARE(c->barButton(PainterWidget::SelectAreaButton)->x(), px(16));
        // right() is the last column inside the button: 400 - 16 - 1 = 383 at 100 %.
        QCOMPARE(c->barButton(PainterWidget::CancelButton)->geometry().right(), 400 - px(16) - 1);
        c->barButton(PainterWidget::MaskAreaButton)->click();
        QVERIFY(!c->isBarShown());
        // A bottom of -1 means that the button has just left the canvas at the top.
        QTRY_COMPARE(c->barButton(PainterWidget::AcceptButton)->geometry().bottom(), -1);
        mouse(c.get(), QEvent::MouseMove, QPoint(200, 5), Qt::NoButton, Qt::NoButton);
        QVERIFY(c->isBarShown());
        QCOMPARE(c->cursor().shape(), Qt::ArrowCursor);
        // One pixel below the bar is enough to send it away and bring back the drawing cursor.
        mouse(c.get(), QEvent::MouseMove, QPoint(200, c->barHeight() + 1), Qt::NoButton, Qt::NoButton);
        QVERIFY(!c->isBarShown());
        QCOMPARE(c->cursor().shape(), Qt::CrossCursor);

        // Without a bar the top strip is ordinary canvas, so the cursor stays a cross there.
        const auto plain = canvas(true);
        pickCell(plain->panel()->toolGrid(), ToolGrid::FilledRectangle);
        mouse(plain.get(), QEvent::MouseMove, QPoint(200, 5), Qt::NoButton, Qt::NoButton);
        QCOMPARE(plain->cursor().shape(), Qt::CrossCursor);
    }

    void cancelAndHide()
    {
        const auto c = canvas(false);
        c->barButton(PainterWidget::DrawButton)->click();
        drag(c.get(), {{50, 50}, {60, 60}});
        QSignalSpy canceled(c.get(), &PainterWidget::canceled);
        c->barButton(PainterWidget::CancelButton)->click();
        QCOMPARE(canceled.size(), 1);
        QVERIFY(!c->isVisible());
        // Cancelling throws the drawing away as well as hiding the canvas and its tools window.
        QVERIFY(c->items().isEmpty());
        QVERIFY(!c->toolsPopup()->isVisible());
    }
};

QTEST_MAIN(TestPainterWidget)
#include "tst_painterwidget.moc"
