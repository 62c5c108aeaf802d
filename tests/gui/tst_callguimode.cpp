// How the facade presents the current call in the main window: the call screen, the main screen
// with the floating call window or the floating window alone, chosen by the call and by the
// window's state, never while the application is locked.
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/objects/conferencecall.h"
#include "gui/calls/callwindow.h"
#include "gui/history/historyview.h"
#include "gui/history/messageinput.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textinput.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using cvd::CallGuiMode;
using cvd::CallStates;
using cvd::ScreenId;
using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::gui::HistoryView;
using cvd::gui::MainScreen;
using cvd::gui::MainWindow;
using cvd::gui::UiFacade;
using cvd::gui::ViewId;

namespace {

// Same id as the user added in initTestCase, so one-to-one calls and the chat test have a real
// peer in the model. Chat is the peer of every multiparty call here and of the announced
// conference.
const PeerId Bob(PeerId::User, 5);
const PeerId Chat(PeerId::Chat, 2);

// The application object with only its lock.
class LockingApplication : public cvd::gui::ShellApplication
{
public:
    bool isLocked() const override { return locked; }
    // Refuses whatever is typed. A test lifts the lock by writing the field, not through a
    // passcode.
    bool unlock(const QString&) override { return false; }
    void saveSettings(int) override {}
    void removePasscode() override {}
    bool setLocalPasscode(const QString&) override { return false; }
    void sendLog() override {}
    bool hasPasscode() const override { return true; }
    void lock() override { locked = true; }

    // Plain data that notifies nobody. A test that locks has to show the lock screen itself with
    // showScreen(ScreenId::Lock), and one that unlocks has to ask for the main screen or a reset.
    bool locked = false;
};

} // namespace

// One facade and one main window serve all the tests, while the calls manager is new for each test
// and each data row. Whatever a test changes on the shared objects (lock, mode, window state,
// conference, dialogs, factories) must therefore be undone by the test itself or by cleanup(), or
// the next one starts from a different picture.
class TestCallGuiMode : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    LockingApplication m_app;
    // Exists between init() and cleanup() only, so no helper that touches it, setCall() above all,
    // may run from initTestCase or cleanupTestCase.
    std::unique_ptr<SurfaceCallsManager> m_calls;

    UiFacade* facade() { return UiFacade::instance(); }
    // Null while there is no main window, so it is used after createMainWindow() and before
    // destroyWindows().
    MainWindow* window() { return qobject_cast<MainWindow*>(facade()->mainWindow()); }
    cvd::base::ContextModel* model() { return m_rig.active()->model(); }

    // Puts a call into the manager with exactly the properties a test names. The call is created
    // inactive, its record is filled in, and the wanted state comes last, so whatever reacts to
    // the state change finds the record complete.
    void setCall(qint32 organization, bool multiparty, bool quick, CallStates state)
    {
        m_calls->setCall(organization, multiparty ? Chat : Bob, 1, CallStates::INACTIVE);
        m_calls->record().setMultiparty(multiparty);
        m_calls->record().setCallType(cvd::CallTypes::Video);
        m_calls->record().setMediaRole(CallEntity::Participant);
        // The mask has all 32 bits set, so this clears every flag at once. After the next two
        // lines Accepted is on, QuickCall follows the argument and nothing else is set.
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(CallEntity::Accepted, true);
        m_calls->record().setFlag(CallEntity::QuickCall, quick);
        m_calls->setCallState(state);
    }

private slots:
    // The user has to be in the model and the application known to the facade before the window is
    // created and shown. Stops at the first failed check, so no test runs without a window.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        conversations::user(model(), 5, QStringLiteral("Bob"));
        facade()->setApplication(&m_app);
        QVERIFY(facade()->createMainWindow());
        window()->resize(1000, 700);
        window()->show();
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of the setup: the windows go while the application
        // object and the model they were built on still exist.
        facade()->destroyWindows();
        facade()->setApplication(nullptr);
        m_rig.stop();
    }

    // Every test and data row begins on the main screen, with a fresh calls manager in place
    // before the facade is asked for anything.
    void init()
    {
        m_calls = std::make_unique<SurfaceCallsManager>();
        facade()->showScreen(ScreenId::Main);
        QCOMPARE(window()->currentScreenId(), ScreenId::Main);
    }

    void cleanup()
    {
        // Unlocked first, because a locked facade does not follow requests for a mode, as
        // lockedShowsNoCall shows. The call is then ended before the mode is hidden, and the
        // manager is released after both, since they still need it.
        m_app.locked = false;
        m_calls->setCallState(CallStates::INACTIVE);
        facade()->closeConferenceInvitation();
        facade()->setCallGuiMode(CallGuiMode::Hidden);
        // Undoes the hide() or showMinimized() of a reevaluation() row; later rows count on a
        // visible window.
        window()->showNormal();
        m_calls.reset();
        // Removes the conference lockedShowsNoCall adds. The model outlives the test, so it would
        // otherwise still be there for the next one.
        model()->removeConferenceCall(Chat);
        cvd::AnimationManager::instance()->stopAll();
    }

    // The requested mode and the resulting mode are separate columns because the facade may choose
    // another one. They differ in the second row alone.
    void setMode_data()
    {
        QTest::addColumn<qint32>("organization");
        QTest::addColumn<CallGuiMode>("requested");
        QTest::addColumn<CallGuiMode>("mode");
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<bool>("floating");
        QTest::newRow("call screen") << ApiRig::ActiveId << CallGuiMode::Screen << CallGuiMode::Screen
                                     << ScreenId::Call << false;
        // A call of an organization that is not the active one gets no call screen: Screen is
        // asked for, Window results, and the main screen stays current.
        QTest::newRow("call of another organization")
            << ApiRig::OtherId << CallGuiMode::Screen << CallGuiMode::Window << ScreenId::Main << true;
        QTest::newRow("main screen and the floating window")
            << ApiRig::ActiveId << CallGuiMode::Window << CallGuiMode::Window << ScreenId::Main << true;
        // The strip does not change the current screen id, so Main is still expected here.
        QTest::newRow("floating window only") << ApiRig::ActiveId << CallGuiMode::SharingStrip
                                              << CallGuiMode::SharingStrip << ScreenId::Main << true;
    }

    // Each mode shows its presentation and says so once; asking for it again says nothing, and
    // no call interface goes back to the main screen.
    void setMode()
    {
        QFETCH(qint32, organization);
        QFETCH(CallGuiMode, requested);
        QFETCH(CallGuiMode, mode);
        QFETCH(ScreenId, screen);
        QFETCH(bool, floating);
        // Not yet under way: no state of the call asks for a presentation of its own.
        setCall(organization, false, false, CallStates::INACTIVE);
        // Moves the window's corner away from the screen's, so the placement check can tell the
        // two areas apart. With the frame's top at 40, the floating window belongs at 40 + px(8),
        // whereas the strip is measured from the top of the screen.
        window()->move(30, 40);
        QCOMPARE(facade()->callGuiMode(), CallGuiMode::Hidden);
        // Created after the call is set up and before the first request, so the counts below cover
        // the three requests of this test: one announcement, still one after the repeat, two after
        // hiding.
        QSignalSpy announced(facade(), &UiFacade::callGuiModeChanged);
        facade()->setCallGuiMode(requested);
        QCOMPARE(facade()->callGuiMode(), mode);
        // Still Hidden in the row of the other organization too: the refused Screen mode leaves no
        // trace as an intermediate step.
        QCOMPARE(facade()->previousCallGuiMode(), CallGuiMode::Hidden);
        QCOMPARE(window()->currentScreenId(), screen);
        QCOMPARE(facade()->callWindow() != nullptr, floating);
        if (floating) {
            // The floating window lies in the corner of the shown main window, the sharing strip
            // in the screen's.
            const QRect area = mode == CallGuiMode::Window ? window()->frameGeometry()
                                                           : QGuiApplication::primaryScreen()->geometry();
            const QRect placed = facade()->callWindow()->geometry();
            // QRect::right() is the last column inside the rectangle, left + width - 1. Both sides
            // of the comparison use it, so the margin is exactly px(8) with no correction by one.
            QCOMPARE(placed.right(), area.right() - cvd::gui::px(8));
            QCOMPARE(placed.top(), area.top() + cvd::gui::px(8));
        }
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.first().first().value<CallGuiMode>(), mode);
        // Repeats the request, not the result. For the other organization that is Screen again
        // while Window is current, and it must resolve to Window once more without an
        // announcement.
        facade()->setCallGuiMode(requested);
        QCOMPARE(announced.count(), 1);

        facade()->setCallGuiMode(CallGuiMode::Hidden);
        QCOMPARE(window()->currentScreenId(), ScreenId::Main);
        QCOMPARE(facade()->callWindow(), nullptr);
        QCOMPARE(announced.count(), 2);
    }

    // Each row gives the call, the window's state, the mode it starts from and the mode expected
    // after re-evaluation. Where both modes are equal, the row checks that the mode is left alone.
    // The call state travels as an int and is cast back in the test.
    void reevaluation_data()
    {
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<CallGuiMode>("from");
        QTest::addColumn<CallGuiMode>("mode");
        const int active = int(CallStates::ACTIVE);
        const int connecting = int(CallStates::CONNECTING);
        const int ending = int(CallStates::DISCONNECTING);
        QTest::newRow("one-to-one") << false << false << active << "visible" << false << CallGuiMode::Screen
                                    << CallGuiMode::Window;
        // Paired with the row above: the same active call, but full screen is kept even with the
        // main window hidden.
        QTest::newRow("one-to-one full screen") << false << false << active << "hidden" << false
                                                << CallGuiMode::FullScreen << CallGuiMode::FullScreen;
        QTest::newRow("one-to-one sharing") << false << false << active << "hidden" << true
                                            << CallGuiMode::SharingStrip << CallGuiMode::SharingStrip;
        // A conference takes the call screen while still connecting, not just once it is active.
        QTest::newRow("conference joining") << true << false << connecting << "visible" << false
                                            << CallGuiMode::Window << CallGuiMode::Screen;
        QTest::newRow("conference") << true << false << active << "visible" << false << CallGuiMode::Window
                                    << CallGuiMode::Screen;
        // This row and the next differ only in the quick flag: an ending conference keeps the call
        // screen, an ending quick call drops to the floating window.
        QTest::newRow("conference ending")
            << true << false << ending << "visible" << false << CallGuiMode::Screen << CallGuiMode::Screen;
        QTest::newRow("quick call ending")
            << true << true << ending << "visible" << false << CallGuiMode::Screen << CallGuiMode::Window;
        QTest::newRow("quick call") << true << true << active << "visible" << false << CallGuiMode::Window
                                    << CallGuiMode::Screen;
        // With the main window hidden there is nowhere to show the call screen. The floating
        // window takes over, or the strip if the desktop is being shared, as in the next row.
        QTest::newRow("conference in the tray")
            << true << false << active << "hidden" << false << CallGuiMode::Screen << CallGuiMode::Window;
        QTest::newRow("sharing from the tray") << true << false << active << "hidden" << true
                                               << CallGuiMode::Screen << CallGuiMode::SharingStrip;
        // Minimized is not treated like hidden: the conference stays in full screen and does not
        // fall back to the floating window.
        QTest::newRow("minimized keeps its window") << true << false << active << "minimized" << false
                                                    << CallGuiMode::FullScreen << CallGuiMode::FullScreen;
        QTest::newRow("no call") << false << false << int(CallStates::INACTIVE) << "visible" << false
                                 << CallGuiMode::Window << CallGuiMode::Hidden;
    }

    // What the call and the window's state call for, re-evaluated on every change of the window.
    void reevaluation()
    {
        QFETCH(bool, multiparty);
        QFETCH(bool, quick);
        QFETCH(int, state);
        QFETCH(QString, shown);
        QFETCH(bool, sharing);
        QFETCH(CallGuiMode, from);
        QFETCH(CallGuiMode, mode);
        setCall(ApiRig::ActiveId, multiparty, quick, CallStates(state));
        // Set before any mode is requested, so both the starting mode and the re-evaluation see a
        // call that is sharing.
        if (sharing) {
            m_calls->record().setDesktopCaptureSource(cvd::rtclib::DesktopCaptureSourceId{1, 3});
        }
        facade()->setCallGuiMode(from);
        // Makes sure the starting mode was accepted as given. Without this check a row could pass
        // from a mode it does not name; "no call", for example, must really begin in Window to
        // show that re-evaluation clears it.
        QCOMPARE(facade()->callGuiMode(), from);
        if (shown == "hidden") {
            window()->hide();
        } else if (shown == "minimized") {
            window()->showMinimized();
        }
        // Asked for explicitly, so the result does not depend on when the window's own change is
        // noticed. If that change has already re-evaluated the mode, a second pass must give the
        // same answer.
        facade()->updateCallGuiMode();
        QCOMPARE(facade()->callGuiMode(), mode);
    }

    // The chat open beside the page moves to the call screen: its draft is kept and the main
    // screen's chat view lets it go. Back on the main screen, with the call over or in its floating
    // window, the same chat shows again with the typed text.
    void callScreenTakesTheChat_data()
    {
        QTest::addColumn<CallGuiMode>("back");
        QTest::addColumn<int>("endState");
        QTest::newRow("call over") << CallGuiMode::Hidden << int(CallStates::INACTIVE);
        QTest::newRow("floating window") << CallGuiMode::Window << int(CallStates::ACTIVE);
    }

    void callScreenTakesTheChat()
    {
        QFETCH(CallGuiMode, back);
        QFETCH(int, endState);
        // Both factories are set before the reset and before the chat is opened, so the view and
        // the input field the main screen asks for are the real widgets this test types into.
        MainScreen::setViewFactory(ViewId::History,
                                   [](MainScreen* screen) { return new HistoryView(screen); });
        HistoryView::setMessageInputFactory(
            [](HistoryView* view) { return new cvd::gui::MessageInput(view, view->context()); });
        facade()->reset();
        facade()->showPeerHistory(model()->peer(Bob));
        auto* view = qobject_cast<HistoryView*>(window()->mainScreen()->view(ViewId::History));
        QVERIFY(view != nullptr);
        QCOMPARE(view->peer(), model()->peer(Bob));
        auto* input = qobject_cast<cvd::gui::MessageInput*>(view->messageInput());
        QVERIFY(input != nullptr);
        input->textInput()->setPlainText(QStringLiteral("half a thought"));

        setCall(ApiRig::ActiveId, false, false, CallStates::PREACTIVE);
        facade()->setCallGuiMode(CallGuiMode::Screen);
        QCOMPARE(window()->currentScreenId(), ScreenId::Call);
        // Uses the view obtained before the switch: going to the call screen empties the main
        // screen's chat view but does not destroy it.
        QCOMPARE(view->peer(), nullptr);
        // The typed text was never sent or saved by the test. Finding it here shows that releasing
        // the chat stored it as Bob's draft.
        const cvd::base::History* history = model()->history(Bob, false);
        QVERIFY(history != nullptr && history->draft() != nullptr);
        QCOMPARE(history->draft()->text(), QStringLiteral("half a thought"));

        // The call reaches its final state before the mode changes, so Hidden is asked for with
        // the call over and Window with it active.
        m_calls->setCallState(CallStates(endState));
        facade()->setCallGuiMode(back);
        QCOMPARE(window()->currentScreenId(), ScreenId::Main);
        // View and input are looked up again instead of reusing the pointers from above, so the
        // check holds whether the main screen kept its widgets or built new ones.
        view = qobject_cast<HistoryView*>(window()->mainScreen()->view(ViewId::History));
        QVERIFY(view != nullptr);
        QCOMPARE(view->peer(), model()->peer(Bob));
        input = qobject_cast<cvd::gui::MessageInput*>(view->messageInput());
        QVERIFY(input != nullptr);
        QCOMPARE(input->textInput()->toPlainText(), QStringLiteral("half a thought"));
        // The factories are static and would outlive this test. They are cleared first, and the
        // reset then starts over without them.
        HistoryView::setMessageInputFactory({});
        MainScreen::setViewFactory(ViewId::History, {});
        facade()->reset();
    }

    // Locked, no call interface appears: neither a mode nor an announced conference.
    void lockedShowsNoCall()
    {
        facade()->showScreen(ScreenId::Lock);
        m_app.locked = true;
        setCall(ApiRig::ActiveId, false, false, CallStates::PREACTIVE);
        facade()->setCallGuiMode(CallGuiMode::Screen);
        // The request is dropped, not put off or turned into a floating window: the mode stays
        // Hidden.
        QCOMPARE(facade()->callGuiMode(), CallGuiMode::Hidden);

        // Ends the call, so the second half tests the announced conference alone.
        m_calls->setCallState(CallStates::INACTIVE);
        cvd::base::ConferenceCall* conference = model()->addConferenceCall(
            Chat, 100, CallParticipantId::forUser(10), cvd::base::ConferenceCallType(0, true, true));
        facade()->showConferenceInvitation(conference, true);
        QVERIFY(!facade()->hasConferenceInvitation());
        QCOMPARE(facade()->callGuiMode(), CallGuiMode::Hidden);
        QCOMPARE(facade()->callWindow(), nullptr);
        QCOMPARE(window()->currentScreenId(), ScreenId::Lock);
    }

    // Locking hides the floating call window, whose call goes on, and the program's other
    // windows; dialogs open at the lock and those asked for meanwhile stay out of sight, while the
    // lock screen's own question shows over it. The unlock brings everything back.
    void lockHidesWindowsAndDialogs()
    {
        setCall(ApiRig::ActiveId, false, false, CallStates::ACTIVE);
        facade()->setCallGuiMode(CallGuiMode::Window);
        QVERIFY(facade()->callWindow() != nullptr && facade()->callWindow()->isVisible());
        // A widget without a parent is a top-level window of its own, standing for the program's
        // other windows. It is outside the main window, so hiding the main window's children would
        // not cover it.
        QWidget viewer;
        viewer.resize(200, 100);
        viewer.show();
        facade()->showMessage(QStringLiteral("Opened before the lock"), QStringLiteral("before"));
        QVERIFY(window()->overlayLayer() != nullptr && window()->overlayLayer()->isVisible());
        // Texts of the message boxes the user can see now. Holders kept but hidden are skipped, so
        // an empty list means nothing is in sight, not that nothing is open.
        const auto shownDialogs = [this] {
            QStringList texts;
            for (const cvd::gui::DialogHolder* holder : window()->findChildren<cvd::gui::DialogHolder*>()) {
                if (holder->isVisible()) {
                    if (const auto* box = qobject_cast<cvd::gui::MessageBox*>(holder->dialog())) {
                        texts.append(box->text());
                    }
                }
            }
            return texts;
        };

        // The lock screen is shown while isLocked() still answers false, and setting the field
        // afterwards triggers nothing. The hiding checked next is therefore the work of
        // showScreen().
        facade()->showScreen(ScreenId::Lock);
        m_app.locked = true;
        QVERIFY(!facade()->callWindow()->isVisible());
        QVERIFY(!viewer.isVisible());
        facade()->showMessage(QStringLiteral("Opened while locked"), QStringLiteral("while"));
        facade()->showDialog(new cvd::gui::MessageBox(QStringLiteral("Asked while locked"),
                                                      cvd::gui::MessageBox::YesNo, false),
                             cvd::gui::OutsideClick::Closes, cvd::gui::OtherDialogs::Kept);
        QCOMPARE(shownDialogs(), QStringList());
        // Hidden windows do not mean a changed mode: it stays Window and the call stays active,
        // which is what lets the unlock show the same floating window again.
        QCOMPARE(facade()->callGuiMode(), CallGuiMode::Window);
        QCOMPARE(m_calls->record().state(), CallStates::ACTIVE);
        facade()->confirmLogout();
        QCOMPARE(shownDialogs(), QStringList{QStringLiteral("Do you really want to logout?")});

        // Unlocked before the main screen is requested, so the facade is no longer locked when it
        // brings the windows back.
        m_app.locked = false;
        facade()->showScreen(ScreenId::Main);
        QVERIFY(facade()->callWindow()->isVisible());
        QVERIFY(viewer.isVisible());
        // Of the three dialogs held back, just the last one asked for is in sight. The other two
        // are still open in the overlay under their names, and the logout question is no longer
        // shown.
        QCOMPARE(shownDialogs(), QStringList{QStringLiteral("Asked while locked")});
        QVERIFY(window()->overlayLayer()->hasDialog(QStringLiteral("before")));
        QVERIFY(window()->overlayLayer()->hasDialog(QStringLiteral("while")));
        // The overlay belongs to the shared window, so dialogs left open would reach the next
        // test.
        window()->overlayLayer()->closeAll();
    }

    // A reset while locked (another organization's notice activating it) keeps the lock screen.
    void resetKeepsTheLockScreen()
    {
        facade()->showScreen(ScreenId::Lock);
        m_app.locked = true;
        facade()->reset();
        QCOMPARE(window()->currentScreenId(), ScreenId::Lock);
        QVERIFY(window()->currentScreen()->isVisible());
        m_app.locked = false;
        // The same call without the lock leaves no current screen at all, which shows that the
        // lock is what kept it above.
        facade()->reset();
        QCOMPARE(window()->currentScreenId(), std::nullopt);
    }
};

QTEST_MAIN(TestCallGuiMode)
#include "tst_callguimode.moc"
