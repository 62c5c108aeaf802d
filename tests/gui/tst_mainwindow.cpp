#include "core/globalconfig.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

// The main window as the facade builds it on the native frame, and its first show.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { UiFacade::instance()->destroyWindows(); }

    void frameSizesFollowTheScale_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1.0") << 1.0f << QSize(450, 650) << QSize(1000, 700);
        QTest::newRow("1.25") << 1.25f << QSize(563, 813) << QSize(1250, 875);
        QTest::newRow("2.0") << 2.0f << QSize(900, 1300) << QSize(2000, 1400);
    }

    void frameSizesFollowTheScale()
    {
        QFETCH(float, scale);
        QFETCH(QSize, minimum);
        QFETCH(QSize, size);
        setGuiStyle(scale);
        loadStyleResources(guiStyle());
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        QVERIFY(window);
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->minimumSize(), minimum);
        QCOMPARE(window->size(), size);
        QVERIFY(window->isHidden());
        QCOMPARE(window->callScreen(), nullptr);
    }

    void firstShowCentresAndReportsState()
    {
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        QSignalSpy state(facade, &UiFacade::mainWndStateChanged);

        facade->showMainWindow();
        QVERIFY(window->isVisible());
        QVERIFY(!facade->isMainWindowHidden());
        QCOMPARE(window->resizeMargins(), QMargins(5, 5, 5, 5));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(window->frameGeometry().center().x() - available.center().x()) <= 1);
        QVERIFY(qAbs(window->frameGeometry().center().y() - available.center().y()) <= 1);
        QVERIFY(state.count() >= 1);

        const qsizetype shown = state.count();
        window->hide();
        QVERIFY(facade->isMainWindowHidden());
        QCOMPARE(state.count(), shown + 1);

        // A later show keeps the place the window has.
        window->move(window->pos() + QPoint(7, 3));
        const QPoint moved = window->pos();
        facade->showMainWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), moved);

        facade->activateMainWindow();
        QVERIFY(window->isVisible());

        facade->destroyWindows();
        QCOMPARE(facade->mainWindow(), nullptr);
        QCOMPARE(facade->screen(), nullptr);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
