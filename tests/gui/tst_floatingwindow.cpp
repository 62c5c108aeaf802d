/*
 * Checks how the frameless floating window divides itself into zones, places its header and
 * content, and goes in and out of full screen. A small subclass supplies the hooks the base class
 * calls and records what it was given, so a test can show a window, act on it and read the
 * outcome. The expected numbers come from a shadow border of 20 pixels on each side and a header
 * of 30. Two tests stand in for the window system, one with a wrong native position and one with
 * compositing turned off.
 */
#include "gui/widgets/floating/cvfloatingwindow.h"
#include "gui/widgets/floating/cvfloatingwindowheader.h"
#include "gui/widgets/iconbutton.h"
#include "widgetfixture.h"

#include <QPainter>
#include <QTest>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// A window whose body moves it only where the test says.
class TestWindow : public CVFloatingWindow
{
public:
    explicit TestWindow(int options)
        : CVFloatingWindow(options, Qt::Tool, nullptr)
    {}
    // The answer given for each point of the body. A window with a header does not go by it: the
    // zone table has such rows with both values.
    bool draggable = true;
    int fullScreenChanges = 0;
    // The content rectangle of the latest layout call.
    QRect laidOut;

protected:
    bool isDraggableAt(const QPoint&) const override { return draggable; }
    void layoutContent(const QRect& contentRect) override { laidOut = contentRect; }
    void paintContent(QPainter& painter, const QRect& contentRect) override
    {
        // Leaves a 10-pixel rim unpainted, so that look() can see the window's own background
        // around the content.
        painter.fillRect(contentRect.adjusted(10, 10, -10, -10), QColor(0x2e, 0x7d, 0x6a));
    }
    void onFullScreenChanged() override { ++fullScreenChanges; }
};

} // namespace

// The frameless floating window: its zone table, sizes and full screen.
class TestFloatingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadStyle(); }

    void zones_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("draggable");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("zone");
        const int plain = 0;
        const int header = CVFloatingWindow::WithHeader;
        const int fixed = CVFloatingWindow::NotResizable;
        // Points are in window coordinates, with the window at 600 by 400 and the shadow border
        // included. The border is where resizing starts, so (5, 5) is a corner although no body is
        // drawn there.
        QTest::newRow("top-left corner") << plain << true << QPoint(5, 5) << int(CVFloatingWindow::TopLeft);
        QTest::newRow("left edge") << plain << true << QPoint(5, 200) << int(CVFloatingWindow::Left);
        QTest::newRow("bottom edge") << plain << true << QPoint(300, 398) << int(CVFloatingWindow::Bottom);
        QTest::newRow("bottom-right corner")
            << plain << true << QPoint(590, 395) << int(CVFloatingWindow::BottomRight);
        QTest::newRow("top edge") << plain << true << QPoint(300, 3) << int(CVFloatingWindow::Top);
        QTest::newRow("right edge") << plain << true << QPoint(595, 200) << int(CVFloatingWindow::Right);
        QTest::newRow("top-right corner")
            << plain << true << QPoint(595, 2) << int(CVFloatingWindow::TopRight);
        QTest::newRow("bottom-left corner")
            << plain << true << QPoint(2, 399) << int(CVFloatingWindow::BottomLeft);
        // Without resizing, the border does nothing, and the point is reported as outside the
        // window.
        QTest::newRow("not resizable border")
            << fixed << true << QPoint(5, 5) << int(CVFloatingWindow::Outside);
        QTest::newRow("body drags") << plain << true << QPoint(300, 200) << int(CVFloatingWindow::Caption);
        QTest::newRow("body is content")
            << plain << false << QPoint(300, 200) << int(CVFloatingWindow::Client);
        // The header lies at y = 20 to 49 and drags the window even where the body would refuse.
        QTest::newRow("header drags") << header << false << QPoint(100, 30) << int(CVFloatingWindow::Caption);
        // Left to the button itself.
        QTest::newRow("header's close button")
            << header << true << QPoint(600 - 20 - 6 - 11, 20 + 15) << int(CVFloatingWindow::Outside);
        QTest::newRow("below the header")
            << header << true << QPoint(300, 200) << int(CVFloatingWindow::Client);
    }
    void zones()
    {
        QFETCH(int, options);
        QFETCH(bool, draggable);
        QFETCH(QPoint, point);
        QFETCH(int, zone);
        TestWindow window(options);
        window.draggable = draggable;
        window.resize(600, 400);
        // Shown first, so that the layout the zones depend on has been done for the new size.
        window.show();
        QCOMPARE(int(window.zoneAt(point)), zone);
    }

    void edges()
    {
        QCOMPARE(CVFloatingWindow::edgesOf(CVFloatingWindow::TopLeft), Qt::TopEdge | Qt::LeftEdge);
        QCOMPARE(CVFloatingWindow::edgesOf(CVFloatingWindow::Bottom), Qt::Edges(Qt::BottomEdge));
        // A zone that does not resize has no edges.
        QCOMPARE(CVFloatingWindow::edgesOf(CVFloatingWindow::Caption), Qt::Edges());
    }

    void sizes()
    {
        TestWindow window(CVFloatingWindow::WithHeader);
        window.setMinimumContentSize(QSize(300, 200));
        // The smallest window is the content plus the border on both sides, and the header in
        // height: 300 + 40 and 200 + 40 + 30.
        QCOMPARE(window.minimumSize(), QSize(340, 270));
        window.resize(600, 400);
        window.show();
        // The content starts below border and header, at 20 + 30 = 50, and keeps 400 - 40 - 30 =
        // 330 in height.
        QCOMPARE(window.laidOut, QRect(20, 50, 560, 330));
        QCOMPARE(window.header()->geometry(), QRect(20, 20, 560, 30));
        QCOMPARE(window.normalSize(), QSize(600, 400));
        // The header's maximize button reaches the window; then there is no frame.
        QTest::mouseClick(window.header()->maximizeButton(), Qt::LeftButton);
        QVERIFY(window.isMaximized());
        QCOMPARE(window.contentRect().top(), window.header()->height());
        // This point would be the left edge of the normal window; without the border it belongs to
        // the content.
        QCOMPARE(int(window.zoneAt(QPoint(2, 300))), int(CVFloatingWindow::Client));
    }

    void fullScreen()
    {
        TestWindow window(0);
        // Set before the window is ever shown; it is the size to return to when full screen ends.
        window.setNormalSize(QSize(500, 300));
        window.setFullScreen(true);
        // Entering full screen also shows the window, as there was no call to show().
        QVERIFY(window.isVisible());
        QVERIFY(window.isFullScreenMode());
        QCOMPARE(window.fullScreenChanges, 1);
        QCOMPARE(int(window.zoneAt(QPoint(5, 5))), int(CVFloatingWindow::Outside));
        QCOMPARE(window.contentRect(), window.rect());
        // Asking for the state the window is already in must not report a change again.
        window.setFullScreen(true);
        QCOMPARE(window.fullScreenChanges, 1);
        window.setFullScreen(false);
        QCOMPARE(window.fullScreenChanges, 2);
        QCOMPARE(window.size(), QSize(500, 300));
    }

    void look()
    {
        TestWindow window(CVFloatingWindow::WithHeader);
        window.resize(300, 200);
        window.show();
        const QImage image = window.grab().toImage();
        // The shadow darkens the border and fades outwards; the body is white.
        QVERIFY(qAlpha(image.pixel(150, 19)) > qAlpha(image.pixel(150, 2)));
        QVERIFY(qAlpha(image.pixel(19, 100)) > 0);
        // The content starts at (20, 50) and its painted part at (30, 60), so x = 25 falls in the
        // unpainted rim and shows the body.
        QCOMPARE(image.pixelColor(25, 60), QColor(Qt::white));
        // Saves the picture for viewing when the variable names a directory; it has no effect on
        // the result.
        if (qEnvironmentVariableIsSet("CVD_SHOT_DIR")) {
            image.save(qEnvironmentVariable("CVD_SHOT_DIR") + "/floating.png");
        }
    }

    // A window manager that framed the window while the toolkit read its place leaves the native
    // window at the frame's first place, the widget where it is, and no notice follows: once
    // exposed, the window's place agrees with the widget's again, and so do the places mapped to
    // the screen.
    void aStalePlaceIsMendedOnceExposed()
    {
        TestWindow window(0);
        window.setGeometry(QRect(QPoint(320, 180), QSize(300, 200)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The native window exists once the widget has been shown.
        QWindow* handle = window.windowHandle();
        QCOMPARE(handle->position(), QPoint(320, 180));
        // Naming the base class bypasses the platform's own setGeometry(): the stored place
        // changes, but no request goes to the window system and no move event comes back. The next
        // two checks make sure that the native window and the widget now disagree.
        handle->handle()->QPlatformWindow::setGeometry(QRect(QPoint(0, 0), handle->size()));
        QCOMPARE(handle->position(), QPoint(0, 0));
        QCOMPARE(window.pos(), QPoint(320, 180));
        QWindowSystemInterface::handleExposeEvent(handle, QRect(QPoint(), handle->size()));
        // Delivers the queued expose event now, so the mended place can be checked at once.
        QWindowSystemInterface::flushWindowSystemEvents();
        QCOMPARE(handle->position(), QPoint(320, 180));
        QCOMPARE(window.mapToGlobal(QPoint(10, 10)), QPoint(330, 190));
    }

    // Where the window system does not composite, a translucent shadow would show black: the
    // window is its opaque body alone, every pixel drawn.
    void withoutACompositorNoShadow()
    {
        CVFloatingWindow::setWindowSystemComposites(false);
        TestWindow window(CVFloatingWindow::WithHeader);
        // Cleared as soon as the window is built, since the setting holds for the whole process.
        // The window keeps what it found when it was made, as the checks below show.
        CVFloatingWindow::setWindowSystemComposites(std::nullopt);
        QVERIFY(!window.hasShadow());
        QVERIFY(!window.testAttribute(Qt::WA_TranslucentBackground));
        window.setMinimumContentSize(QSize(300, 200));
        // Only the header is added to the content here, 200 + 30, as there is no border.
        QCOMPARE(window.minimumSize(), QSize(300, 230));
        window.resize(300, 230);
        window.show();
        QCOMPARE(window.header()->geometry(), QRect(0, 0, 300, 30));
        QCOMPARE(window.laidOut, QRect(0, 30, 300, 200));
        const QImage image = window.grab().toImage();
        // The first column and, in the next check, the last row: places that would hold shadow in
        // a window with one.
        QCOMPARE(qAlpha(image.pixel(0, 100)), 255);
        QCOMPARE(qAlpha(image.pixel(150, 229)), 255);

        // A window made after the setting was cleared has its shadow again.
        TestWindow composited(CVFloatingWindow::WithHeader);
        QVERIFY(composited.hasShadow());
        QVERIFY(composited.testAttribute(Qt::WA_TranslucentBackground));
    }
};

QTEST_MAIN(TestFloatingWindow)
#include "tst_floatingwindow.moc"
