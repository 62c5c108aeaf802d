#include "gui/drawing/paintertoolspopup.h"
#include "gui/drawing/painterwidget.h"
#include "gui/drawing/whiteboardwindow.h"
#include "gui/screens/uifacade.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/recordingcallsmanager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

using namespace cvd::gui;

// The whiteboard window as the facade opens it: its place, a blank sheet at every opening with the
// tools window beside it, and closing it stops the sharing.
class TestWhiteboardWindow : public QObject
{
    Q_OBJECT

private:
    RecordingCallsManager m_calls;

    static void stroke(QWidget* canvas)
    {
        const QPoint from(50, 50);
        const QPoint to(120, 90);
        QMouseEvent press(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, canvas->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &release);
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QCoreApplication::setApplicationName(QStringLiteral("Corvani"));
    }

    void cleanup() { UiFacade::instance()->destroyWindows(); }

    void place_data()
    {
        QTest::addColumn<bool>("mainWindow");
        QTest::newRow("on the main window's screen") << true;
        QTest::newRow("without a main window") << false;
    }

    void place()
    {
        QFETCH(bool, mainWindow);
        QWidget main;
        if (mainWindow) {
            main.show();
            UiFacade::instance()->setMainWindow(&main);
        }
        UiFacade* facade = UiFacade::instance();
        QCOMPARE(facade->whiteboardWindowId(), 0);
        facade->showWhiteboard(true);
        WhiteboardWindow* whiteboard = facade->whiteboardWindow();
        QVERIFY(whiteboard != nullptr);
        QVERIFY(facade->isWhiteboardVisible());
        QCOMPARE(facade->whiteboardWindowId(), qint64(whiteboard->winId()));
        QVERIFY(facade->whiteboardWindowId() != 0);
        QCOMPARE(whiteboard->windowTitle(), QStringLiteral("Corvani - whiteboard"));
        if (mainWindow) {
            const QRect screen = main.screen()->geometry();
            QCOMPARE(whiteboard->size(), QSize(int(screen.width() * 0.7), int(screen.height() * 0.7)));
            QCOMPARE(whiteboard->geometry().center(), screen.center());
        } else {
            QCOMPARE(whiteboard->geometry(), QRect(0, 0, 400, 300));
        }
        // Shown again without centring it stays where the user moved it.
        whiteboard->move(10, 20);
        facade->showWhiteboard(false);
        QCOMPARE(whiteboard->pos(), QPoint(10, 20));
        QCOMPARE(whiteboard->canvas()->geometry(), whiteboard->contentRect());
    }

    void oneWindowAtEveryOpening_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("closed") << false;
        QTest::newRow("Escape") << true;
    }

    // Each opening shows the same native window, also after the user closed it, by its close
    // button or by Escape: the call's capture of it goes on with the next opening.
    void oneWindowAtEveryOpening()
    {
        QFETCH(bool, escape);
        UiFacade* facade = UiFacade::instance();
        facade->showWhiteboard(true);
        const qint64 first = facade->whiteboardWindowId();
        QVERIFY(first != 0);
        m_calls.calls.clear();
        if (escape) {
            QTest::keyClick(facade->whiteboardWindow()->canvas(), Qt::Key_Escape);
        } else {
            facade->whiteboardWindow()->close();
        }
        QVERIFY(!facade->isWhiteboardVisible());
        QCOMPARE(m_calls.calls, QStringList{QStringLiteral("stop sharing")});
        QCOMPARE(facade->whiteboardWindowId(), first);
        facade->showWhiteboard(true);
        QVERIFY(facade->isWhiteboardVisible());
        QCOMPARE(facade->whiteboardWindowId(), first);
    }

    // Every opening starts blank with the tools window, also after the tools window was closed;
    // closing asks the calls manager to stop sharing, whether or not it shares.
    void blankAtEveryOpening()
    {
        UiFacade* facade = UiFacade::instance();
        facade->showWhiteboard(true);
        PainterWidget* canvas = facade->whiteboardWindow()->canvas();
        QTRY_VERIFY(canvas->toolsPopup()->isVisible());
        QCOMPARE(canvas->mode(), int(PainterWidget::Draw));
        stroke(canvas);
        QCOMPARE(canvas->items().size(), 1);
        canvas->toolsPopup()->close();
        m_calls.calls.clear();
        facade->whiteboardWindow()->close();
        QCOMPARE(m_calls.calls, QStringList{QStringLiteral("stop sharing")});
        QVERIFY(!facade->isWhiteboardVisible());
        QVERIFY(canvas->items().isEmpty());
        facade->showWhiteboard(true);
        QTRY_VERIFY(canvas->toolsPopup()->isVisible());
        QVERIFY(canvas->items().isEmpty());
        QCOMPARE(canvas->result().toImage().pixelColor(80, 70), QColor(Qt::white));
        facade->hideWhiteboard();
        QVERIFY(!facade->isWhiteboardVisible());
        QVERIFY(!canvas->toolsPopup()->isVisible());
    }
};

QTEST_MAIN(TestWhiteboardWindow)
#include "tst_whiteboardwindow.moc"
