/*
 * Puts real top-level windows on an X11 display, over a white backdrop and beside a compositor
 * process, and checks when, where and how shadow band windows appear around them. showWindow()
 * builds the window under test; bandWindows() then finds its bands by object name, and the checks
 * read geometry, depth, stacking, cursor and screen pixels from the toolkit or straight from the X
 * server. The compositor and the backdrop are shared by the whole run. Two tests stop the
 * compositor: one starts it again for those that follow, the other has to stay last.
 */
#include "platform/frame/sysmainwindow.h"
#include "platform/linux/x11shadowsurfaces.h"

#include <QAbstractNativeEventFilter>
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

// Has to equal the number of rising columns in fixtureCorner(): the expected rectangles and the
// sample points are both built on it.
constexpr int Thickness = 10;

// A 19 x 19 corner whose alpha values (255 minus the grey) rise over the first ten columns and
// drop after them: a band ten pixels thick.
QImage fixtureCorner()
{
    QImage corner(19, 19, QImage::Format_ARGB32);
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 19; ++x) {
            // The last row gives the alphas 38, 58 and so on up to 20 * 10 + 18 = 218 at x = 9,
            // then falls to 18 at x = 10. That drop ends the gradient. Grey stays between 37 and
            // 255, so no channel wraps.
            const int grey = 255 - (x < 10 ? 20 * (x + 1) + y : y);
            corner.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return corner;
}

// Gives the base class's hooks empty bodies, so a plain window can be made with no tray icon and
// with no point that counts as caption.
class ShadowedWindow : public SysMainWindow
{
protected:
    void createTrayIcon() override {}
    void updateTrayIcon() override {}
    bool isCaptionArea(const QPoint&) override { return false; }
    void onGeometryChanged() override {}
};

// Real pointer input on the display, as a user gives it.
bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(CVD_XDOTOOL), arguments);
    // False when the program can't start, outlasts the default wait of thirty seconds, crashes or
    // exits with a non-zero code. The wait blocks without running the application's event loop, so
    // what the tool caused is handled later, while a QTRY macro in the caller polls.
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

xcb_connection_t* connection()
{
    // The toolkit's own connection and not a second one: the X server handles the requests of one
    // connection in the order they were sent, so raw requests made here line up with those of the
    // widgets. It needs the xcb platform, which initTestCase() checks first.
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// What a window manager is asked for: the _NET_WM_MOVERESIZE messages sent to the root window, as
// "window x,y direction button" (there is no window manager on the display to take them).
class MoveResizeRequests : public QAbstractNativeEventFilter
{
public:
    QStringList requests;

    MoveResizeRequests()
    {
        const QByteArray name = "_NET_WM_MOVERESIZE";
        // The 0 lets the server create the atom if no client has used the name yet. The reply
        // belongs to the caller, hence the free() below, which also accepts null.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection(), xcb_intern_atom(connection(), 0, quint16(name.size()), name.constData()), nullptr);
        m_atom = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        // Added to what the toolkit listens to on the root.
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection(), xcb_get_window_attributes(connection(), rootWindow()), nullptr);
        // Setting an event mask replaces the one this client already had on the window, and this
        // client is the toolkit itself. The old bits are therefore read first and kept; without
        // them the toolkit would no longer get the root events it asked for.
        const quint32 mask[] = {(attributes != nullptr ? attributes->your_event_mask : 0) |
                                XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        std::free(attributes);
        xcb_change_window_attributes(connection(), rootWindow(), XCB_CW_EVENT_MASK, mask);
        xcb_flush(connection());
        // The base class's destructor takes the filter out again, so requests are collected just
        // as long as this object lives.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The server sets the top bit of the type on events made by another client's send request,
        // as these are: a client message, 33, then arrives as 161. The mask takes the bit off
        // before comparing.
        if (eventType == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (request->type == m_atom) {
                // The message carries unsigned words; the cast to a signed type keeps a position
                // left of or above the screen's origin readable. A left press at 620,75 on the top
                // band gives "<window id> 620,75 1 1".
                requests.append(QStringLiteral("%1 %2,%3 %4 %5")
                                    .arg(request->window)
                                    .arg(qint32(request->data.data32[0]))
                                    .arg(qint32(request->data.data32[1]))
                                    .arg(request->data.data32[2])
                                    .arg(request->data.data32[3]));
            }
        }
        // Passes the event on, so listening changes nothing for the toolkit.
        return false;
    }

private:
    xcb_atom_t m_atom = XCB_ATOM_NONE;
};

// The top-level windows from the bottom of the stack to its top.
QList<quintptr> stackingOrder()
{
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), rootWindow()), nullptr);
    // Stays empty when the query fails, so a later indexOf() gives -1. With no window manager to
    // reparent them, the program's windows are direct children of the root, and their winId() can
    // be looked up in this list.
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
    // A failed query gives 0, which can't pass for the depth of 32 that the bands need.
    const int depth = geometry != nullptr ? geometry->depth : 0;
    std::free(geometry);
    return depth;
}

QList<QWindow*> bandWindows()
{
    QList<QWindow*> bands;
    // Goes through all top-level windows of the program, whoever owns them. A test with one
    // shadowed window alive finds four bands; a second one with a shadow would add its own to the
    // same list.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName().startsWith(QLatin1String("shadowBand"))) {
            bands.append(window);
        }
    }
    // The sorted names have to come out as top, right, bottom, left, because bandGeometries() is
    // compared with expectedBands() place by place.
    std::sort(bands.begin(), bands.end(),
              [](QWindow* a, QWindow* b) { return a->objectName() < b->objectName(); });
    return bands;
}

// Top, right, bottom, left against the window's frame.
QList<QRect> expectedBands(const QRect& frame)
{
    const int t = Thickness;
    // QRect::right() and bottom() name the last column and row inside, so one more is the first
    // outside. For a frame at 120,80 of 1000 x 700 this gives 120,70 1000x10, then 1120,70 10x720,
    // then 120,780 1000x10, then 110,70 10x720. The side bands are the longer ones and take in the
    // four corners, so no two bands overlap.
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
    // The count is part of the answer: with a band missing this is false for either argument.
    // allVisible(false) thus means that four bands exist and all are hidden, and a mix of shown
    // and hidden ones fails both ways.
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
    // Grabs the whole screen and not one window, since only there is the blended result found. The
    // sample points index the image directly, which needs a device pixel ratio of 1.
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
        // Black with alpha a over white leaves 255 - a: 178 should read as 77. Two steps either
        // way are allowed for rounding in the blending.
        if (qAbs(grey - (255 - sample.alpha)) > 2) {
            mismatches.append(QStringLiteral("%1: %2 instead of %3")
                                  .arg(QLatin1String(sample.where))
                                  .arg(grey)
                                  .arg(255 - sample.alpha));
        }
    }
    // Empty when every sample fits. Callers compare the text with an empty string, so a failure
    // prints the places that differ and their values.
    return mismatches.join(QLatin1String("; "));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and the tests rely on it through
// the compositor they share.
class TestShadowWindows : public QObject
{
    Q_OBJECT

    QProcess m_compositor;
    // Covers the screen in white so that the blended greys can be worked out beforehand. Its
    // window id also serves for asking whether a compositor runs.
    QWidget m_backdrop{nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint};

    // Returns null when the window isn't exposed in time. The QVERIFY macro returns without a
    // value and can't be used in a function like this, so callers check the pointer themselves.
    // They own the window, so it goes at the end of the test even after a failed check; the next
    // test counts on finding four bands only.
    std::unique_ptr<ShadowedWindow> showWindow(const QPoint& position)
    {
        auto window = std::make_unique<ShadowedWindow>();
        // Called for its effect: it makes the native window, which a widget that was not yet shown
        // doesn't have.
        window->winId();
        window->attachNativeHandle(QIcon(), 1.0);
        window->move(position);
        window->initFrame(fixtureCorner());
        // Nothing here calls show(); the window has to come on screen through the calls above.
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
        // A started process isn't yet a compositor at work, and a window made before it is would
        // have no bands. Hence the wait for the compositor itself, longer than the macro's usual
        // five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(X11ShadowSurfaces::compositorRunning(m_backdrop.winId()), 10000);
    }

    void cleanupTestCase()
    {
        // After a full run the last test has already ended the process and both calls do nothing.
        // They matter when only some of the tests were picked.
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
            // A depth of 32 gives the window an alpha channel of its own; at 24 the gradient
            // couldn't be blended with what lies behind.
            QCOMPARE(depthOf(band->winId()), 32);
            QCOMPARE(band->transientParent(), window->windowHandle());
        }
        // Polled, because the compositor paints in its own process and may lag behind the
        // geometry.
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
        // Also fails when the window isn't in the list, as the index is then -1. With the window
        // at index 6, the slice below takes the entries 2 to 5.
        QVERIFY(main >= 4);
        QList<quintptr> below = order.mid(main - 4, 4);
        QList<quintptr> bands;
        for (QWindow* band : bandWindows()) {
            bands.append(band->winId());
        }
        // Both lists are sorted because the order of the bands among themselves doesn't matter,
        // only that nothing else lies between them and the window.
        std::sort(below.begin(), below.end());
        std::sort(bands.begin(), bands.end());
        QCOMPARE(below, bands);
    }

    void pressesOnTheBandsResizeTheWindow_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("direction");
        QTest::addColumn<Qt::CursorShape>("cursor");
        // From the window's top-left corner; the bands are ten thick, the window 1000 x 700. The
        // directions: 0 top-left, 1 top, clockwise to 7 left.
        QTest::newRow("top band") << QPoint(500, -5) << 1 << Qt::SizeVerCursor;
        QTest::newRow("bottom band") << QPoint(500, 704) << 5 << Qt::SizeVerCursor;
        // The next rows pin down where a side band's corner grips end. Row -3 is above the window
        // and gives the corner, row 0 is level with its top and gives the plain edge, and row 700
        // is the first one below it. The last row of all tests the lowest pixel, 709.
        QTest::newRow("right band, beside the top band") << QPoint(1005, -3) << 2 << Qt::SizeBDiagCursor;
        QTest::newRow("right band, beside the window's top") << QPoint(1005, 0) << 3 << Qt::SizeHorCursor;
        QTest::newRow("right band, beside the bottom band") << QPoint(1009, 700) << 4 << Qt::SizeFDiagCursor;
        QTest::newRow("left band, beside the top band") << QPoint(-10, -10) << 0 << Qt::SizeFDiagCursor;
        QTest::newRow("left band, halfway") << QPoint(-5, 350) << 7 << Qt::SizeHorCursor;
        QTest::newRow("left band, beside the bottom band") << QPoint(-1, 709) << 6 << Qt::SizeBDiagCursor;
    }

    // With real pointer input: the bands take it, and a left press asks the window manager to resize
    // the main window from where it was made.
    void pressesOnTheBandsResizeTheWindow()
    {
        QFETCH(QPoint, offset);
        QFETCH(int, direction);
        QFETCH(Qt::CursorShape, cursor);
        const std::unique_ptr<ShadowedWindow> window = showWindow(QPoint(120, 80));
        QVERIFY(window);
        QTRY_VERIFY(allVisible(true));
        const QPoint point = window->frameGeometry().topLeft() + offset;
        // Kept in a variable because the iterator found below points into this list; another call
        // to bandWindows() would return a different one.
        const QList<QWindow*> bands = bandWindows();
        const auto band = std::find_if(bands.cbegin(), bands.cend(),
                                       [&point](QWindow* each) { return each->geometry().contains(point); });
        QVERIFY(band != bands.cend());
        MoveResizeRequests requests;
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())}));
        // The cursor depends on the place within the band, so it changes only once the pointer's
        // move has been handled. Waiting for it also means the move was taken in before the
        // clicks.
        QTRY_COMPARE((*band)->cursor().shape(), cursor);
        // The right click comes first on purpose: had it sent a request, that would stand ahead of
        // the left click's, and the comparison with a list of exactly one entry would fail.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(requests.requests, QStringList{QStringLiteral("%1 %2,%3 %4 1")
                                                        .arg(window->winId())
                                                        .arg(point.x())
                                                        .arg(point.y())
                                                        .arg(direction)});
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
        // The window carries no border from a window manager, so its frame equals the geometry
        // that was set.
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
            // Sent to the server behind the toolkit's back, so the widget was never asked to hide.
            // The flush is needed because xcb only queues requests until then.
            xcb_unmap_window(connection(), winId);
            xcb_flush(connection());
        }
        QTRY_VERIFY(allVisible(false));
        if (away == QLatin1String("unmapped")) {
            // Undone in the same way as it was done: the map request also goes straight to the
            // server.
            xcb_map_window(connection(), winId);
            xcb_flush(connection());
        } else {
            window->showNormal();
        }
        QTRY_VERIFY(allVisible(true));
        QTRY_COMPARE(bandGeometries(), expectedBands(window->frameGeometry()));
    }

    // The compositor restarts: the bands hide while it is away and the same bands show again, as
    // before, once another one runs.
    void bandsComeBackWithTheCompositor()
    {
        const std::unique_ptr<ShadowedWindow> window = showWindow(QPoint(120, 80));
        QVERIFY(window);
        QTRY_VERIFY(allVisible(true));
        // Holds the pointers, so the comparison after the restart tells the same window objects
        // from new ones with the same names.
        const QList<QWindow*> bands = bandWindows();
        m_compositor.terminate();
        QVERIFY(m_compositor.waitForFinished());
        // The end of the process and the server's notice of it are two events; only after the
        // second can the bands be expected to hide.
        QTRY_VERIFY(!X11ShadowSurfaces::compositorRunning(m_backdrop.winId()));
        QTRY_VERIFY(allVisible(false));

        m_compositor.start();
        QVERIFY(m_compositor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(X11ShadowSurfaces::compositorRunning(m_backdrop.winId()), 10000);
        QTRY_VERIFY(allVisible(true));
        QCOMPARE(bandWindows(), bands);
        QCOMPARE(bandGeometries(), expectedBands(window->frameGeometry()));
        QTRY_COMPARE(shadowMismatches(window->frameGeometry()), QString());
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
        // Checked once and not polled: the restore is over at this point, and a band that it had
        // shown would be caught here.
        QVERIFY(allVisible(false));
        // The row just above the window, clear of its corner. The shadow would make it 77; the
        // untouched backdrop is 255.
        QTRY_COMPARE(qGray(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(
                         shown->frameGeometry().x() + 100, shown->frameGeometry().y() - 1)),
                     255);
        // The four hidden bands of the first window, which is still alive. If the second window
        // had made any, the list would grow.
        const QList<QWindow*> bandsOfTheShown = bandWindows();

        const std::unique_ptr<ShadowedWindow> window = showWindow(QPoint(200, 150));
        QVERIFY(window);
        QCOMPARE(bandWindows(), bandsOfTheShown);
    }
};

QTEST_MAIN(TestShadowWindows)
#include "tst_shadowwindows.moc"
