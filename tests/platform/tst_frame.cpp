/*
 * Checks the geometry behind a self-drawn window frame, the window's reaction to presses and
 * unread counts, and the badge picture. The hit tests and badge functions are called directly with
 * sizes and points, mostly from data tables. The window cases drive a subclass that overrides the
 * hooks for moving, resizing, alerts and the tray, so a press or a count can be followed as a list
 * of strings without a window manager taking part.
 */
#include "platform/frame/framehittest.h"
#include "platform/frame/sysmainwindow.h"
#include "platform/frame/unreadbadge.h"

#include <QApplication>
#include <QTest>

using namespace cvd::platform;

// Lets the enum travel through the QVariant-based data tables. It has to stand in the global
// namespace, before the first use as a column type.
Q_DECLARE_METATYPE(cvd::platform::FrameHit)

namespace {

// A main window whose title bar is its top 30 rows; writes down what it asks of the window system.
class RecordingMainWindow : public SysMainWindow
{
public:
    QStringList calls;

protected:
    void createTrayIcon() override { calls.append(QStringLiteral("createTrayIcon")); }
    void updateTrayIcon() override { calls.append(QStringLiteral("updateTrayIcon")); }
    // The same 30 rows as the caption in the hit-test table, here reached through the window's own
    // press handling.
    bool isCaptionArea(const QPoint& point) override { return point.y() < 30; }
    void onGeometryChanged() override {}
    bool startSystemMove() override
    {
        calls.append(QStringLiteral("move"));
        return true;
    }
    bool startSystemResize(Qt::Edges edges) override
    {
        // The edges are written as their integer value, so an expected string has to be built from
        // the same flags.
        calls.append(QStringLiteral("resize %1").arg(int(edges)));
        return true;
    }
    void alert() override { calls.append(QStringLiteral("alert")); }
};

} // namespace

class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<FrameHit>("hit");
        // A 200 x 100 window with strips of 5 and a title bar in the top 30 rows.
        QTest::newRow("client") << QPoint(100, 50) << false << FrameHit::Client;
        // Row 10 lies below the 5-pixel top strip and above row 30, so the title bar answers.
        QTest::newRow("caption") << QPoint(100, 10) << false << FrameHit::Caption;
        // In a width of 200 the right strip covers columns 195 to 199, which makes 194 the last
        // one inside. The bottom strip starts at row 95 in the same way.
        QTest::newRow("last inner column") << QPoint(194, 50) << false << FrameHit::Client;
        QTest::newRow("first right column") << QPoint(195, 50) << false << FrameHit::Right;
        QTest::newRow("first bottom row") << QPoint(100, 95) << false << FrameHit::Bottom;
        QTest::newRow("left") << QPoint(0, 50) << false << FrameHit::Left;
        // Row 4 belongs to both the top strip and the title bar; the strip wins, otherwise the
        // window could not be resized from its top.
        QTest::newRow("top") << QPoint(100, 4) << false << FrameHit::Top;
        // A point inside two strips at once is a corner: column 4 and row 4 are the last ones of
        // the left and top strips.
        QTest::newRow("top left") << QPoint(4, 4) << false << FrameHit::TopLeft;
        QTest::newRow("top right") << QPoint(199, 0) << false << FrameHit::TopRight;
        QTest::newRow("bottom left") << QPoint(0, 99) << false << FrameHit::BottomLeft;
        QTest::newRow("bottom right") << QPoint(195, 95) << false << FrameHit::BottomRight;
        // A maximized window has no resize strips: the topmost row falls through to the title bar,
        // and the bottom right corner to the client area.
        QTest::newRow("maximized top") << QPoint(100, 0) << true << FrameHit::Caption;
        QTest::newRow("maximized corner") << QPoint(199, 99) << true << FrameHit::Client;
    }

    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, maximized);
        QFETCH(FrameHit, hit);
        const auto caption = [](const QPoint& p) { return p.y() < 30; };
        QCOMPARE(frameHitTest(point, QSize(200, 100), QMargins(5, 5, 5, 5), maximized, caption), hit);
    }

    void shadowBandHits_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("y");
        QTest::addColumn<FrameHit>("hit");
        // Bands 10 thick; the side bands 120 high.
        QTest::newRow("top band") << 0 << 5 << FrameHit::Top;
        // Bands are numbered 0 top, 1 right, 2 bottom, 3 left. Along the top and bottom bands y
        // does not select a corner.
        QTest::newRow("bottom band") << 2 << 9 << FrameHit::Bottom;
        QTest::newRow("right, its top") << 1 << 0 << FrameHit::TopRight;
        // The corner is as long as the band is thick: in a side band of 120 with thickness 10,
        // rows 0 to 9 are the top corner, 10 to 109 the edge and 110 to 119 the bottom corner.
        QTest::newRow("right, last corner row") << 1 << 9 << FrameHit::TopRight;
        QTest::newRow("right, first edge row") << 1 << 10 << FrameHit::Right;
        QTest::newRow("right, last edge row") << 1 << 109 << FrameHit::Right;
        QTest::newRow("right, first bottom row") << 1 << 110 << FrameHit::BottomRight;
        QTest::newRow("right, its bottom") << 1 << 119 << FrameHit::BottomRight;
        QTest::newRow("left, its top") << 3 << 0 << FrameHit::TopLeft;
        QTest::newRow("left, last corner row") << 3 << 9 << FrameHit::TopLeft;
        QTest::newRow("left, first edge row") << 3 << 10 << FrameHit::Left;
        QTest::newRow("left, last edge row") << 3 << 109 << FrameHit::Left;
        QTest::newRow("left, first bottom row") << 3 << 110 << FrameHit::BottomLeft;
        QTest::newRow("left, its bottom") << 3 << 119 << FrameHit::BottomLeft;
    }

    void shadowBandHits()
    {
        QFETCH(int, band);
        QFETCH(int, y);
        QFETCH(FrameHit, hit);
        // Odd bands are the sides, which run the height of 120; the others are only as high as
        // their thickness of 10.
        const bool side = band % 2 == 1;
        QCOMPARE(shadowBandHit(band, y, side ? 120 : 10, 10), hit);
    }

    void edgesOfTheStrips()
    {
        QCOMPARE(frameEdges(FrameHit::Client), Qt::Edges());
        QCOMPARE(frameEdges(FrameHit::Caption), Qt::Edges());
        QCOMPARE(frameEdges(FrameHit::TopLeft), Qt::TopEdge | Qt::LeftEdge);
        QCOMPARE(frameEdges(FrameHit::BottomRight), Qt::BottomEdge | Qt::RightEdge);
        // QCOMPARE needs the same type on both sides. Two edges joined with | already give
        // Qt::Edges, a single one has to be converted.
        QCOMPARE(frameEdges(FrameHit::Right), Qt::Edges(Qt::RightEdge));
    }

    void pressesMoveOrResize_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("title bar") << QPoint(300, 10) << QStringList{QStringLiteral("move")};
        QTest::newRow("client") << QPoint(300, 300) << QStringList{};
        QTest::newRow("left strip") << QPoint(2, 300)
                                    << QStringList{QStringLiteral("resize %1").arg(int(Qt::LeftEdge))};
        QTest::newRow("bottom right corner")
            << QPoint(599, 699)
            << QStringList{QStringLiteral("resize %1").arg(int(Qt::BottomEdge | Qt::RightEdge))};
    }

    void pressesMoveOrResize()
    {
        QFETCH(QPoint, point);
        QFETCH(QStringList, calls);
        RecordingMainWindow window;
        // With no minimum in the way the window takes exactly 600 x 700, so (599, 699) in the
        // table is its last pixel.
        window.setMinimumSize(0, 0);
        window.resize(600, 700);
        // Empty margins do not switch the strips off; they select the default of 5 on each side,
        // which the table's points rely on.
        window.setResizeMargins(QMargins());
        QCOMPARE(window.resizeMargins(), QMargins(5, 5, 5, 5));
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(window.calls, calls);
    }

    void unreadCountAsksForAttentionInTheBackground()
    {
        RecordingMainWindow window;
        // Called once before winId creates the native window and once after it, and the size and
        // minimum size must come out right either way.
        window.attachNativeHandle(QIcon(), 1.0);
        window.winId();
        window.attachNativeHandle(QIcon(), 1.0);
        QCOMPARE(window.size(), QSize(1000, 700));
        QCOMPARE(window.minimumSize(), QSize(450, 650));
        // The count is 0 already, so nothing changes and no hook is called; the two attach calls
        // above have recorded nothing either.
        window.setUnreadCount(0);
        QVERIFY(window.calls.isEmpty());
        // The window was never shown and so is not active, which is why a new count asks for
        // attention as well as redrawing the tray icon.
        window.setUnreadCount(3);
        QCOMPARE(window.calls, (QStringList{QStringLiteral("updateTrayIcon"), QStringLiteral("alert")}));
        // An unchanged count must not alert again, so the list stays at two calls.
        window.setUnreadCount(3);
        QCOMPARE(window.calls.size(), 2);
        // Going back to 0 redraws the tray icon but asks for no attention: two calls become three,
        // not four.
        window.setUnreadCount(0);
        QCOMPARE(window.calls.size(), 3);
        QCOMPARE(window.calls.last(), QStringLiteral("updateTrayIcon"));
    }

    void badgeTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("description");
        QTest::newRow("none") << 0 << QStringLiteral("No unread messages");
        QTest::newRow("negative") << -3 << QStringLiteral("No unread messages");
        QTest::newRow("one") << 1 << QStringLiteral("1 unread messages");
        // The description gives the full number, with no upper limit applied.
        QTest::newRow("over the limit") << 150 << QStringLiteral("150 unread messages");
    }

    void badgeTexts()
    {
        QFETCH(int, count);
        QFETCH(QString, description);
        QCOMPARE(UnreadBadge::description(count), description);
    }

    void badgeFontSizes()
    {
        QCOMPARE(UnreadBadge::fontPixelSize(16), 11);
        QCOMPARE(UnreadBadge::fontPixelSize(20), 13);
        QCOMPARE(UnreadBadge::fontPixelSize(24), 16);
        // Not strictly proportional: 16 gives 11, but twice the size gives 20 and not 22.
        QCOMPARE(UnreadBadge::fontPixelSize(32), 20);
    }

    void badgePixels()
    {
        const QColor red(239, 65, 65);
        const QImage empty = UnreadBadge::image(32, 0, red, QFont());
        QCOMPARE(empty.size(), QSize(32, 32));
        // Outside the circle: transparent, the 1-pixel border and the corners included.
        QCOMPARE(qAlpha(empty.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(empty.pixel(31, 16)), 0);
        QCOMPARE(qAlpha(empty.pixel(3, 3)), 0);
        // Inside: the badge colour, with no text for 0.
        QCOMPARE(empty.pixelColor(16, 16), red);
        QCOMPARE(empty.pixelColor(16, 2), red);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Pixels on the rim are blended and partly transparent, so only fully opaque ones
                // have to match the colour exactly.
                QVERIFY(qAlpha(empty.pixel(x, y)) < 255 || empty.pixelColor(x, y) == red);
            }
        }
        // With a count, white text covers part of the circle.
        const QImage counted = UnreadBadge::image(32, 150, red, QFont());
        int white = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor c = counted.pixelColor(x, y);
                // The badge colour has 65 in both green and blue, so a pixel above 200 in both can
                // only come from the text.
                white += c.alpha() == 255 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
            }
        }
        // A low bound instead of an exact count, as the glyphs depend on the fonts of the machine.
        QVERIFY(white > 10);
        QCOMPARE(qAlpha(counted.pixel(0, 0)), 0);
    }
};

// Widgets and text drawing need a QApplication, which this macro creates.
QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
