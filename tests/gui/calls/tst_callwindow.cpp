/*
 * Puts prepared calls into the user interface and checks which window, dialog or screen presents
 * them, and how clicks, keys and a call's end move them from one presentation to another. A test
 * fills the call record through oneToOne() or conference() while the call is inactive, and the
 * following setCallState() makes the interface react; from there the test switches modes on
 * UiFacade or presses real controls. One main window and one API rig serve the whole run, while
 * the calls manager is made anew for each test and data row. Animations follow a hand-driven
 * clock, so a fade moves on only when advance() is called. Windows that are replaced are deleted
 * later, so tests watch them through QPointer and wait for the pointer to become null.
 */
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/calls/abstractmedicalpanel.h"
#include "gui/calls/callcontrolpanel.h"
#include "gui/calls/calldialog.h"
#include "gui/calls/callpanelbutton.h"
#include "gui/calls/callparticipantmenu.h"
#include "gui/calls/callparticipantslist.h"
#include "gui/calls/callvideosurface.h"
#include "gui/calls/callwidget.h"
#include "gui/calls/callwindow.h"
#include "gui/calls/dialogs/screensharingdialog.h"
#include "gui/calls/dialogs/screensharingdialogcontent.h"
#include "gui/calls/videowidget.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/callsidepanel.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/floating/cvfloatingwindowheader.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/menutoolboxitem.h"
#include "models/modelconferenceparticipants.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/gui/calls/framesource.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"

#include <QFileDialog>
#include <QtTest>

using cvd::CallGuiMode;
using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::gui::CallScreen;
using cvd::gui::CallSidePanel;
using cvd::gui::CallWindow;
using B = cvd::gui::CallControlPanel;
using cvd::gui::UiFacade;
using P = cvd::base::ConferenceCallParticipant;

namespace {

constexpr qint32 Org = ApiRig::ActiveId;
// The id 5 has to match the user that initTestCase() adds to the model under the name Bob.
const PeerId Bob(PeerId::User, 5);
// The conference's chat; conference() adds it to the model under this id.
const PeerId Ward(PeerId::Chat, 2);

// Searches all widgets of the application, because the dialog is opened deep inside the panel and
// no accessor leads to it. Hidden dialogs are skipped, and the result is null when none is on
// show.
QFileDialog* shownFolderDialog()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// The medical console's page without the web engine: the call screen only opens and closes it.
class ConsolePage : public cvd::gui::AbstractMedicalPanel
{
public:
    explicit ConsolePage(QWidget* parent)
        : AbstractMedicalPanel(parent)
    {}
    // The visit and the sections are accepted and dropped, as the tests look only at which column
    // of the side panel is open.
    void setVisitId(const QString&) override {}
    void setSectionsVisible(bool) override {}
};

} // namespace

// The call presentations the call state chooses: the floating call window, the call dialog
// and the call screen of the main window.
class TestCallWindow : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase() and shared by all tests, so what a test adds to its model is
    // still there for the next one unless the test removes it.
    ApiRig m_rig;
    // Replaced in init() for every test and data row, so call records and logged requests do not
    // carry over.
    std::unique_ptr<SurfaceCallsManager> m_calls;
    // The animations' clock in milliseconds. It is not set back between tests, so time as the
    // animation manager sees it only grows.
    qint64 m_now = 0;

    // Moves the clock on in steps of 10 ms and lets the animation manager run after each, so
    // advance(500) gives it 50 ticks. A length that is no multiple of 10 is rounded up: 25 makes
    // three steps and ends at 30. No event loop runs here, so deferred deletions and queued calls
    // stay pending.
    void advance(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 10) {
            m_now += 10;
            cvd::AnimationManager::instance()->onTimer();
        }
    }

    // A click on the panel's More, and the menu once it has faded in.
    cvd::gui::MenuToolBox* openMoreMenu(B* controls)
    {
        // The click goes to the icon button inside the panel's button, since that is the widget
        // that takes the mouse.
        QTest::mouseClick(controls->button(B::More)->iconButton(), Qt::LeftButton);
        // Without these 500 ms the menu would still be at the start of its animation when the
        // caller looks at its items.
        advance(500);
        return controls->moreMenu();
    }

    // Prepares a one-to-one video call with Bob that carries exactly the given flags. The call
    // stays inactive until the test calls setCallState(), so the interface first meets it with its
    // record complete.
    void oneToOne(quint32 flags)
    {
        // The call is set first, because the lines below write into the record that belongs to it.
        m_calls->setCall(Org, Bob, 1, cvd::CallStates::INACTIVE);
        m_calls->record().setMultiparty(false);
        m_calls->record().setCallType(cvd::CallTypes::Video);
        m_calls->record().setMediaRole(CallEntity::Participant);
        // Clears every flag before the wanted ones are set; otherwise flags the record starts with
        // would mix with those the test asked for. With flags 0 the call is left with none.
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(flags, true);
    }

    // A conference of the chat, which the user joined without rights in it: users 10 to 13 publish
    // video, 14 does not.
    void conference()
    {
        cvd::base::ContextModel* model = m_rig.active()->model();
        conversations::chat(model, qint32(Ward.id), QStringLiteral("Ward"));
        // The chat and the call id 99 are the same pair that setCall() gets below; the
        // participants in the model and the call record meet through them.
        cvd::base::ConferenceCall* call = model->addConferenceCall(
            Ward, 99, CallParticipantId::forUser(10), cvd::base::ConferenceCallType(0, true, false));
        // The user takes part as well, connected and with video, which makes six participants with
        // users 10 to 14.
        call->addParticipant(
            schemaParticipant(qint32(model->selfId()), P::IsConnected | P::IsVideoPublished));
        for (qint32 user = 10; user <= 14; ++user) {
            conversations::user(model, user, QStringLiteral("User %1").arg(user));
            // User 14 is connected but has no video flag; participantIntoTheCentralVideo() relies
            // on that for its row without video.
            call->addParticipant(
                schemaParticipant(user, P::IsConnected | (user < 14 ? quint32(P::IsVideoPublished) : 0u)));
        }
        // Inactive at first, as in oneToOne(), so the participants and the flags are in place
        // before the call state changes.
        m_calls->setCall(Org, Ward, 99, cvd::CallStates::INACTIVE);
        m_calls->record().setMultiparty(true);
        m_calls->record().setFlag(0xffffffff, false);
        // Accepted is the only flag set: for this call the user is already past the ringing stage.
        m_calls->record().setFlag(CallEntity::Accepted, true);
    }

private slots:
    // The style and the time source come before the main window is created, so its widgets are
    // styled and their animations run on the test's clock from the start.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        // The manager reads m_now through this function whenever it needs the time, so changing
        // the field is enough to move the clock.
        cvd::AnimationManager::instance()->setTimeSource([this] { return m_now; });
        QVERIFY(m_rig.start());
        // Bob must be known to the model before the first call with him is shown.
        conversations::user(m_rig.active()->model(), 5, QStringLiteral("Bob"));
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
    }

    // The windows go first, since they show data from the rig's model; stopping the rig under them
    // would leave them without it.
    void cleanupTestCase()
    {
        UiFacade::instance()->destroyWindows();
        m_rig.stop();
    }

    // Qt Test runs this before every test function and every data row, so a row does not see the
    // requests or the call of the row before it.
    void init() { m_calls = std::make_unique<SurfaceCallsManager>(); }

    // Runs after a failed check too, which leaves the test function early. The call ends and the
    // interface is hidden while the manager still exists; only then is the manager destroyed, and
    // the animations still running are stopped last so they do not reach into the next test.
    void cleanup()
    {
        m_calls->setCallState(cvd::CallStates::INACTIVE);
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
        m_calls.reset();
        cvd::AnimationManager::instance()->stopAll();
    }

    // A ringing one-to-one call gets the floating window of fixed size; answered, the call screen
    // of the main window takes it; ended, no call interface is left.
    void oneToOneCall()
    {
        // Incoming without Accepted is what makes the call a ringing one here.
        oneToOne(CallEntity::Incoming);
        m_calls->setCallState(cvd::CallStates::CONNECTING);
        UiFacade* ui = UiFacade::instance();
        QCOMPARE(ui->callGuiMode(), CallGuiMode::Window);
        CallWindow* window = ui->callWindow();
        QVERIFY(window != nullptr);
        QCOMPARE(window->mode(), CallGuiMode::Window);
        QVERIFY(window->isVisible());
        QVERIFY(window->callWidget()->isInitialized());
        // Equal minimum and maximum sizes are how the window is kept from being resized;
        // acceptedWindow() checks the opposite for an answered call.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(window->options() & CallWindow::NoCloseButton);
        widgetfixture::saveScreenshot(window->grab().toImage(), QStringLiteral("window-ringing"));

        // The flag is set before the state, because the state change is what makes the interface
        // choose a presentation, and it has to find the call already accepted.
        m_calls->record().setFlag(CallEntity::Accepted, true);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        QCOMPARE(ui->callGuiMode(), CallGuiMode::Screen);
        // The facade lets go of the window at once, without waiting for its deletion.
        QCOMPARE(ui->callWindow(), nullptr);
        auto* main = qobject_cast<cvd::gui::MainWindow*>(ui->mainWindow());
        QVERIFY(main->callScreen() != nullptr);
        QCOMPARE(main->callScreen()->mode(), int(cvd::gui::CallScreen::Call));
        QVERIFY(main->callScreen()->callWidget()->isInitialized());
        // Gives the call screen a second of animation time before its visibility is checked and
        // its picture is taken.
        advance(1000);
        QVERIFY(main->callScreen()->callWidget()->isVisible());
        widgetfixture::saveScreenshot(main->grab().toImage(), QStringLiteral("callscreen"));

        m_calls->setCallState(cvd::CallStates::INACTIVE);
        QCOMPARE(ui->callGuiMode(), CallGuiMode::Hidden);
        // The call screen and its call widget outlive the call; the widget is only detached from
        // it, so isInitialized() is what tells that no call is shown.
        QVERIFY(!main->callScreen()->callWidget()->isInitialized());
    }

    // Accepted, the floating window is resizable; its side-panel slots do nothing outside full screen.
    void acceptedWindow()
    {
        oneToOne(CallEntity::Incoming | CallEntity::Accepted);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        // An active call goes to the call screen by itself, as oneToOneCall() shows, so the
        // floating window has to be asked for.
        ui->setCallGuiMode(CallGuiMode::Window);
        CallWindow* window = ui->callWindow();
        QVERIFY(window != nullptr);
        // A range between the two widths means that the user can resize the window, unlike the
        // ringing one.
        QVERIFY(window->maximumWidth() > window->minimumWidth());
        QVERIFY(window->options() & CallWindow::CloseOnDoubleClick);
        // The slot is called directly, and the mode afterwards must be unchanged: no switch to the
        // call screen as there is from full screen.
        window->onChatClicked();
        QCOMPARE(ui->callGuiMode(), CallGuiMode::Window);
    }

    void fullScreenOpensSidePanel_data()
    {
        // The numbers are only this test's own choice of window slot, not button ids of the panel;
        // the test maps them to buttons near its end.
        QTest::addColumn<int>("slot");
        QTest::newRow("chat") << 0;
        QTest::newRow("participants") << 1;
        QTest::newRow("medical console") << 2;
    }

    // The full-screen window's side-panel toggles go back to the call screen and open that panel
    // there, with the call widget's toggle checked.
    void fullScreenOpensSidePanel()
    {
        QFETCH(int, slot);
        // The side panel gets its medical page from this maker. It has to be set before the slot
        // runs, so that the console row has a page to open.
        cvd::gui::AbstractMedicalPanel::setMaker(
            [](QWidget* parent, CallScreen*) { return new ConsolePage(parent); });
        oneToOne(CallEntity::Incoming | CallEntity::Accepted);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(CallGuiMode::FullScreen);
        // The slot replaces this window, so it is held by a QPointer that turns null on deletion
        // instead of being left dangling.
        QPointer<CallWindow> window = ui->callWindow();
        QVERIFY(window != nullptr);
        QCOMPARE(window->mode(), CallGuiMode::FullScreen);
        if (slot == 0) {
            window->onChatClicked();
        } else if (slot == 1) {
            window->onParticipantsClicked();
        } else {
            window->onWebViewClicked();
        }
        // The maker is static and would stay in force for later tests, so it is emptied as soon as
        // the slot has returned, ahead of the checks below, any of which may end the test.
        cvd::gui::AbstractMedicalPanel::setMaker({});
        // The window is deleted from the event loop, which this macro runs while it waits.
        QTRY_VERIFY(window.isNull());
        QCOMPARE(ui->callGuiMode(), CallGuiMode::Screen);
        CallScreen* screen = qobject_cast<cvd::gui::MainWindow*>(ui->mainWindow())->callScreen();
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->mode(), int(CallScreen::Call));
        CallSidePanel* panel = screen->sidePanel();
        // Exactly one of the three checks expects its panel to be open, so the row also proves
        // that the other two stayed closed. For the chat row that means chat visible, participants
        // hidden and second column mode 0.
        QCOMPARE(panel->isChatVisible(), slot == 0);
        QCOMPARE(panel->isParticipantsVisible(), slot == 1);
        QCOMPARE(panel->secondColumnMode(), slot == 2 ? int(CallSidePanel::MedicalColumn) : 0);
        // Turns the row's number into the panel button whose check mark has to agree with the open
        // side panel, for example 1 into Participants.
        const int toggle = slot == 0 ? B::Chat : slot == 1 ? B::Participants : B::DrConsole;
        QVERIFY(screen->callWidget()->controlPanel()->button(toggle)->iconButton()->isChecked());
    }

    void windowSlotsSwitchTheMode_data()
    {
        // Each row names the mode to start from, the panel button to press and the mode expected
        // after it. Back leads one step down: from full screen to the floating window, and from
        // there to the call screen.
        QTest::addColumn<CallGuiMode>("from");
        QTest::addColumn<int>("slot");
        QTest::addColumn<CallGuiMode>("to");
        QTest::newRow("back from the floating window")
            << CallGuiMode::Window << int(B::Back) << CallGuiMode::Screen;
        QTest::newRow("full screen from the floating window")
            << CallGuiMode::Window << int(B::FullScreen) << CallGuiMode::FullScreen;
        QTest::newRow("back from full screen")
            << CallGuiMode::FullScreen << int(B::Back) << CallGuiMode::Window;
    }

    // The window's own slots replace the window: the call goes on in the mode they chose.
    void windowSlotsSwitchTheMode()
    {
        QFETCH(CallGuiMode, from);
        QFETCH(int, slot);
        QFETCH(CallGuiMode, to);
        oneToOne(CallEntity::Incoming | CallEntity::Accepted | CallEntity::SharingOff);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(from);
        QPointer<CallWindow> window = ui->callWindow();
        QVERIFY(window != nullptr);
        // Wide enough for the panel to show the button itself. At the minimum width some slots
        // move into the More menu, which overflowReplacesTheWindow() uses on purpose.
        window->resize(1400, 700);
        const cvd::gui::CallControlPanel* controls = window->callWidget()->controlPanel();
        QVERIFY(controls->isButtonShown(slot));
        QTest::mouseClick(controls->button(slot)->iconButton(), Qt::LeftButton);
        // The old window has to be gone even where the new mode is shown by a CallWindow again;
        // the call then continues in a new object.
        QTRY_VERIFY(window.isNull());
        QCOMPARE(ui->callGuiMode(), to);
        // The call screen belongs to the main window, so in that mode no call window may be left;
        // the other modes need one that is connected to the call.
        if (to == CallGuiMode::Screen) {
            QCOMPARE(ui->callWindow(), nullptr);
        } else {
            QVERIFY(ui->callWindow() != nullptr);
            QCOMPARE(ui->callWindow()->mode(), to);
            QVERIFY(ui->callWindow()->callWidget()->isInitialized());
        }
    }

    void fullScreenAndBack_data()
    {
        // Says whether the main window is open before full screen is entered, which decides what
        // has to be restored on the way back.
        QTest::addColumn<bool>("mainShown");
        QTest::newRow("beside the main window") << true;
        QTest::newRow("with the main window away") << false;
    }

    // Full screen from the floating window hides the main window; Full screen again gives the
    // floating window back, beside the main window as it was before.
    void fullScreenAndBack()
    {
        QFETCH(bool, mainShown);
        oneToOne(CallEntity::Incoming | CallEntity::Accepted | CallEntity::SharingOff);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        // Shows the main window again however the test ends, also when a check returns early,
        // because the later tests share that window.
        const auto shown = qScopeGuard([ui] { ui->showMainWindow(); });
        ui->setCallGuiMode(CallGuiMode::Window);
        if (!mainShown) {
            ui->closeMainWindow();
        }
        QCOMPARE(ui->isMainWindowHidden(), !mainShown);
        // The same button is pressed twice: the first pass goes from floating to full screen, the
        // second from full screen to floating.
        for (const CallGuiMode to : {CallGuiMode::FullScreen, CallGuiMode::Window}) {
            // Fetched anew in each pass, since the press in the pass before replaced the window.
            QPointer<CallWindow> window = ui->callWindow();
            QVERIFY(window != nullptr);
            window->resize(1400, 700);
            const B* controls = window->callWidget()->controlPanel();
            QVERIFY(controls->isButtonShown(B::FullScreen));
            QTest::mouseClick(controls->button(B::FullScreen)->iconButton(), Qt::LeftButton);
            QTRY_VERIFY(window.isNull());
            QCOMPARE(ui->callGuiMode(), to);
            QVERIFY(ui->callWindow() != nullptr && ui->callWindow()->isVisible());
            // With the main window shown at first, it is hidden after the first pass and back
            // after the second. With it closed at first, it is hidden after both.
            QCOMPARE(ui->isMainWindowHidden(), to == CallGuiMode::FullScreen || !mainShown);
        }
    }

    void moreMenuStaysOnTheScreen_data()
    {
        // The multiparty column chooses between conference() and oneToOne().
        QTest::addColumn<CallGuiMode>("mode");
        QTest::addColumn<bool>("multiparty");
        QTest::newRow("floating window at the top") << CallGuiMode::Window << false;
        QTest::newRow("a conference's floating window at the top") << CallGuiMode::Window << true;
        QTest::newRow("call screen") << CallGuiMode::Screen << false;
    }

    // The More menu opens where all of it can be seen, also from a floating window at the top of
    // the screen, and Escape closes it.
    void moreMenuStaysOnTheScreen()
    {
        QFETCH(CallGuiMode, mode);
        QFETCH(bool, multiparty);
        if (multiparty) {
            conference();
        } else {
            oneToOne(CallEntity::Incoming | CallEntity::Accepted | CallEntity::SharingOff);
        }
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(mode);
        cvd::gui::CallWidget* widget = nullptr;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (mode == CallGuiMode::Window) {
            CallWindow* window = ui->callWindow();
            QVERIFY(window != nullptr);
            // At the minimum width more of the panel's slots are in the menu, which makes it long
            // and hardest to fit.
            window->resize(window->minimumWidth(), window->height());
            widget = window->callWidget();
            // Dragged to the top: its title and the call's first row above the screen's edge.
            window->move(screen.center().x() - window->width() / 2, screen.top() - widget->y() - 20);
        } else {
            auto* main = qobject_cast<cvd::gui::MainWindow*>(ui->mainWindow());
            QVERIFY(main != nullptr && main->callScreen() != nullptr);
            // A small main window puts the menu of the call screen under the same pressure for
            // space.
            main->resize(700, 500);
            widget = main->callScreen()->callWidget();
        }
        // Item positions are compared in global coordinates, which can be relied on only once the
        // window is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
        B* controls = widget->controlPanel();
        QVERIFY(controls->isButtonShown(B::More));
        cvd::gui::MenuToolBox* menu = openMoreMenu(controls);
        QVERIFY(menu->isVisible());
        // The area where a menu item can be seen: the call widget cut down to the screen. A widget
        // whose top is 20 pixels above the screen's edge loses those 20 pixels here, and an item
        // reaching into them fails the check.
        const QRect seen = QRect(widget->mapToGlobal(QPoint()), widget->size()).intersected(screen);
        int items = 0;
        for (cvd::gui::MenuToolBoxItem* item : menu->items()) {
            // Asks whether the item is hidden inside the menu itself. Items hidden there take no
            // part in the check, since their positions mean nothing.
            if (!item->isVisibleTo(menu)) {
                continue;
            }
            ++items;
            const QRect at(item->mapToGlobal(QPoint()), item->size());
            // The whole item has to fit, not just a part of it; the item's text is printed on
            // failure to tell which one was cut off.
            QVERIFY2(seen.contains(at), qPrintable(item->text()));
        }
        // Without this, a menu with no visible items would pass the loop unchecked.
        QVERIFY(items > 0);

        // A key press goes to the widget with the focus, as it would from a keyboard; the menu
        // stands in when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : menu,
                        Qt::Key_Escape);
        advance(500);
        QVERIFY(!menu->isVisible());
        ui->setCallGuiMode(CallGuiMode::Hidden);
    }

    void moreMenuClosesOnceItLostTheFocus_data()
    {
        // Two modes with three ways to close give six rows, named like "call screen, More again".
        QTest::addColumn<CallGuiMode>("mode");
        QTest::addColumn<QString>("close");
        for (const CallGuiMode mode : {CallGuiMode::Screen, CallGuiMode::Window}) {
            const char* where = mode == CallGuiMode::Screen ? "call screen" : "floating window";
            // The test compares against these texts, and whatever is neither "Escape" nor "More
            // again" falls through to the click on the video.
            for (const char* close : {"Escape", "a click on the video", "More again"}) {
                QTest::addRow("%s, %s", where, close) << mode << QString::fromLatin1(close);
            }
        }
    }

    // A menu that lost the focus, on the call screen to a dialog that closed again (the calls
    // settings, the microphone notice), in the floating window to another of its controls, is
    // closed by Escape, by a click beside it and by More all the same.
    void moreMenuClosesOnceItLostTheFocus()
    {
        QFETCH(CallGuiMode, mode);
        QFETCH(QString, close);
        oneToOne(CallEntity::Incoming | CallEntity::Accepted | CallEntity::SharingOff);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(mode);
        auto* main = qobject_cast<cvd::gui::MainWindow*>(ui->mainWindow());
        QVERIFY(main != nullptr);
        cvd::gui::CallWidget* widget = nullptr;
        if (mode == CallGuiMode::Window) {
            QVERIFY(ui->callWindow() != nullptr);
            widget = ui->callWindow()->callWidget();
        } else {
            QVERIFY(main->callScreen() != nullptr);
            main->resize(700, 500);
            widget = main->callScreen()->callWidget();
        }
        QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
        B* controls = widget->controlPanel();
        QVERIFY(controls->isButtonShown(B::More));
        cvd::gui::MenuToolBox* menu = openMoreMenu(controls);
        QVERIFY(menu->isVisible());

        if (mode == CallGuiMode::Screen) {
            // Opening the dialog takes the focus away from the menu, and closing it again leaves
            // the menu open without it.
            ui->showCallsSettingsDialog({});
            auto* holder = main->findChild<cvd::gui::DialogHolder*>();
            QVERIFY(holder != nullptr);
            QTest::keyClick(holder, Qt::Key_Escape);
            advance(500);
            // advance() runs no event loop, so the closed dialog's deletion is carried out here;
            // otherwise the search below would still find it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(main->findChild<cvd::gui::DialogHolder*>() == nullptr);
        } else {
            // Moves the focus to another control of the same window, which leaves the menu open
            // but without the focus.
            controls->button(B::EndCall)->iconButton()->setFocus(Qt::TabFocusReason);
            // Escape in the main window is the main window's.
            QTest::keyClick(main, Qt::Key_Escape);
            advance(500);
        }
        // Both conditions are the starting point of the test: a menu already closed, or one that
        // still has the focus, would make the steps below prove nothing.
        QVERIFY(menu->isVisible());
        QVERIFY(!menu->hasFocus());

        if (close == "Escape") {
            // The focus widget of this window gets the key, whichever window is active; if the
            // window has none, the window itself gets it.
            QWidget* focused = widget->window()->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : widget->window(), Qt::Key_Escape);
        } else if (close == "More again") {
            // Held a while, as a hand does: the press alone leaves the menu to More's click.
            QWidget* more = controls->button(B::More)->iconButton();
            // Press and release are sent apart. If the press closed the menu, the click that ends
            // with the release would open it again, so the menu must still be visible in between.
            QTest::mousePress(more, Qt::LeftButton);
            advance(500);
            QVERIFY(menu->isVisible());
            QTest::mouseRelease(more, Qt::LeftButton);
        } else {
            QWidget* video = widget->videoSurface();
            // The centre of the video stands for a click beside the menu.
            QTest::mouseClick(video, Qt::LeftButton, {}, video->rect().center());
        }
        advance(500);
        QVERIFY(!menu->isVisible());
        ui->setCallGuiMode(CallGuiMode::Hidden);
    }

    void overflowReplacesTheWindow_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<CallGuiMode>("to");
        // The two slots differ in when the mode changes: full screen at the click, the screencast
        // only after a source has been chosen.
        QTest::newRow("full screen") << int(B::FullScreen) << CallGuiMode::FullScreen;
        QTest::newRow("screencast") << int(B::Screencast) << CallGuiMode::SharingStrip;
    }

    // A narrow floating window offers these slots in its More menu; the choice replaces the
    // window the menu belongs to, and the menu and the panel finish their click first.
    void overflowReplacesTheWindow()
    {
        QFETCH(int, slot);
        QFETCH(CallGuiMode, to);
        // Not sharing the screen yet.
        oneToOne(CallEntity::Incoming | CallEntity::Accepted | CallEntity::SharingOff);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(CallGuiMode::Window);
        QPointer<CallWindow> window = ui->callWindow();
        QVERIFY(window != nullptr);
        // At its smallest width the panel has no room for these buttons; the next check makes sure
        // that they really moved into the menu.
        window->resize(window->minimumWidth(), window->height());
        cvd::gui::CallControlPanel* controls = window->callWidget()->controlPanel();
        QVERIFY(controls->isButtonOverflowed(slot));
        cvd::gui::MenuToolBoxItem* item = nullptr;
        // Opens the menu once, before the loop starts, and then looks for the visible item whose
        // id is the slot.
        for (cvd::gui::MenuToolBoxItem* row : openMoreMenu(controls)->items()) {
            if (row->id() == slot && row->isVisible()) {
                item = row;
            }
        }
        QVERIFY(item != nullptr);
        // Pressed and held a while, as a hand does: the press inside leaves the menu open for the
        // release to choose.
        QTest::mousePress(item, Qt::LeftButton);
        // Half a second passes between press and release, enough for a fade to finish if the press
        // had begun to close the menu.
        advance(500);
        QVERIFY(controls->moreMenu()->isVisible());
        QVERIFY(item->isVisible());
        QTest::mouseRelease(item, Qt::LeftButton);
        // The mode has changed already while the old window still exists. Deleting it at once
        // would destroy the menu and the panel in the middle of their own mouse handling.
        if (slot == int(B::FullScreen)) {
            // The window's own menu made the switch: the window outlives the click it is still in.
            QCOMPARE(ui->callGuiMode(), to);
            QVERIFY(!window.isNull());
        }
        // Choosing the slot only opens the chooser over the main window; the call stays in the
        // floating window until a source is selected.
        if (slot == int(B::Screencast)) {
            // The screen is shared once the user chose it.
            QCOMPARE(ui->callGuiMode(), CallGuiMode::Window);
            auto* chooser = ui->mainWindow()->findChild<cvd::gui::ScreenSharingDialog*>();
            QVERIFY(chooser != nullptr);
            cvd::rtclib::DesktopCaptureSourceId screen;
            screen.sourceId = 0;
            // Takes the place of the user's choice in the dialog; the mode has to change before
            // this returns, as the next check does not wait.
            emit chooser->content()->sourceSelected(screen);
        }
        QCOMPARE(ui->callGuiMode(), to);
        QVERIFY(ui->callWindow() != nullptr);
        // Compared before the old window's deletion is awaited: the facade must already hand out
        // the new one.
        QVERIFY(ui->callWindow() != window);
        QCOMPARE(ui->callWindow()->mode(), to);
        QTRY_VERIFY(window.isNull());
    }

    // The floating window keeps one chooser of what to share, the one asked for last, and it goes
    // with the window: back on the call screen, nothing would answer its choice.
    void theChooserGoesWithItsWindow()
    {
        oneToOne(CallEntity::Incoming | CallEntity::Accepted | CallEntity::SharingOff);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(CallGuiMode::Window);
        QPointer<CallWindow> window = ui->callWindow();
        QVERIFY(window != nullptr);
        // Searches again on each call, so the lists below reflect the moment they are asked for.
        const auto choosers = [ui] {
            return ui->mainWindow()->findChildren<cvd::gui::ScreenSharingDialog*>();
        };
        cvd::gui::MenuToolBox* more = window->callWidget()->controlPanel()->moreMenu();
        // The menu's signal is sent without opening the menu, since only the answer to the choice
        // matters here.
        emit more->itemSelected(B::Screencast);
        QCOMPARE(choosers().size(), 1);
        QPointer<cvd::gui::ScreenSharingDialog> first = choosers().first();
        emit more->itemSelected(B::Screencast);
        // The first chooser may be deleted already or only closed and waiting for deletion; either
        // way it can no longer be used.
        QVERIFY(first.isNull() || first->holder()->isFinished());
        // The last in the list is the newest, because the first one may still be a child of the
        // main window at this point.
        QPointer<cvd::gui::ScreenSharingDialog> chooser = choosers().last();
        QVERIFY(chooser != first && chooser->holder() != nullptr && !chooser->holder()->isFinished());
        ui->setCallGuiMode(CallGuiMode::Screen);
        QTRY_VERIFY(window.isNull());
        // Accepts both outcomes again, deleted or finished, because the chooser lives under the
        // main window and may outlast the call window for a while.
        QVERIFY(chooser.isNull() || chooser->holder()->isFinished());
    }

    void aCallEndingWhileTheRecordsFolderIsChosen_data()
    {
        QTest::addColumn<CallGuiMode>("mode");
        QTest::newRow("floating window") << CallGuiMode::Window;
        QTest::newRow("call dialog") << CallGuiMode::Dialog;
    }

    // "Start record" asks for the folder without holding the program: the call that ends
    // meanwhile takes the window around the panel, the folder dialog goes with it and starts
    // nothing, and the main window stays.
    void aCallEndingWhileTheRecordsFolderIsChosen()
    {
        QFETCH(CallGuiMode, mode);
        oneToOne(CallEntity::Incoming | CallEntity::Accepted);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(mode);
        // What has to disappear with the call: the floating window here, or the holder around the
        // call dialog, which is filled in below for the dialog mode.
        QWidget* around = ui->callWindow();
        cvd::gui::CallWidget* widget = ui->callWindow() != nullptr ? ui->callWindow()->callWidget() : nullptr;
        if (mode == CallGuiMode::Dialog) {
            auto* dialog = qobject_cast<cvd::gui::CallDialog*>(ui->callDialog());
            QVERIFY(dialog != nullptr);
            around = dialog->holder();
            widget = dialog->callWidget();
        }
        QVERIFY(widget != nullptr);
        QPointer<QWidget> gone = around;
        B* panel = widget->controlPanel();
        // These windows keep the slot in More.
        QVERIFY(panel->isButtonOverflowed(B::Record));
        // Drops what the call's start has logged, so the list at the end holds only requests made
        // from here on.
        m_calls->requests.clear();
        // An existing folder, so that accepting the file dialog later would be a valid choice and
        // not be turned down for its path.
        QTemporaryDir folder;
        QPointer<QFileDialog> chooser;
        // Results are noted in these flags and checked after the queued function has run, because
        // a failing check inside it would return from that function only and not from the test.
        bool asked = false;
        bool left = false;
        bool ended = false;
        // Queued, so that a dialog with a loop of its own would meet them inside it.
        QMetaObject::invokeMethod(
            this,
            [&] {
                // Has to be looked up before the call ends, as the dialog is expected to vanish
                // with it.
                chooser = shownFolderDialog();
                asked = !chooser.isNull();
                m_calls->setCallState(cvd::CallStates::INACTIVE);
                // Gives the window at most 20 steps of 100 ms, two seconds on the test's clock, to
                // fade out and be deleted, and stops as soon as it is gone.
                for (int i = 0; i < 20 && !gone.isNull(); ++i) {
                    advance(100);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
                // What the window's end let go of in turn.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                left = chooser && chooser->isVisible();
                // If the dialog object still exists, it is accepted with a valid folder: even then
                // no recording may be requested for the ended call.
                if (chooser) {
                    chooser->setDirectory(folder.path());
                    // QFileDialog declares accept() protected while QDialog has it public; the
                    // cast makes the call possible, and being virtual it still runs the file
                    // dialog's own version.
                    static_cast<QDialog*>(chooser.data())->accept();
                }
                ended = true;
            },
            Qt::QueuedConnection);
        QTest::mouseClick(panel->button(B::More)->iconButton(), Qt::LeftButton);
        // Starts the recording by the menu's signal. It has to return without waiting for the
        // folder, and the queued function then runs in the wait below.
        emit panel->moreMenu()->itemSelected(B::Record);
        QTRY_VERIFY(ended);
        // Shows that the folder dialog was really open when the call ended; without it the
        // remaining checks would pass for nothing.
        QVERIFY(asked);
        QVERIFY(gone.isNull());
        QVERIFY(!left);
        QTRY_VERIFY(chooser.isNull());
        // An empty list means that neither the call's end nor the accepted folder sent a request
        // to the calls manager.
        QCOMPARE(m_calls->requests, QStringList());
        QVERIFY(ui->mainWindow()->isVisible());
    }

    void closingTheLastWindow_data()
    {
        // The rows differ in whether the main window is there when the call window is closed. If
        // it is, the call goes to the call screen; if it is not, the main window returns and the
        // call is in the floating window.
        QTest::addColumn<CallGuiMode>("from");
        QTest::addColumn<bool>("mainHidden");
        QTest::addColumn<CallGuiMode>("to");
        QTest::addColumn<bool>("escape");
        QTest::newRow("full screen, main window closed by it")
            << CallGuiMode::FullScreen << true << CallGuiMode::Window << false;
        QTest::newRow("full screen over the main window")
            << CallGuiMode::FullScreen << false << CallGuiMode::Screen << false;
        QTest::newRow("floating, main window hidden")
            << CallGuiMode::Window << true << CallGuiMode::Window << false;
        QTest::newRow("full screen, main window closed by it, Escape")
            << CallGuiMode::FullScreen << true << CallGuiMode::Window << true;
        QTest::newRow("full screen over the main window, Escape")
            << CallGuiMode::FullScreen << false << CallGuiMode::Screen << true;
    }

    // Closing the window a call shows in, by its close button or in full screen by Escape, never
    // strands the call: the main window comes back and the call shows on the call screen or in the
    // floating window.
    void closingTheLastWindow()
    {
        QFETCH(CallGuiMode, from);
        QFETCH(bool, mainHidden);
        QFETCH(CallGuiMode, to);
        QFETCH(bool, escape);
        oneToOne(CallEntity::Incoming | CallEntity::Accepted | CallEntity::SharingOff);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        // Every row begins in the floating window, because the full-screen rows have to get there
        // by its button, which hides the main window on the way.
        ui->setCallGuiMode(CallGuiMode::Window);
        if (from == CallGuiMode::FullScreen) {
            // As the user does: the full-screen slot, which also closes the main window.
            QTest::mouseClick(
                ui->callWindow()->callWidget()->controlPanel()->button(B::FullScreen)->iconButton(),
                Qt::LeftButton);
        }
        // Waits for the switch made by the click; in the floating row the mode is already right.
        QTRY_COMPARE(ui->callGuiMode(), from);
        // After the full-screen button the main window is hidden already, so this line matters for
        // the floating row. The other branch brings the main window back under the full-screen
        // window.
        if (mainHidden) {
            ui->closeMainWindow();
        } else {
            ui->activateMainWindow();
        }
        // Makes sure that the row's starting point was reached before anything is closed.
        QCOMPARE(ui->isMainWindowHidden(), mainHidden);
        QPointer<CallWindow> window = ui->callWindow();
        QVERIFY(window != nullptr);
        QCOMPARE(window->mode(), from);
        cvd::gui::IconButton* close = window->header()->closeButton();
        QVERIFY(close->isVisible());
        if (escape) {
            // Escape goes to the focused widget inside the call window, or to the window itself
            // when nothing in it has the focus.
            QWidget* focused = window->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : window.data(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(close, Qt::LeftButton);
        }

        QCOMPARE(ui->callGuiMode(), to);
        QVERIFY(!ui->isMainWindowHidden());
        // Closing the window must not hang up: the call is still active afterwards.
        QCOMPARE(m_calls->currentCall().state(), cvd::CallStates::ACTIVE);
        const cvd::gui::CallWidget* shown = nullptr;
        if (to == CallGuiMode::Screen) {
            CallScreen* screen = qobject_cast<cvd::gui::MainWindow*>(ui->mainWindow())->callScreen();
            QVERIFY(screen != nullptr);
            shown = screen->callWidget();
        } else {
            QVERIFY(ui->callWindow() != nullptr);
            QCOMPARE(ui->callWindow()->mode(), to);
            QVERIFY(ui->callWindow()->isVisible());
            shown = ui->callWindow()->callWidget();
        }
        // Being visible is not enough; the widget has to be connected to the running call as well.
        QVERIFY(shown->isInitialized());
        advance(1000);
        QVERIFY(shown->isVisible());
        // In the floating row the call stays in the same mode, so the window's deletion is awaited
        // only where the mode has changed.
        if (from != to) {
            QTRY_VERIFY(window.isNull());
        }
    }

    void participantIntoTheCentralVideo_data()
    {
        // The columns give whether a central tile is chosen first, the user pressed in the list,
        // the central subscription afterwards (0 for none), the user that subscription then shows,
        // and the requests expected from the press.
        QTest::addColumn<bool>("central");
        QTest::addColumn<qint32>("pressed");
        QTest::addColumn<qint32>("shown");
        QTest::addColumn<qint32>("showing");
        QTest::addColumn<QStringList>("requests");
        // Subscriptions 1 to 3 show users 10 to 12; the second is central.
        QTest::newRow("shown on another tile") << true << 12 << 3 << 12 << QStringList();
        // User 13 has video but no tile, so the central subscription 2 is asked to switch to 13.
        // User 12 in the row before already has tile 3, which only moves to the centre without a
        // request.
        QTest::newRow("on no tile") << true << 13 << 2 << 13 << QStringList{"switch 2 13"};
        // User 14 has no video to show, so subscription 2 stays in the centre with user 11.
        QTest::newRow("without video") << true << 14 << 2 << 11 << QStringList();
        QTest::newRow("the one in the centre") << true << 11 << 2 << 11 << QStringList();
        QTest::newRow("no central video") << false << 13 << 0 << 0 << QStringList();
    }

    // A participant pressed in the list whose menu offers nothing (the user may not moderate)
    // takes the call screen's central tile, when one is shown and the participant shows video.
    void participantIntoTheCentralVideo()
    {
        QFETCH(bool, central);
        QFETCH(qint32, pressed);
        QFETCH(qint32, shown);
        QFETCH(qint32, showing);
        QFETCH(QStringList, requests);
        conference();
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(CallGuiMode::Screen);
        CallScreen* screen = qobject_cast<cvd::gui::MainWindow*>(ui->mainWindow())->callScreen();
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->mode(), int(CallScreen::Call));
        advance(1000);
        QList<std::shared_ptr<FrameSource>> sources;
        for (qint32 id = 1; id <= 3; ++id) {
            // Maps subscription 1 to user 10, 2 to 11 and 3 to 12, which leaves user 13 publishing
            // video without a subscription.
            m_calls->record().setSubscriptionParticipant(id, CallParticipantId::forUser(9 + id));
            sources.append(FrameSource::make());
            emit m_calls->subscriptionRendererChanged(id, sources.last(), cvd::rtclib::RemoteVideoRenderer);
            // A first frame follows the announcement of the renderer, so the tile has a picture of
            // known size.
            sources.last()->push(QSize(640, 480));
        }
        cvd::gui::CallVideoSurface* surface = screen->callWidget()->videoSurface();
        if (central) {
            // Clicking a tile puts it in the centre. In the row without a central video this is
            // left out and the id stays 0.
            QTest::mouseClick(surface->tileOf(2), Qt::LeftButton);
            advance(1000);
        }
        QCOMPARE(screen->centralVideoSubscriptionId(), central ? 2 : 0);
        cvd::gui::CallParticipantsList* list = nullptr;
        // The main window can hold more than one participants list; the one on show is the one a
        // user could press.
        for (cvd::gui::CallParticipantsList* shownList :
             screen->findChildren<cvd::gui::CallParticipantsList*>()) {
            if (shownList->isVisible()) {
                list = shownList;
            }
        }
        QVERIFY(list != nullptr);
        const QAbstractItemModel* rows = list->listView()->model();
        QModelIndex row;
        for (int i = 0; i < rows->rowCount(); ++i) {
            // The model hands out the participant as an untyped pointer, which is null for rows
            // that stand for no participant; such rows are passed over.
            auto* p = static_cast<P*>(
                rows->index(i, 0).data(cvd::ModelConferenceParticipants::ParticipantRole).value<void*>());
            if (p != nullptr && p->id() == CallParticipantId::forUser(pressed)) {
                row = rows->index(i, 0);
            }
        }
        QVERIFY(row.isValid());
        // Forgets the requests caused by choosing the central tile, so only those of the press
        // below are compared.
        m_calls->requests.clear();
        // visualRect() is in coordinates of the viewport, so the mouse events are sent to the
        // viewport and not to the list view.
        const QPoint at = list->listView()->visualRect(row).center();
        QTest::mousePress(list->listView()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->listView()->viewport(), Qt::LeftButton, {}, at);
        advance(1000);
        // Either no menu was made or it is not shown; the press then has its effect on the central
        // video instead.
        QVERIFY(list->participantMenu() == nullptr || !list->participantMenu()->isVisible());
        QCOMPARE(screen->centralVideoSubscriptionId(), shown);
        // Only the switch requests count, as the running call may send others.
        QCOMPARE(m_calls->requests.filter(QStringLiteral("switch")), requests);
        if (shown != 0) {
            QCOMPARE(surface->tileOf(shown)->participantId(), CallParticipantId::forUser(showing));
        }
        // The call ends before its conference leaves the model, so the interface does not show a
        // conference that has been removed; conference() adds it anew for the next row.
        m_calls->setCallState(cvd::CallStates::INACTIVE);
        m_rig.active()->model()->removeConferenceCall(Ward);
    }

    // The dialog mode shows the call dialog over the main window; another mode closes it.
    void callDialog()
    {
        // No flags at all: neither incoming nor accepted.
        oneToOne(0);
        m_calls->setCallState(cvd::CallStates::CONNECTING);
        UiFacade* ui = UiFacade::instance();
        ui->setCallGuiMode(CallGuiMode::Dialog);
        auto* dialog = qobject_cast<cvd::gui::CallDialog*>(ui->callDialog());
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->holder() != nullptr);
        QVERIFY(dialog->callWidget()->isInitialized());
        QCOMPARE(dialog->dialogId(), QStringLiteral("dlg_call"));
        // Sized around the call widget: twice the control panel's width with margins, the video
        // at 4:3 without a local camera, then at the camera's aspect ratio.
        cvd::gui::CallWidget* widget = dialog->callWidget();
        const int b = widget->minimumPanelWidth();
        // The panel reports a usable minimum width; the sizes below are computed from it and would
        // agree with a meaningless value too.
        QVERIFY(b >= 300);
        QCOMPARE(widget->pos(), QPoint(0, 0));
        // With b at 300 the width is 2 * 300 + 32 = 632, and the video takes int(600 / 1.333) =
        // 450 of the height, to which the panel's height and 64 are added.
        QCOMPARE(widget->size(), QSize(2 * b + 32, widget->controlPanelHeight() + int(2 * b / 1.333) + 64));
        QCOMPARE(dialog->contentWidth(), widget->width());
        QCOMPARE(dialog->contentHeight(), widget->height());
        // The camera is announced first and its frame comes after, since the aspect ratio is known
        // only from a frame.
        auto camera = FrameSource::make(cvd::rtclib::LocalCameraRenderer);
        emit m_calls->rendererChanged(camera, cvd::rtclib::LocalCameraRenderer);
        camera->push(QSize(1280, 720));
        QTRY_VERIFY(widget->hasLocalVideo());
        // At 1280 by 720 and b at 300 the width stays 632 while the video's share drops to int(600
        // / 1.777...) = 337, so the dialog becomes 113 pixels lower than without the camera.
        QTRY_COMPARE(widget->size(),
                     QSize(2 * b + 32, widget->controlPanelHeight() + int(2 * b / (1280.0 / 720.0)) + 64));
        QCOMPARE(widget->pos(), QPoint(0, 0));
        // Escape and the cancel path leave a call's dialog open.
        QTest::keyClick(dialog->holder(), Qt::Key_Escape);
        // The same dialog object must still be there; only a change of the mode, as in the next
        // step, takes it away.
        QCOMPARE(ui->callDialog(), dialog);
        ui->setCallGuiMode(CallGuiMode::Window);
        QCOMPARE(ui->callDialog(), nullptr);
    }
};

// Supplies main() with a QApplication and runs the private slots. The class with Q_OBJECT is
// defined in a source file and not in a header, so moc's output has to be included after it;
// without that its meta-object would be missing at link time.
QTEST_MAIN(TestCallWindow)
#include "tst_callwindow.moc"
