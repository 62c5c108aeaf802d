#include "animationclock.h"
#include "base/context/context.h"
#include "gui/screens/dummyscreen.h"
#include "gui/screens/lockscreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/messagebox.h"
#include "screenprobe.h"
#include "tests/base/manager/managerrig.h"
#include "widgetfixture.h"

#include <QPointer>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// The application object as the screens see it: the lock and what was saved.
class TestApplication : public ShellApplication
{
public:
    bool isLocked() const override { return locked; }
    bool unlock(const QString& passcode) override
    {
        tried.append(passcode);
        locked = passcode != passcodeValue;
        return !locked;
    }
    void saveSettings(int kind) override { saved.append(kind); }
    void removePasscode() override {}
    void sendLog() override {}

    bool locked = false;
    QString passcodeValue = QStringLiteral("1234");
    QStringList tried;
    QList<int> saved;
};

} // namespace

// The main window's screen stack: which screen shows, which are kept, how they change.
class TestScreenStack : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;
    QStringList m_contextLog;
    QStringList m_log;
    ManagerRig m_rig;
    TestApplication m_app;

    void signIn()
    {
        m_rig.manager->createTempContext(7, QStringLiteral("token"));
        m_rig.manager->activateContext(7, base::PeerId(), false);
    }

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    void init()
    {
        m_rig.setUp(&m_contextLog);
        m_log.clear();
        m_app = TestApplication();
        UiFacade::instance()->setApplication(&m_app);
    }

    void cleanup()
    {
        ProbeScreen::unregisterAll();
        UiFacade::instance()->destroyWindows();
        UiFacade::instance()->setApplication(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_rig.tearDown();
        AnimationManager::instance()->stopAll();
    }

    void switchTable_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("built");
        // 0 shown at once, 1 fade, 2 slide from the right, 3 slide from the left.
        QTest::addColumn<int>("transition");
        QTest::newRow("first screen shows at once") << false << QList<int>{0} << 0 << QList<int>{0} << 0;
        QTest::newRow("placeholder to sign-in slides")
            << false << QList<int>{0, 1} << 1 << QList<int>{1} << 2;
        QTest::newRow("to the lock screen fades, keeping the others")
            << true << QList<int>{4, 2} << 2 << QList<int>{2, 4} << 1;
        QTest::newRow("from the lock screen fades") << true << QList<int>{2, 4} << 4 << QList<int>{2, 4} << 1;
        QTest::newRow("home to main enters from the left")
            << true << QList<int>{3, 4} << 4 << QList<int>{3, 4} << 3;
        QTest::newRow("main to call enters from the right")
            << true << QList<int>{4, 5} << 5 << QList<int>{4, 5} << 2;
        QTest::newRow("sign-in drops every other screen")
            << true << QList<int>{4, 3, 2, 1} << 1 << QList<int>{1} << 1;
        QTest::newRow("placeholder drops every other screen")
            << true << QList<int>{2, 4, 0} << 0 << QList<int>{0} << 2;
        QTest::newRow("main without a context stays put")
            << false << QList<int>{1, 4} << 1 << QList<int>{1} << 0;
        QTest::newRow("unknown id is ignored") << false << QList<int>{1, 9} << 1 << QList<int>{1} << 0;
    }

    void switchTable()
    {
        QFETCH(bool, signedIn);
        QFETCH(QList<int>, steps);
        QFETCH(int, current);
        QFETCH(QList<int>, built);
        QFETCH(int, transition);
        ProbeScreen::registerAll(&m_log);
        if (signedIn) {
            signIn();
        }
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        for (int step : std::as_const(steps)) {
            m_clock.settle();
            window.switchToScreen(step);
        }
        QCOMPARE(window.currentScreenId(), current);
        AbstractScreen* shown = window.currentScreen();
        QVERIFY(shown);
        QCOMPARE(shown->geometry(),
                 QRect(0, MainWindow::TitleBarHeight, 1000, 700 - MainWindow::TitleBarHeight));
        const int expected[] = {CVAnimatedWidget::Idle, CVAnimatedWidget::FadingIn,
                                CVAnimatedWidget::SlidingHorizontally, CVAnimatedWidget::SlidingHorizontally};
        QCOMPARE(shown->animationState(), expected[transition]);
        if (transition >= 2) {
            QCOMPARE(shown->slideOffset(), transition == 2 ? 0 : -shown->width());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<int> kept;
        for (const ProbeScreen* probe : window.findChildren<ProbeScreen*>()) {
            kept.append(probe->id());
        }
        std::sort(kept.begin(), kept.end());
        QCOMPARE(kept, built);
    }
};

QTEST_MAIN(TestScreenStack)
#include "tst_screenstack.moc"
