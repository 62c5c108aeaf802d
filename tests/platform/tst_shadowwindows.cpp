#include "platform/frame/sysmainwindow.h"
#include "platform/linux/x11shadowsurfaces.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace cvd::platform;

namespace {

constexpr int Thickness = 10;

// A 19 x 19 corner whose alpha values (255 minus the grey) rise over the first ten columns and
// drop after them: a band ten pixels thick.
QImage fixtureCorner()
{
    QImage corner(19, 19, QImage::Format_ARGB32);
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 19; ++x) {
            const int grey = 255 - (x < 10 ? 20 * (x + 1) + y : y);
            corner.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return corner;
}

class ShadowedWindow : public SysMainWindow
{
protected:
    void createTrayIcon() override {}
    void updateTrayIcon() override {}
    bool isCaptionArea(const QPoint&) override { return false; }
    void onGeometryChanged() override {}
};

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The top-level windows from the bottom of the stack to its top.
QList<quintptr> stackingOrder()
{
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root), nullptr);
    QList<quintptr> order;
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            order.append(children[i]);
        }
        std::free(tree);
    }
    return order;
}

int depthOf(quintptr window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), xcb_drawable_t(window)), nullptr);
    const int depth = geometry != nullptr ? geometry->depth : 0;
    std::free(geometry);
    return depth;
}

QList<QWindow*> bandWindows()
{
    QList<QWindow*> bands;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName().startsWith(QLatin1String("shadowBand"))) {
            bands.append(window);
        }
    }
    std::sort(bands.begin(), bands.end(),
              [](QWindow* a, QWindow* b) { return a->objectName() < b->objectName(); });
    return bands;
}

// Top, right, bottom, left against the window's frame.
QList<QRect> expectedBands(const QRect& frame)
{
    const int t = Thickness;
    return {QRect(frame.x(), frame.y() - t, frame.width(), t),
            QRect(frame.right() + 1, frame.y() - t, t, frame.height() + 2 * t),
            QRect(frame.x(), frame.bottom() + 1, frame.width(), t),
            QRect(frame.x() - t, frame.y() - t, t, frame.height() + 2 * t)};
}

QList<QRect> bandGeometries()
{
    QList<QRect> geometries;
    for (QWindow* band : bandWindows()) {
        geometries.append(band->geometry());
    }
    return geometries;
}

bool allVisible(bool visible)
{
    const QList<QWindow*> bands = bandWindows();
    return bands.size() == 4 && std::all_of(bands.begin(), bands.end(), [visible](QWindow* band) {
               return band->isVisible() == visible;
           });
}

// What the compositor shows beside the window's edges, halfway along each, on the white backdrop:
// 255 minus the alpha. The fixture's profile is 1, 1, then 38 rising by 20 to 218. The top band
// starts its gradient two rows out (178 next to the window, 1 outside), the bottom one keeps the
// darkest entries next to the window (218, 38 outside); the side bands give 198 next to the
// window and 1 outside. Lists what differs.
QString shadowMismatches(const QRect& frame)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const int midX = frame.x() + frame.width() / 2;
    const int midY = frame.y() + frame.height() / 2;
    const int t = Thickness;
    const struct
    {
        const char* where;
        QPoint point;
        int alpha;
    } samples[] = {
        {"top, inner", QPoint(midX, frame.y() - 1), 178},
        {"top, outer", QPoint(midX, frame.y() - t), 1},
        {"bottom, inner", QPoint(midX, frame.bottom() + 1), 218},
        {"bottom, outer", QPoint(midX, frame.bottom() + t), 38},
        {"right, inner", QPoint(frame.right() + 1, midY), 198},
        {"right, outer", QPoint(frame.right() + t, midY), 1},
        {"left, inner", QPoint(frame.x() - 1, midY), 198},
        {"left, outer", QPoint(frame.x() - t, midY), 1},
        {"beyond the band", QPoint(frame.x() - t - 1, midY), 0},
    };
    QStringList mismatches;
    for (const auto& sample : samples) {
        const int grey = qGray(screen.pixel(sample.point));
        if (qAbs(grey - (255 - sample.alpha)) > 2) {
            mismatches.append(QStringLiteral("%1: %2 instead of %3")
                                  .arg(QLatin1String(sample.where))
                                  .arg(grey)
                                  .arg(255 - sample.alpha));
        }
    }
    return mismatches.join(QLatin1String("; "));
}

} // namespace

class TestShadowWindows : public QObject
{
    Q_OBJECT

    QProcess m_compositor;
    QWidget m_backdrop{nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint};

    std::unique_ptr<ShadowedWindow> showWindow(const QPoint& position)
    {
        auto window = std::make_unique<ShadowedWindow>();
        window->winId();
        window->attachNativeHandle(QIcon(), 1.0);
        window->move(position);
        window->initFrame(fixtureCorner());
        if (!QTest::qWaitForWindowExposed(window.get())) {
            return nullptr;
        }
        return window;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_backdrop.setPalette(QPalette(Qt::white));
        m_backdrop.setAutoFillBackground(true);
        m_backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_backdrop));
        m_compositor.setProgram(QStringLiteral(CVD_XCOMPMGR));
        m_compositor.start();
        QVERIFY(m_compositor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(X11ShadowSurfaces::compositorRunning(m_backdrop.winId()), 10000);
    }

    void cleanupTestCase()
    {
        m_compositor.terminate();
        m_compositor.waitForFinished();
    }

    void bandsLieAgainstTheEdges()
    {
        const std::unique_ptr<ShadowedWindow> window = showWindow(QPoint(120, 80));
        QVERIFY(window);
        QCOMPARE(bandWindows().size(), 4);
        QTRY_VERIFY(allVisible(true));
        QCOMPARE(bandGeometries(), expectedBands(window->frameGeometry()));
        for (QWindow* band : bandWindows()) {
            QCOMPARE(depthOf(band->winId()), 32);
            QVERIFY(band->flags().testFlag(Qt::WindowTransparentForInput));
            QCOMPARE(band->transientParent(), window->windowHandle());
        }
        QTRY_COMPARE(shadowMismatches(window->frameGeometry()), QString());
    }

    void bandsLieDirectlyBehindTheActiveWindow()
    {
        const std::unique_ptr<ShadowedWindow> window = showWindow(QPoint(120, 80));
        QVERIFY(window);
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        const QList<quintptr> order = stackingOrder();
        const qsizetype main = order.indexOf(window->winId());
        QVERIFY(main >= 4);
        QList<quintptr> below = order.mid(main - 4, 4);
        QList<quintptr> bands;
        for (QWindow* band : bandWindows()) {
            bands.append(band->winId());
        }
        std::sort(below.begin(), below.end());
        std::sort(bands.begin(), bands.end());
        QCOMPARE(below, bands);
    }

    void bandsFollowTheWindow_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("moved") << QRect(200, 150, 1000, 700);
        QTest::newRow("narrower and lower") << QRect(120, 80, 700, 660);
        QTest::newRow("moved and wider") << QRect(60, 40, 1100, 800);
    }

    void bandsFollowTheWindow()
    {
        QFETCH(QRect, geometry);
        const std::unique_ptr<ShadowedWindow> window = showWindow(QPoint(120, 80));
        QVERIFY(window);
        window->setGeometry(geometry);
        QTRY_COMPARE(window->frameGeometry(), geometry);
        QTRY_COMPARE(bandGeometries(), expectedBands(geometry));
        QTRY_COMPARE(shadowMismatches(geometry), QString());
    }

    void bandsHideWhileTheWindowIsAway_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("maximized") << QStringLiteral("maximized");
        QTest::newRow("minimized") << QStringLiteral("minimized");
        QTest::newRow("unmapped by the window manager") << QStringLiteral("unmapped");
    }

    // Also when the window manager takes the window off the screen (another workspace) without
    // the program asking.
    void bandsHideWhileTheWindowIsAway()
    {
        QFETCH(QString, away);
        const std::unique_ptr<ShadowedWindow> window = showWindow(QPoint(120, 80));
        QVERIFY(window);
        QTRY_VERIFY(allVisible(true));
        const auto winId = xcb_window_t(window->winId());
        if (away == QLatin1String("maximized")) {
            window->showMaximized();
        } else if (away == QLatin1String("minimized")) {
            window->showMinimized();
        } else {
            xcb_unmap_window(connection(), winId);
            xcb_flush(connection());
        }
        QTRY_VERIFY(allVisible(false));
        if (away == QLatin1String("unmapped")) {
            xcb_map_window(connection(), winId);
            xcb_flush(connection());
        } else {
            window->showNormal();
        }
        QTRY_VERIFY(allVisible(true));
        QTRY_COMPARE(bandGeometries(), expectedBands(window->frameGeometry()));
    }

    // Last: the compositor goes. The bands of a shown window hide at once, as their alpha would
    // show black without it, and stay hidden through a restore; a window made without it has none.
    void noBandsWithoutACompositor()
    {
        const std::unique_ptr<ShadowedWindow> shown = showWindow(QPoint(120, 80));
        QVERIFY(shown);
        QTRY_VERIFY(allVisible(true));
        m_compositor.terminate();
        QVERIFY(m_compositor.waitForFinished());
        QTRY_VERIFY(!X11ShadowSurfaces::compositorRunning(m_backdrop.winId()));
        QTRY_VERIFY(allVisible(false));
        shown->showMaximized();
        shown->showNormal();
        QTRY_COMPARE(shown->frameGeometry().topLeft(), QPoint(120, 80));
        QVERIFY(allVisible(false));
        QTRY_COMPARE(qGray(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(
                         shown->frameGeometry().x() + 100, shown->frameGeometry().y() - 1)),
                     255);
        const QList<QWindow*> bandsOfTheShown = bandWindows();

        const std::unique_ptr<ShadowedWindow> window = showWindow(QPoint(200, 150));
        QVERIFY(window);
        QCOMPARE(bandWindows(), bandsOfTheShown);
    }
};

QTEST_MAIN(TestShadowWindows)
#include "tst_shadowwindows.moc"
