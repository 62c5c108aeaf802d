/*
 * Runs Qt Test cases against a real main window with its screens, pages and views on two simulated
 * monitors. Before each test a manager rig is set up and a recording application object is handed
 * to the UI facade; after it the windows go first and the rig last. Probe screens, pages and views
 * are plugged in through static factories, and the probe screens write their hooks to a log that
 * tests compare line by line. A typical test makes a change, lets the animation clock settle and
 * then reads state, geometry or pixels. Factories and configuration values outlast a single test,
 * so several tests set them back at their end.
 */
#include "animationclock.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/peerclickcallback.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/dummyscreen.h"
#include "gui/screens/dummyview.h"
#include "gui/screens/lockscreen.h"
#include "gui/screens/mainmenu.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/pages/mainscreenpage.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/trayicon.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/splitter.h"
#include "screenprobe.h"
#include "tests/base/manager/managerrig.h"
#include "tests/base/support/schemausers.h"
#include "tests/support/heapfragments.h"
#include "tests/support/recordingcallsmanager.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// The application object as the screens see it: the lock and what was saved.
class TestApplication : public ShellApplication
{
public:
    bool isLocked() const override { return locked; }
    // Sets the lock afresh on each try, so a wrong passcode also locks an application that was
    // open. With the default value, "1" leaves it locked and returns false, while "1234" opens it
    // and returns true. The try is recorded in both cases.
    bool unlock(const QString& passcode) override
    {
        tried.append(passcode);
        locked = passcode != passcodeValue;
        return !locked;
    }
    // Keeps the kind of each save in order, so a test can tell one save from several as well as
    // see that something was saved.
    void saveSettings(int kind) override { saved.append(kind); }
    // Like sendLog, it only notes its own name, which is how a test sees that accepting a
    // confirmation reached the application.
    void removePasscode() override { asked.append(QStringLiteral("removePasscode")); }
    bool setLocalPasscode(const QString&) override { return false; }
    void sendLog() override { asked.append(QStringLiteral("sendLog")); }
    bool hasPasscode() const override { return !passcodeValue.isEmpty(); }
    void lock() override { locked = true; }

    bool locked = false;
    // Not empty by default, so hasPasscode() is true unless a test clears it.
    QString passcodeValue = QStringLiteral("1234");
    QStringList tried;
    QList<int> saved;
    QStringList asked;
};

// A view with the history answers of the view it stands for.
class ProbeView : public AbstractView
{
public:
    ProbeView(MainScreen* screen, ViewId id)
        : AbstractView(screen)
        , m_id(id)
    {}

    ViewId viewId() const override { return m_id; }
    // Only the media overview stays out of the back stack, and the same view is the one deleted
    // when left. The two answers go together: a stack entry for a deleted view would have nothing
    // to return to.
    bool keepsHistory() const override { return m_id != ViewId::MediaOverview; }
    bool deleteWhenLeft() const override { return m_id == ViewId::MediaOverview; }

private:
    ViewId m_id;
};

// The views the program registers: every one but the placeholder.
constexpr ViewId RegisteredViews[] = {ViewId::History, ViewId::Profile, ViewId::MediaOverview,
                                      ViewId::BusinessProfile};

// A page that only says whether it shares the screen with the views.
class ProbePage : public MainScreenPage
{
public:
    ProbePage(MainScreen* screen, PageId id, bool viewArea)
        : MainScreenPage(screen)
        , m_id(id)
        , m_viewArea(viewArea)
    {}

    PageId pageId() const override { return m_id; }
    // False means the page takes the whole width beside the menu, and the view and splitter are
    // hidden while it is current.
    bool hasViewArea() const override { return m_viewArea; }

private:
    PageId m_id;
    bool m_viewArea;
};

// The tray of a desktop that has one.
class RecordingTray : public TrayIcon
{
public:
    void setIcon(const QIcon&) override { ++icons; }
    void setToolTip(const QString& text) override { tip = text; }
    QString toolTip() const override { return tip; }
    // Holds the pointer as given and never deletes the menu.
    void setContextMenu(QMenu* value) override { menu = value; }
    void show() override { shown = true; }

    int icons = 0;
    QString tip;
    QMenu* menu = nullptr;
    bool shown = false;
};

// A recipient choice that only counts its end.
class CountingCallback : public base::PeerClickCallback
{
public:
    explicit CountingCallback(int* ended)
        : m_ended(ended)
    {}
    // Counts destruction, not clicks: a choice that is dropped shows up here even if no peer was
    // ever picked. The counter is the caller's and must outlive the callback.
    ~CountingCallback() override { ++*m_ended; }

    void onPeerClicked(const base::PeerId&) override {}

private:
    int* m_ended;
};

} // namespace

// The main window's screen stack: which screen shows, which are kept, how they change.
class TestScreenStack : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;
    // Filled by the rig, which gets its address in init(); the probe screens write to m_log
    // instead.
    QStringList m_contextLog;
    // The hooks of the probe screens as "hook id" lines, for example "prepare 4". registerAll()
    // gets its address, so it must stay in place for as long as the probes are registered.
    QStringList m_log;
    ManagerRig m_rig;
    TestApplication m_app;

    // Gives the manager a context with id 7 and makes it active with no peer chosen. Tests that
    // open the main screen need this first, because a switch to it without an active context is
    // refused.
    void signIn()
    {
        m_rig.manager->createTempContext(7, QStringLiteral("token"));
        m_rig.manager->activateContext(7, base::PeerId(), false);
    }

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // Runs before every test, and before every row of a table-driven one, so no row sees the log,
    // the saves or the lock state of the row before.
    void init()
    {
        m_rig.setUp(&m_contextLog);
        m_log.clear();
        // Assigned in place rather than created anew, so the address given to the facade stays the
        // same from test to test.
        m_app = TestApplication();
        UiFacade::instance()->setApplication(&m_app);
    }

    // The order matters. Windows go while the application object and the manager they may still
    // ask are there, and objects waiting for deleteLater() are deleted before the rig is taken
    // down. Qt calls this after a failed test too, so the next one starts from the same state.
    void cleanup()
    {
        ProbeScreen::unregisterAll();
        UiFacade::instance()->destroyWindows();
        UiFacade::instance()->setApplication(nullptr);
        // No event loop is running here, so deferred deletions have to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_rig.tearDown();
        AnimationManager::instance()->stopAll();
    }

    // Each row is a walk through screens. "transition" describes only the last step, and "built"
    // lists the screens that still exist after it, in the order of their ids.
    void switchTable_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QList<ScreenId>>("steps");
        QTest::addColumn<ScreenId>("current");
        QTest::addColumn<QList<ScreenId>>("built");
        // 0 shown at once, 1 fade, 2 slide from the right, 3 slide from the left.
        QTest::addColumn<int>("transition");
        using enum ScreenId;
        QTest::newRow("first screen shows at once")
            << false << QList<ScreenId>{Placeholder} << Placeholder << QList<ScreenId>{Placeholder} << 0;
        QTest::newRow("placeholder to sign-in slides")
            << false << QList<ScreenId>{Placeholder, Startup} << Startup << QList<ScreenId>{Startup} << 2;
        QTest::newRow("to the lock screen fades, keeping the others")
            << true << QList<ScreenId>{Main, Lock} << Lock << QList<ScreenId>{Lock, Main} << 1;
        // Both directions of the lock screen fade, and neither drops the other screen, so
        // unlocking returns to the main screen that was already built.
        QTest::newRow("from the lock screen fades")
            << true << QList<ScreenId>{Lock, Main} << Main << QList<ScreenId>{Lock, Main} << 1;
        QTest::newRow("home to main enters from the left")
            << true << QList<ScreenId>{Home, Main} << Main << QList<ScreenId>{Home, Main} << 3;
        QTest::newRow("main to call enters from the right")
            << true << QList<ScreenId>{Main, Call} << Call << QList<ScreenId>{Main, Call} << 2;
        // The fade comes from leaving the lock screen: the last step is Lock to Startup. The main
        // and home screens from earlier steps must be gone as well.
        QTest::newRow("sign-in drops every other screen")
            << true << QList<ScreenId>{Main, Home, Lock, Startup} << Startup << QList<ScreenId>{Startup} << 1;
        // Here the last step leaves the main screen, not the lock screen, so it slides although a
        // lock screen was built earlier.
        QTest::newRow("placeholder drops every other screen")
            << true << QList<ScreenId>{Lock, Main, Placeholder} << Placeholder << QList<ScreenId>{Placeholder}
            << 2;
        // The refused switch must leave no trace: the sign-in screen was the first one and showed
        // at once, so its state is still idle and no main screen was built.
        QTest::newRow("main without a context stays put")
            << false << QList<ScreenId>{Startup, Main} << Startup << QList<ScreenId>{Startup} << 0;
        // A value for which no screen is registered must neither change the current screen nor
        // start a transition.
        QTest::newRow("unknown id is ignored")
            << false << QList<ScreenId>{Startup, ScreenId(9)} << Startup << QList<ScreenId>{Startup} << 0;
    }

    void switchTable()
    {
        QFETCH(bool, signedIn);
        QFETCH(QList<ScreenId>, steps);
        QFETCH(ScreenId, current);
        QFETCH(QList<ScreenId>, built);
        QFETCH(int, transition);
        ProbeScreen::registerAll(&m_log);
        if (signedIn) {
            signIn();
        }
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        for (ScreenId step : std::as_const(steps)) {
            // Settling comes before each step and not after it, so the earlier transitions are
            // over while the last one is still at its start when its state is read.
            m_clock.settle();
            window.switchToScreen(step);
        }
        QCOMPARE(window.currentScreenId(), current);
        AbstractScreen* shown = window.currentScreen();
        QVERIFY(shown);
        // The screen gets everything below the title bar and is laid out at once, even while its
        // transition is running.
        QCOMPARE(shown->geometry(),
                 QRect(0, MainWindow::TitleBarHeight, 1000, 700 - MainWindow::TitleBarHeight));
        // Indexed by the transition number. The last two entries are equal because a slide reports
        // the same state from either side.
        const int expected[] = {CVAnimatedWidget::Idle, CVAnimatedWidget::FadingIn,
                                CVAnimatedWidget::SlidingHorizontally, CVAnimatedWidget::SlidingHorizontally};
        QCOMPARE(shown->animationState(), expected[transition]);
        if (transition >= 2) {
            // The offset, read before the clock has moved, tells the two slides apart: 0 when
            // entering from the right, minus the full width, here -1000, when entering from the
            // left.
            QCOMPARE(shown->slideOffset(), transition == 2 ? 0 : -shown->width());
        }
        // Dropped screens remain children of the window until their deferred deletion is
        // delivered, and would otherwise be counted as kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<ScreenId> kept;
        for (const ProbeScreen* probe : window.findChildren<ProbeScreen*>()) {
            kept.append(probe->id());
        }
        // findChildren() follows the order of the child list, which changes with creation and
        // stacking, so both sides are compared in id order.
        std::sort(kept.begin(), kept.end());
        QCOMPARE(kept, built);
    }

    // Pins the exact order of the hooks over two kinds of switch. The old screen is deactivated
    // before the new one is prepared, and a new one is prepared, activated and then told its
    // layout. At 600 pixels the layout is the compact one, hence "layout1". In the log 4 is the
    // main screen, 2 the lock screen and 1 the sign-in screen.
    void hooksOfASwitch()
    {
        ProbeScreen::registerAll(&m_log);
        signIn();
        MainWindow window;
        window.resize(600, 700);
        window.show();
        window.switchToScreen(ScreenId::Main);
        // "hidden 4" does not follow this step in the log, since the lock screen keeps the main
        // screen. It appears only when the sign-in screen drops both, and then before that screen
        // is prepared.
        window.switchToScreen(ScreenId::Lock);
        window.switchToScreen(ScreenId::Startup);
        QCOMPARE(m_log, (QStringList{"prepare 4", "activate 4", "layout1 4", "deactivate 4", "prepare 2",
                                     "activate 2", "layout1 2", "deactivate 2", "hidden 2", "hidden 4",
                                     "prepare 1", "activate 1", "layout1 1"}));
        // The same screen again changes nothing.
        m_log.clear();
        window.switchToScreen(ScreenId::Startup);
        QVERIFY(m_log.isEmpty());
    }

    // What the screens before freed goes back to the system once a switch has settled.
    void freedMemoryGoesBackAfterASwitch()
    {
        if (!HeapFragments::CLibraryHeap) {
            QSKIP("the sanitizer's allocator keeps what is freed");
        }
        ProbeScreen::registerAll(&m_log);
        signIn();
        MainWindow window;
        window.resize(600, 700);
        window.show();
        window.switchToScreen(ScreenId::Home);
        const HeapFragments fragments;
        // Read after the fragments are set up, so the memory they hold back is part of the
        // starting figure.
        const size_t before = HeapFragments::residentBytes();
        window.switchToScreen(ScreenId::Main);
        // The release comes some time after the switch, so the test polls for up to 20 seconds. A
        // drop of more than half of Freed is enough, which leaves room for what the new screen
        // itself allocates.
        QTRY_VERIFY_WITH_TIMEOUT(HeapFragments::residentBytes() + HeapFragments::Freed / 2 < before, 20000);
    }

    // While the application is locked, the facade ignores requests for any of the other screens
    // tried here, and the screen that was showing stays. Only the request for the lock screen goes
    // through.
    void lockedFacadeShowsOnlyTheLockScreen()
    {
        ProbeScreen::registerAll(&m_log);
        signIn();
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        facade->showScreen(ScreenId::Main);
        QCOMPARE(window->currentScreenId(), ScreenId::Main);
        // Set directly, without a switch, so the main screen is still current and a request that
        // slipped through would be noticed.
        m_app.locked = true;
        facade->showScreen(ScreenId::Startup);
        facade->showScreen(ScreenId::Placeholder);
        QCOMPARE(window->currentScreenId(), ScreenId::Main);
        facade->showScreen(ScreenId::Lock);
        QCOMPARE(window->currentScreenId(), ScreenId::Lock);
    }

    // Asks for the same page twice, locked and unlocked. The first call must not even leave the
    // placeholder; the second has to switch to the main screen and select the page there.
    void mainPageOpener()
    {
        signIn();
        MainScreen::setPageFactory(PageId::Settings, [](MainScreen* screen) {
            return new ProbePage(screen, PageId::Settings, false);
        });
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        facade->showScreen(ScreenId::Placeholder);
        m_app.locked = true;
        facade->showMainPage(PageId::Settings);
        QCOMPARE(window->currentScreenId(), ScreenId::Placeholder);
        m_app.locked = false;
        facade->showMainPage(PageId::Settings);
        QCOMPARE(window->currentScreenId(), ScreenId::Main);
        QCOMPARE(window->mainScreen()->currentPageId(), PageId::Settings);
        // An empty function takes the factory out again; it is static and would serve the tests
        // that follow.
        MainScreen::setPageFactory(PageId::Settings, {});
    }

    // An empty "asked" marks a row where only the wording is checked and the dialog is not
    // accepted.
    void confirmations_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asked");
        QTest::newRow("log out") << "logout"
                                 << "Do you really want to logout?"
                                 << "";
        QTest::newRow("passcode off") << "passcode"
                                      << "Do you really want to turn off passcode?"
                                      << "removePasscode";
        // The application's name is not set in main(), so Qt falls back to the name of the
        // executable, and that is what the text carries.
        QTest::newRow("send log") << "log"
                                  << "Do you really want to send application log to tst_screenstack team?"
                                  << "sendLog";
        QTest::newRow("delete account, creator")
            << "delete"
            << "You're creator of some chats. Do you want to delete account anyway?"
            << "";
        QTest::newRow("leave community, creator")
            << "leave"
            << "You're creator of some chats in this community. Do you want to leave the community anyway?"
            << "";
    }

    void confirmations()
    {
        QFETCH(QString, opener);
        QFETCH(QString, text);
        QFETCH(QString, asked);
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        window->show();
        if (opener == "logout") {
            facade->confirmLogout();
        } else if (opener == "passcode") {
            facade->confirmTurnOffPasscode();
        } else if (opener == "log") {
            facade->confirmSendLog();
        } else if (opener == "delete") {
            // The flag selects the wording for a user who created chats, and it is the only
            // wording checked for this dialog and the community one.
            facade->confirmDeleteAccount(true, QString());
        } else {
            facade->confirmLeaveCommunity(true, QString());
        }
        auto* box = qobject_cast<MessageBox*>(window->overlayLayer()->openHolder()->dialog());
        QCOMPARE(box->text(), text);
        QVERIFY(!box->acceptText().isEmpty() && !box->cancelText().isEmpty());
        if (asked.isEmpty()) {
            return;
        }
        // The dialog has to finish opening before the click, so that the accept button is in its
        // final place.
        m_clock.settle();
        QTest::mouseClick(box->holder()->acceptButton(), Qt::LeftButton);
        QCOMPARE(m_app.asked, QStringList{asked});
    }

    // Choosing a peer that belongs to a context other than the active one must activate that
    // context first and then select the peer in it. Context 7 is active and the peer lives in
    // context 8. A null peer is accepted and leaves the screen as it was.
    void peerOfAnotherOrganization()
    {
        ProbeScreen::registerAll(&m_log);
        signIn();
        m_rig.manager->createTempContext(8, QStringLiteral("other"));
        base::Context* other = m_rig.manager->findContext(8);
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        facade->showScreen(ScreenId::Startup);
        facade->showPeerHistory(nullptr);
        QCOMPARE(window->currentScreenId(), ScreenId::Startup);
        base::CVPeerData* peer = other->model()->addUser(schemaUser(42), true);
        QVERIFY(peer);
        facade->showPeerHistory(peer);
        QCOMPARE(m_rig.manager->activeContext(), other);
        QCOMPARE(other->currentPeerId(), peer->peerId());
    }

    // A dialog handed over before there is a main window is not shown, and not left behind.
    void dialogWithoutAMainWindowIsDeleted()
    {
        QVERIFY(UiFacade::instance()->mainWindow() == nullptr);
        // The weak pointer lets the test see the deletion, as it turns null when the box is
        // destroyed.
        QPointer<MessageBox> box = new MessageBox(QStringLiteral("Nowhere"), MessageBox::Ok, false);
        UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
        // The box still exists right after the call because its deletion is deferred. A caller may
        // therefore finish using it in the same turn of the event loop.
        QVERIFY(box && box->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(box.isNull());
    }

    // A new screen is added as a child after the overlay and would cover it, unless the overlay is
    // raised again on the switch.
    void dialogStaysAboveAScreenChange()
    {
        ProbeScreen::registerAll(&m_log);
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        window.switchToScreen(ScreenId::Placeholder);
        window.showMessageBox(QStringLiteral("Kept"), QString());
        m_clock.settle();
        window.switchToScreen(ScreenId::Startup);
        QVERIFY(window.overlayLayer());
        QVERIFY(window.overlayLayer()->openHolder());
        // For child widgets Qt keeps the list in stacking order, with the topmost last, so a
        // higher index means nearer to the user.
        const QWidgetList order = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(order.indexOf(window.overlayLayer()) > order.indexOf(window.currentScreen()));
    }

    // The outcome depends on the screen, the tray and who asks. "quit" stops the manager, "hidden"
    // only hides the window, and "asked" opens a question and leaves both as they are until it is
    // answered.
    void closing_data()
    {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("byCall");
        // The tray is present in this row and still does not matter: on the placeholder, closing
        // ends the program.
        QTest::newRow("placeholder quits") << ScreenId::Placeholder << true << "quit" << false;
        QTest::newRow("to the tray") << ScreenId::Startup << true << "hidden" << false;
        QTest::newRow("no tray asks") << ScreenId::Startup << false << "asked" << false;
        // A call that shares the screen or goes full screen moves out of the window.
        QTest::newRow("a call, to the tray") << ScreenId::Startup << true << "hidden" << true;
        // Unlike a close by the user, a close for a call hides the window even with no tray, and
        // asks nothing.
        QTest::newRow("a call, no tray") << ScreenId::Startup << false << "hidden" << true;
    }

    void closing()
    {
        QFETCH(ScreenId, screen);
        QFETCH(bool, tray);
        QFETCH(QString, outcome);
        QFETCH(bool, byCall);
        ProbeScreen::registerAll(&m_log);
        RecordingTray* made = nullptr;
        // The window owns the tray icon through the returned pointer; "made" only observes it. A
        // null result stands for a desktop without a tray.
        MainWindow::setTrayIconFactory([tray, &made](MainWindow*) -> std::unique_ptr<TrayIcon> {
            if (!tray) {
                return nullptr;
            }
            auto icon = std::make_unique<RecordingTray>();
            made = icon.get();
            return icon;
        });
        // The manager must be running first, because the outcome is read from its state and
        // Stopped has to mean that the close stopped it.
        QVERIFY(m_rig.manager->start());
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        facade->showMainWindow();
        QCOMPARE(made != nullptr, tray);
        window->switchToScreen(screen);
        m_clock.settle();
        if (byCall) {
            facade->closeMainWindow();
        } else {
            // close() returns false in every row, even when the program quits: the window refuses
            // the close event and decides itself what happens.
            QVERIFY(!window->close());
        }
        const OverlayLayer* layer = window->overlayLayer();
        // Each part may be absent: no overlay was ever needed, nothing is open in it, or the open
        // dialog is not a message box. All of these give null, which counts as "not asked".
        const auto* box = layer != nullptr && layer->openHolder() != nullptr
                              ? qobject_cast<MessageBox*>(layer->openHolder()->dialog())
                              : nullptr;
        QCOMPARE(m_rig.manager->state() == base::CVAppManager::Stopped, outcome == "quit");
        QCOMPARE(window->isHidden(), outcome == "hidden");
        QCOMPARE(box != nullptr, outcome == "asked");
        if (box != nullptr) {
            QCOMPARE(box->text(), QStringLiteral("Do you really want to close application?"));
            // The question alone stops nothing. Only after accepting it, once the dialog has
            // settled, must the manager be stopped.
            m_clock.settle();
            QTest::mouseClick(box->holder()->acceptButton(), Qt::LeftButton);
            QCOMPARE(m_rig.manager->state(), base::CVAppManager::Stopped);
        }
        // The factory holds a reference to the local "made", so it must not stay registered after
        // this test returns.
        MainWindow::setTrayIconFactory({});
    }

    // The screens cover x from 0 to 1599 and from 1600 to 2879. A stored place is used only if it
    // lies wholly on one of them; otherwise both its position and its size are dropped for
    // 1000x700 in the middle of the primary.
    void placementRestore_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("centred");
        QTest::newRow("first start") << QRect() << QSize(1000, 700) << true;
        // Five pixels off the left edge are enough to reject the place, and the stored width of
        // 800 goes with it.
        QTest::newRow("left of the primary") << QRect(-5, 10, 800, 700) << QSize(1000, 700) << true;
        // The 300x200 is raised to the minimum of 450x650 but the corner stays at 100,100, since
        // the grown window still fits the screen.
        QTest::newRow("too small grows") << QRect(100, 100, 300, 200) << QSize(450, 650) << false;
        QTest::newRow("off every screen") << QRect(100, 100, 5000, 5000) << QSize(1000, 700) << true;
        QTest::newRow("kept") << QRect(20, 30, 900, 680) << QSize(900, 680) << false;
        // It ends at 1700 + 1000 = 2700 across and 100 + 800 = 900 down, both within the second
        // screen's 2880 and 1024.
        QTest::newRow("on the second screen") << QRect(1700, 100, 1000, 800) << QSize(1000, 800) << false;
        // From 1200 to 2200 it crosses the border at 1600. The size equals the default, so only
        // the centring shows that the place was rejected.
        QTest::newRow("across both screens") << QRect(1200, 100, 1000, 700) << QSize(1000, 700) << true;
    }

    void placementRestore()
    {
        QFETCH(QRect, stored);
        QFETCH(QSize, size);
        QFETCH(bool, centred);
        config::setMainWindowGeometry({stored.x(), stored.y(), stored.width(), stored.height(), false});
        MainWindow window;
        window.restorePlacement();
        QCOMPARE(window.size(), size);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        if (centred) {
            // One pixel of difference is allowed because halving widths in whole pixels can round
            // either way.
            QVERIFY(qAbs(window.geometry().center().x() - available.center().x()) <= 1);
        } else {
            QCOMPARE(window.pos(), stored.topLeft());
        }
    }

    // At any scale the window and the smallest it may become fit the screen it opens on, in full.
    void placementFitsTheScreen_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("screen");
        const QRect first(0, 0, 1600, 900);
        const QRect second(1600, 0, 1280, 1024);
        QTest::newRow("125 %, first start") << 1.25f << QRect() << first;
        // Scaled by 1.5, the default 1000x700 would be 1500x1050 and the 450x650 minimum 675x975.
        // Both are higher than the 900 of the first screen, so the minimum has to give way too.
        QTest::newRow("150 %, first start") << 1.5f << QRect() << first;
        QTest::newRow("200 %, first start") << 2.0f << QRect() << first;
        // The place ends at 2810 across and 1010 down and so fits the second screen; a minimum of
        // 675x975 would not enlarge it.
        QTest::newRow("150 %, kept on the second screen") << 1.5f << QRect(1610, 10, 1200, 1000) << second;
        // The same place as before, but a doubled minimum would be 900x1300, higher than the 1024
        // of the second screen. The window is expected on the first screen instead.
        QTest::newRow("200 %, kept larger than the second screen")
            << 2.0f << QRect(1610, 10, 1200, 1000) << first;
    }

    void placementFitsTheScreen()
    {
        QFETCH(float, scale);
        QFETCH(QRect, stored);
        QFETCH(QRect, screen);
        setGuiStyle(scale);
        // Runs on every way out, including a failed check that returns early. It is declared
        // before the window, so the window is destroyed before the style changes back.
        const auto restore = qScopeGuard([] { widgetfixture::loadStyle(); });
        config::setMainWindowGeometry({stored.x(), stored.y(), stored.width(), stored.height(), false});
        MainWindow window;
        // Asking for the id makes Qt create the native window, which has to exist before the next
        // call attaches to it.
        QVERIFY(window.winId() != 0);
        window.attachNativeHandle(QIcon(), scale);
        window.restorePlacement();
        QVERIFY2(screen.contains(window.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(window.x())
                                                                    .arg(window.y())
                                                                    .arg(window.width())
                                                                    .arg(window.height())));
        QVERIFY(window.minimumWidth() <= screen.width());
        QVERIFY(window.minimumHeight() <= screen.height());
        // The corner is compared only where the stored place was usable. In the first-start rows
        // it is empty, and in the last row it lies outside the expected screen.
        if (stored.isValid() && screen.contains(stored)) {
            QCOMPARE(window.pos(), stored.topLeft());
        }
    }

    // A move and a resize in one go must lead to a single delayed save holding the final geometry,
    // not to one save per event.
    void placementSavedAfterMoves()
    {
        config::setMainWindowGeometry({20, 30, 900, 680, false});
        MainWindow window;
        window.restorePlacement();
        window.show();
        window.setGeometry(40, 50, 800, 690);
        // The save does not happen within setGeometry(), so the event loop has to run until it
        // arrives.
        QTRY_VERIFY(!m_app.saved.isEmpty());
        const config::WindowGeometry saved = config::mainWindowGeometry();
        QCOMPARE(QRect(saved.x, saved.y, saved.width, saved.height), window.geometry());
        // One entry means that showing, moving and resizing were gathered into one save.
        QCOMPARE(m_app.saved, QList<int>{0});
        // Minimized, nothing is saved; maximized keeps the last normal place with the flag.
        m_app.saved.clear();
        window.setWindowState(Qt::WindowMinimized);
        window.savePlacement();
        QVERIFY(m_app.saved.isEmpty());
        window.setWindowState(Qt::WindowMaximized);
        window.savePlacement();
        QVERIFY(config::mainWindowGeometry().maximized);
        // The width is still the 800 of the normal window, so leaving the maximized state after a
        // restart has a size to return to.
        QCOMPARE(config::mainWindowGeometry().width, saved.width);
    }

    // Five wrong entries are allowed in a row, and the label shows what is left: 5 - 1 = 4 after
    // the first, 5 - 3 = 2 when three were already stored.
    void lockScreen_data()
    {
        QTest::addColumn<int>("failedBefore");
        QTest::addColumn<QStringList>("entered");
        QTest::addColumn<int>("failedAfter");
        QTest::addColumn<QString>("attempts");
        QTest::addColumn<bool>("loggedOut");
        QTest::newRow("no wrong entry yet") << 0 << QStringList() << 0 << QString() << false;
        QTest::newRow("a wrong passcode") << 0 << QStringList{"1"} << 1 << "4 attempts left" << false;
        QTest::newRow("three wrong before the restart")
            << 3 << QStringList() << 3 << "2 attempts left" << false;
        // Three stored and two new failures make five. The count goes back to 0 with the logout,
        // so the next sign-in does not start with used-up attempts.
        QTest::newRow("the fifth in a row logs out") << 3 << QStringList{"1", "2"} << 0 << QString() << true;
        QTest::newRow("the right one resets") << 2 << QStringList{"1234"} << 0 << QString() << false;
    }

    void lockScreen()
    {
        QFETCH(int, failedBefore);
        QFETCH(QStringList, entered);
        QFETCH(int, failedAfter);
        QFETCH(QString, attempts);
        QFETCH(bool, loggedOut);
        // Stored before the screen is built, as after a restart: the screen must pick up the count
        // when it is created.
        config::setPasscodeFailedAttempts(failedBefore);
        m_app.locked = true;
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        window.switchToScreen(ScreenId::Lock);
        auto* lock = qobject_cast<LockScreen*>(window.currentScreen());
        QVERIFY(lock);
        // Drops what the set-up reported, so that the later check sees only events caused by the
        // entries.
        m_rig.host->events.clear();
        for (const QString& passcode : std::as_const(entered)) {
            // Checked before every entry, which also proves that a wrong passcode empties the
            // field again: otherwise the button would be enabled on the second round.
            QVERIFY(!lock->nextButton()->isEnabled());
            QTest::keyClicks(lock->input(), passcode);
            QVERIFY(lock->nextButton()->isEnabled());
            QTest::keyClick(lock->input(), Qt::Key_Return);
        }
        QCOMPARE(m_app.tried, entered);
        QCOMPARE(config::passcodeFailedAttempts(), failedAfter);
        // The label is compared only while the screen is still in use; after a logout or an unlock
        // its visibility says nothing.
        if (!loggedOut && m_app.locked) {
            QCOMPARE(lock->attemptsLabel()->isVisibleTo(lock), !attempts.isEmpty());
        }
        if (!attempts.isEmpty()) {
            QCOMPARE(lock->attemptsLabel()->text(), attempts);
            QVERIFY(lock->input()->text().isEmpty());
            // The count of wrong passcodes shows in the error colour.
            const QImage shown = lock->attemptsLabel()->grab().toImage();
            bool inError = false;
            for (int y = 0; y < shown.height() && !inError; ++y) {
                for (int x = 0; x < shown.width() && !inError; ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    // Text edges are blended with the background, so no exact colour is expected.
                    // One pixel whose red exceeds both green and blue by more than 80 is enough.
                    inError = c.red() > c.green() + 80 && c.red() > c.blue() + 80;
                }
            }
            QVERIFY(inError);
        }
        // Signing out forgets the account's cached data.
        QCOMPARE(m_rig.host->events.contains(QStringLiteral("cleanupAllCachedData")), loggedOut);
        // With no entries the index is -1, for which value() returns an empty string, so the
        // application is expected to be still locked. After a logout it is locked too, since the
        // last entry was wrong.
        QCOMPARE(m_app.locked, entered.value(entered.size() - 1) != QStringLiteral("1234"));
        if (failedAfter != failedBefore) {
            // A changed count must be saved at once, or restarting the program would give the
            // attempts back.
            QVERIFY(m_app.saved.contains(0));
        }
    }

    // Covers the field itself: Return on an empty field is passed on and tries nothing, and eight
    // typed digits are cut to six.
    void lockInput()
    {
        MainWindow window;
        window.resize(1000, 700);
        window.switchToScreen(ScreenId::Lock);
        auto* lock = qobject_cast<LockScreen*>(window.currentScreen());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QVERIFY(!lock->eventFilter(lock->input(), &enter));
        QVERIFY(m_app.tried.isEmpty());
        QTest::keyClicks(lock->input(), QStringLiteral("12345678"));
        QCOMPARE(lock->input()->text(), QStringLiteral("123456"));
        QCOMPARE(lock->input()->echoMode(), QLineEdit::Password);
        // A screen reader finds the screen and its field by name.
        QCOMPARE(lock->accessibleName(), QStringLiteral("Enter passcode"));
        QCOMPARE(lock->input()->accessibleName(), QStringLiteral("Your Code"));
    }

    // "stack" is the history after all forward steps, latest first, and "back" is the view shown
    // after each undo.
    void viewBackStack_data()
    {
        QTest::addColumn<QList<ViewId>>("forward");
        QTest::addColumn<QList<ViewId>>("stack");
        QTest::addColumn<QList<ViewId>>("back");
        using enum ViewId;
        // Opening the overview pushes Profile on top of History and Placeholder. The first undo
        // leaves the overview, which is not pushed itself. The fourth undo finds the stack empty
        // and stays on the placeholder.
        QTest::newRow("media overview is never kept")
            << QList<ViewId>{History, Profile, MediaOverview} << QList<ViewId>{Profile, History, Placeholder}
            << QList<ViewId>{Profile, History, Placeholder, Placeholder};
        // Five views opened from the placeholder would push five entries, but only four are held,
        // so the oldest, the placeholder, falls out. Four undos use up the stack, and the fifth
        // still ends on the placeholder, now as the fallback for an empty stack.
        QTest::newRow("four most recent")
            << QList<ViewId>{History, Profile, History, Profile, BusinessProfile}
            << QList<ViewId>{Profile, History, Profile, History}
            << QList<ViewId>{Profile, History, Profile, History, Placeholder};
    }

    void viewBackStack()
    {
        QFETCH(QList<ViewId>, forward);
        QFETCH(QList<ViewId>, stack);
        QFETCH(QList<ViewId>, back);
        for (ViewId id : RegisteredViews) {
            // The id is captured by value because the factory is called long after the loop
            // variable is gone.
            MainScreen::setViewFactory(id, [id](MainScreen* screen) { return new ProbeView(screen, id); });
        }
        signIn();
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        window.switchToScreen(ScreenId::Main);
        MainScreen* main = window.mainScreen();
        QVERIFY(main);
        QVERIFY(qobject_cast<DummyView*>(main->view(ViewId::Placeholder)));
        QCOMPARE(main->currentViewId(), ViewId::Placeholder);
        QPointer<AbstractView> overview;
        for (ViewId id : std::as_const(forward)) {
            main->showView(id, false, true);
            m_clock.settle();
            if (id == ViewId::MediaOverview) {
                // Taken while the overview is open, so the pointer can show later that this very
                // object was deleted.
                overview = main->view(ViewId::MediaOverview);
            }
        }
        QCOMPARE(main->viewHistory(), stack);
        QList<ViewId> shown;
        for (int step = 0; step < back.size(); ++step) {
            main->undoView();
            m_clock.settle();
            shown.append(main->currentViewId());
            QVERIFY(main->view(main->currentViewId())->isCurrent());
        }
        QCOMPARE(shown, back);
        if (forward.contains(ViewId::MediaOverview)) {
            QVERIFY(overview.isNull());
            // Asking for the view after its deletion gives a new one, and building it must not
            // make it current.
            QVERIFY(!main->view(ViewId::MediaOverview)->isCurrent());
        }
        for (ViewId id : RegisteredViews) {
            MainScreen::setViewFactory(id, {});
        }
    }

    // With no chat open the view area is the doodle, tiled from the view's top-left corner.
    void thePlaceholderTilesTheDoodle()
    {
        signIn();
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        window.switchToScreen(ScreenId::Main);
        m_clock.settle();
        AbstractView* placeholder = window.mainScreen()->view(ViewId::Placeholder);
        QVERIFY(qobject_cast<DummyView*>(placeholder));
        const StylePixmap* doodle = guiStyle().icon(IconSlot::ChatBackground);
        QVERIFY(doodle != nullptr && !doodle->isNull());
        const QImage tile = doodle->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        const QSize side = doodle->pixmap().deviceIndependentSize().toSize();
        // Two tiles and 30 pixels across, one tile and 40 pixels down: the cut-off tiles at the
        // right and bottom edges are compared as well, and an offset start of the pattern would
        // show.
        placeholder->resize(2 * side.width() + 30, side.height() + 40);
        const QImage shown = placeholder->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shown.size(), QImage::Format_RGB32);
        // Both images have the same format without alpha, so the comparison is pixel by pixel.
        expected.fill(Qt::black);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // comparison.
            QPainter painter(&expected);
            for (int y = 0; y < expected.height(); y += side.height()) {
                for (int x = 0; x < expected.width(); x += side.width()) {
                    painter.drawImage(QRect(QPoint(x, y), side), tile);
                }
            }
        }
        QCOMPARE(shown, expected);
    }

    // Walks one main screen through its three arrangements: a page beside a view, a page alone,
    // and the compact layout where either the page or the view shows. The factories are registered
    // before the window is built, because the screen takes its pages and views from them.
    void pagesAndTheSplitter()
    {
        for (ViewId id : RegisteredViews) {
            MainScreen::setViewFactory(id, [id](MainScreen* screen) { return new ProbeView(screen, id); });
        }
        // Chats share the screen with the views; settings take it whole.
        MainScreen::setPageFactory(
            PageId::Chats, [](MainScreen* screen) { return new ProbePage(screen, PageId::Chats, true); });
        MainScreen::setPageFactory(PageId::Settings, [](MainScreen* screen) {
            return new ProbePage(screen, PageId::Settings, false);
        });
        // Below the allowed range on purpose: the splitter raises it to 0.2.
        config::setMainSplitterRatio(0.1f);
        signIn();
        MainWindow window;
        window.setGeometry(100, 100, 1000, 700);
        window.show();
        window.switchToScreen(ScreenId::Main);
        m_clock.settle();
        MainScreen* main = window.mainScreen();
        QCOMPARE(main->currentPageId(), PageId::Chats);
        QCOMPARE(main->splitter()->ratio(), 0.2f);
        QWidget* chats = main->page(PageId::Chats);
        QVERIFY(chats->isVisible());
        // The menu takes the left edge; the page and the view share the rest.
        QCOMPARE(main->menu()->geometry(), QRect(0, 0, 88, 670));
        QCOMPARE(chats->geometry().left(), 88);
        // The menu takes 88 of the 1000 pixels and leaves 912. A ratio of 0.2 would give about
        // 182, less than the page's minimum width, so 250 is used and the view starts at 88 + 250
        // = 338.
        QCOMPARE(chats->width(), 250);
        QCOMPARE(main->viewRect(), QRect(338, 0, 662, 670));
        QVERIFY(main->view(ViewId::Placeholder)->isVisible());
        QVERIFY(main->splitter()->isVisible());

        // Dragging the handle keeps the ratio for every later main screen, within half the width.
        const QPoint handle = main->splitter()->rect().center();
        QTest::mousePress(main->splitter(), Qt::LeftButton, {}, handle);
        // The drag asks for 250 + 400 = 650 pixels. The page may take at most half of the 912, so
        // it stops at 456.
        QTest::mouseMove(main->splitter(), handle + QPoint(400, 0));
        QTest::mouseRelease(main->splitter(), Qt::LeftButton, {}, handle + QPoint(400, 0));
        QCOMPARE(config::mainSplitterRatio(), main->splitter()->ratio());
        QVERIFY(config::mainSplitterRatio() > 0.2f);
        QCOMPARE(chats->width(), 456);

        main->setCurrentPage(PageId::Settings);
        QVERIFY(main->page(PageId::Settings)->isVisible());
        QCOMPARE(main->page(PageId::Settings)->geometry(), QRect(88, 0, 912, 670));
        QVERIFY(chats->isHidden());
        QVERIFY(main->view(ViewId::Placeholder)->isHidden());
        QVERIFY(main->splitter()->isHidden());

        // Compact: a page while a chat is open goes back to the page list and leaves the chat.
        main->setCurrentPage(PageId::Chats);
        // Narrow enough for the compact layout, where selecting a peer replaces the page by its
        // chat.
        window.resize(600, 700);
        base::CVPeerData* peer = m_rig.manager->activeContext()->model()->addUser(schemaUser(5), true);
        m_rig.manager->activeContext()->setCurrentPeer(peer->peerId(), true);
        m_clock.settle();
        QCOMPARE(main->currentViewId(), ViewId::History);
        QVERIFY(chats->isHidden());
        QVERIFY(main->view(ViewId::History)->isVisible());
        // The settings page alone does not close the chat here; the checks below are made after
        // the return to the chats page, which must show the list, clear the current peer and put
        // the placeholder back.
        main->setCurrentPage(PageId::Settings);
        main->setCurrentPage(PageId::Chats);
        m_clock.settle();
        QCOMPARE(main->currentViewId(), ViewId::Placeholder);
        QCOMPARE(m_rig.manager->activeContext()->currentPeerId().kind, base::PeerId::None);
        QVERIFY(chats->isVisible());
        QVERIFY(main->view(ViewId::History)->isHidden());
        for (ViewId id : RegisteredViews) {
            MainScreen::setViewFactory(id, {});
        }
        MainScreen::setPageFactory(PageId::Chats, {});
        MainScreen::setPageFactory(PageId::Settings, {});
        // The ratio is kept in the configuration and would otherwise decide the widths in later
        // tests.
        config::setMainSplitterRatio(0.0f);
    }

    // A recipient to choose, also from the chat beside a call: the chats page and the text over
    // the view area of the main screen; the call's end lets the choice go.
    void recipientChoice()
    {
        MainScreen::setPageFactory(
            PageId::Chats, [](MainScreen* screen) { return new ProbePage(screen, PageId::Chats, true); });
        MainScreen::setPageFactory(PageId::Settings, [](MainScreen* screen) {
            return new ProbePage(screen, PageId::Settings, false);
        });
        MainWindow::setScreenFactory(ScreenId::Call, [this](MainWindow* window, base::Context*) {
            return new ProbeScreen(window, ScreenId::Call, &m_log);
        });
        signIn();
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        window->setGeometry(100, 100, 1000, 700);
        window->show();
        facade->showScreen(ScreenId::Main);
        MainScreen* main = window->mainScreen();
        // Starts from another page, so that the switch to the chats page is visible as a change.
        main->setCurrentPage(PageId::Settings);
        RecordingCallsManager calls;
        calls.setCall(7, base::PeerId(base::PeerId::User, 5), 1, CallStates::ACTIVE);
        facade->setCallGuiMode(CallGuiMode::Screen);
        m_clock.settle();
        QCOMPARE(window->currentScreenId(), ScreenId::Call);

        base::Context* context = m_rig.manager->activeContext();
        int ended = 0;
        // Setting the callback is the only trigger: the window must leave the call for the main
        // screen and put the text over the view area by itself.
        context->setPeerClickCallback(std::make_unique<CountingCallback>(&ended));
        m_clock.settle();
        QCOMPARE(window->currentScreenId(), ScreenId::Main);
        QCOMPARE(main->currentPageId(), PageId::Chats);
        const OverlayLayer* overlay = main->recipientOverlay();
        QVERIFY(overlay != nullptr && overlay->isVisible());
        QCOMPARE(overlay->text(), QStringLiteral("Choose recipient.."));
        QCOMPARE(overlay->geometry(), main->viewRect());

        // The call's end destroys the callback once, removes the overlay and leaves the context
        // without a pending choice. Were the callback kept, the next click on a peer would still
        // be taken as a recipient.
        calls.setCallState(CallStates::DISCONNECTING);
        m_clock.settle();
        QCOMPARE(ended, 1);
        QVERIFY(!context->hasPeerClickCallback());
        QCOMPARE(main->recipientOverlay(), nullptr);
        calls.setCallState(CallStates::INACTIVE);
        MainScreen::setPageFactory(PageId::Chats, {});
        MainScreen::setPageFactory(PageId::Settings, {});
    }

    // The badge adds up every context, 3 + 5 + 7 + 11 = 26, while the menu splits the active
    // context by counter type: 0 is chats, 1 channels and 2 visits. The other contexts appear as
    // one sum.
    void unreadCountersReachTheBadgeAndTheMenu()
    {
        signIn();
        m_rig.manager->createTempContext(8, QStringLiteral("other"));
        base::Context* active = m_rig.manager->findContext(7);
        base::Context* other = m_rig.manager->findContext(8);
        active->model()->setUnreadCounter(0, 3);
        active->model()->setUnreadCounter(1, 5);
        active->model()->setUnreadCounter(2, 7);
        other->model()->setUnreadCounter(0, 11);
        MainWindow window;
        window.resize(1000, 700);
        window.switchToScreen(ScreenId::Main);
        QCOMPARE(window.unreadCount(), 26);
        const MainScreen::MenuCounters counters = window.mainScreen()->menuCounters();
        QCOMPARE(counters.chats, 3);
        QCOMPARE(counters.visits, 7);
        QCOMPARE(counters.channels, 5);
        QCOMPARE(counters.others, 11);
        other->model()->setUnreadCounter(0, 1);
        // A refresh is only scheduled, so several requests in a row share one recount. The badge
        // stays at 26 until events are processed and then becomes 3 + 5 + 7 + 1 = 16.
        window.requestUnreadRefresh();
        window.requestUnreadRefresh();
        QCOMPARE(window.unreadCount(), 26);
        QCoreApplication::processEvents();
        QCOMPARE(window.unreadCount(), 16);
        // With no screens left there is nothing to count for, so the badge is cleared too, and no
        // screen is current.
        window.closeAllScreens();
        QCOMPARE(window.unreadCount(), 0);
        QCOMPARE(window.currentScreenId(), std::nullopt);
    }

    // The locked window as the user sees it: the green title bar, the lock screen and its own
    // question in the dimmed overlay; a notice asked for meanwhile waits for the unlock.
    // CVD_SCREENSHOT names a file to keep the picture in.
    void lookOfTheLockedWindow()
    {
        config::setPasscodeFailedAttempts(2);
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        window.switchToScreen(ScreenId::Lock);
        m_clock.settle();
        if (const QString file = qEnvironmentVariable("CVD_SCREENSHOT"); !file.isEmpty()) {
            // For a value of "a.png" this picture goes to "a-bare.png", and the one with the
            // question open goes to "a.png" itself.
            window.grab().save(QString(file).replace(QLatin1String(".png"), QLatin1String("-bare.png")));
        }
        window.showMessageBox(QStringLiteral("Extended log enabled."), QString());
        m_clock.settle();
        // A point near the bottom left corner, away from the centred dialog. Still almost white
        // here, it proves that the notice has not opened the overlay. The application's own lock
        // flag is not set in this test, so the lock screen being current is what holds the notice
        // back.
        const QColor bare = window.grab().toImage().pixelColor(20, 680);
        QVERIFY(bare.red() > 240 && bare.blue() > 240);
        // The window's own question is the exception and may open over the lock screen.
        window.askAboutClose();
        m_clock.settle();
        const QImage picture = window.grab().toImage();
        if (const QString file = qEnvironmentVariable("CVD_SCREENSHOT"); !file.isEmpty()) {
            picture.save(file);
        }
        QCOMPARE(picture.pixelColor(500, 5), QColor(46, 125, 106));
        // White under the dimming colour, not the screen's own white.
        const QColor dimmed = picture.pixelColor(20, 680);
        // The limits lie well below the 240 that the same point had before, so the test does not
        // depend on the exact strength of the dimming.
        QVERIFY(dimmed.red() < 200 && dimmed.blue() < 220);
        // The count is kept in the configuration and would show up on the next lock screen.
        config::setPasscodeFailedAttempts(0);
    }

    void lookOfThePlaceholder()
    {
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        window.switchToScreen(ScreenId::Placeholder);
        const QImage picture = window.grab().toImage();
        if (const QString file = qEnvironmentVariable("CVD_SCREENSHOT"); !file.isEmpty()) {
            picture.save(QString(file).replace(QLatin1String(".png"), QLatin1String("-placeholder.png")));
        }
        // The grey "Connecting..." below the logo in the middle of the screen.
        bool grey = false;
        for (int x = 400; x < 600 && !grey; ++x) {
            for (int y = 400; y < 460 && !grey; ++y) {
                const QColor pixel = picture.pixelColor(x, y);
                // Grey means that red and blue are nearly equal, and below 200 rules out the light
                // background. The first such pixel ends both loops.
                grey = pixel.red() < 200 && qAbs(pixel.red() - pixel.blue()) < 8;
            }
        }
        QVERIFY(grey);
    }

    // The button changes the width, and the layout follows from it: 450 gives mode 1, and the
    // second press returns to 1000 and mode 0.
    void layoutModeButtonToggles()
    {
        MainWindow window;
        window.setGeometry(100, 100, 1000, 700);
        window.show();
        window.changeLayoutMode();
        m_clock.settle();
        QCOMPARE(window.width(), 450);
        QCOMPARE(window.layoutMode(), 1);
        window.changeLayoutMode();
        m_clock.settle();
        QCOMPARE(window.width(), 1000);
        QCOMPARE(window.layoutMode(), 0);
        // Near the right edge of the screen, the wider window moves left to stay on it.
        window.setGeometry(2300, 100, 450, 700);
        window.changeLayoutMode();
        m_clock.settle();
        QCOMPARE(window.width(), 1000);
        QCOMPARE(window.geometry().right(), 2879);
    }

    void debuggingShortcuts()
    {
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        // The facade has to know this window, because the test builds it directly instead of
        // through createMainWindow().
        UiFacade::instance()->setMainWindow(&window);
        QShortcut* log = nullptr;
        QShortcut* reactions = nullptr;
        // The shortcuts have no accessor, so they are found among the window's children by their
        // key sequence.
        for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
            if (shortcut->key() == QKeySequence(QStringLiteral("Ctrl+Shift+X"))) {
                log = shortcut;
            } else if (shortcut->key() == QKeySequence(QStringLiteral("Ctrl+Shift+E"))) {
                reactions = shortcut;
            }
        }
        QVERIFY(log && reactions);
        // The shortcut has to work whichever window of the application is active, not just the
        // main one.
        QCOMPARE(log->context(), Qt::ApplicationShortcut);
        // The log is shared by the whole process, so its starting state is read rather than
        // assumed, and the expected text follows from it.
        const quint8 threshold = AppLog::instance()->threshold();
        emit log->activated();
        const auto* box = qobject_cast<MessageBox*>(window.overlayLayer()->openHolder()->dialog());
        QCOMPARE(box->text(), threshold > 0 ? QStringLiteral("Extended log disabled.")
                                            : QStringLiteral("Extended log enabled."));
        QCOMPARE(AppLog::instance()->threshold() > 0, threshold == 0);
        // The second activation doubles as the clean-up: logging is back to where it started, and
        // the feature flag below is treated the same way.
        emit log->activated();
        QCOMPARE(AppLog::instance()->threshold() > 0, threshold > 0);
        const bool feature = config::hasFeature(config::Feature::Reactions);
        emit reactions->activated();
        QCOMPARE(config::hasFeature(config::Feature::Reactions), !feature);
        emit reactions->activated();
        QCOMPARE(config::hasFeature(config::Feature::Reactions), feature);
        // The window is a local, so the facade must let go of it before it is destroyed.
        UiFacade::instance()->setMainWindow(nullptr);
    }

    // The layout hook must fire only when the threshold is crossed. Going to 690 reports the
    // compact layout, 650 is still on the same side and reports nothing, and 800 reports the wide
    // one, so the threshold lies between 690 and 800.
    void compactModeOnceBelowTheThreshold()
    {
        ProbeScreen::registerAll(&m_log);
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        window.switchToScreen(ScreenId::Startup);
        m_log.clear();
        window.resize(690, 700);
        window.resize(650, 700);
        window.resize(800, 700);
        QCOMPARE(m_log, (QStringList{"layout1 1", "layout0 1"}));
        QCOMPARE(window.layoutMode(), 0);
    }
};

// Two screens side by side, the primary at the origin, so placements can fit or miss them.
int main(int argc, char** argv)
{
    const QString config = QDir::temp().filePath(QStringLiteral("tst_screenstack_screens.json"));
    QFile file(config);
    // Without the screen description the placements could not be checked, so the program ends
    // before Qt is started. write() returns a negative number on failure.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(
            R"({"screens": [{"name": "A", "x": 0, "y": 0, "width": 1600, "height": 900, "logicalDpi": 96,
                       "logicalBaseDpi": 96, "dpr": 1},
                      {"name": "B", "x": 1600, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96,
                       "logicalBaseDpi": 96, "dpr": 1}]})") < 0) {
        return 1;
    }
    // Closing flushes the text to disk, which must happen before the platform plugin reads it.
    file.close();
    // Has to be set before QApplication is constructed, since that is when Qt picks and loads its
    // platform plugin. It also replaces a platform chosen in the environment, because the tests
    // rely on these two screens.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestScreenStack test;
    const int failed = QTest::qExec(&test, argc, argv);
    QFile::remove(config);
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return failed;
}
#include "tst_screenstack.moc"
