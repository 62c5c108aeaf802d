// The calls settings on the calls library's test sources: what the dialog shows of the stored
// configuration, what it stores on its immediate saves and when it closes, the microphone level,
// the reduced dialog of an active call, and the openers (the call's control panel, Settings).
#include "calls/calldeviceservice.h"
#include "calls/callsmodule.h"
#include "calls/localcamera.h"
#include "calls/rtclib/idevicemanager.h"
#include "calls/rtclib/rtclib.h"
#include "core/callsconfig.h"
#include "core/globalconfig.h"
#include "core/turnconfig.h"
#include "gui/calls/dialogs/callssettingscontent.h"
#include "gui/calls/dialogs/callssettingsdialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/popups/combobox.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scrollarea.h"
#include "models/modelphonedevices.h"
#include "tests/calls/testdevices.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/logcapture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace cvd;
using config::CallsConfig;
using gui::CallsSettingsDialog;
using gui::UiFacade;

namespace {

// Upper limit for waits on sound and camera frames. The retry macros return as soon as their
// condition holds, so the full 30 seconds pass only in a failing run.
constexpr int MediaWaitMs = 30000;
// One device per line: its kind, then the id the configuration stores, with the name shown to the
// user at the end. The order matters, because tests choose by row: row 1 is mic-high, right or
// cam-blue, and row 0 of the speakers, left, is the expected fallback. A device added in front of
// these changes what the tests select.
constexpr char Devices[] = "camera cam-red red Red camera\ncamera cam-blue blue Blue camera\n"
                           "microphone mic-low 440 Low tone\nmicrophone mic-high 880 High tone\n"
                           "speaker left Left speaker\nspeaker right Right speaker\n";

// Usable only between initTestCase, which creates the main window, and cleanupTestCase, which
// destroys it.
gui::MainWindow* window()
{
    return qobject_cast<gui::MainWindow*>(UiFacade::instance()->mainWindow());
}

// The dialog on top, or null when none is open. While a message box stands over the settings this
// returns the message box, so callers cast the result to learn which of the two is showing.
gui::Dialog* shownDialog()
{
    gui::DialogHolder* holder = window()->overlayLayer()->openHolder();
    return holder != nullptr ? holder->dialog() : nullptr;
}

// The stored form of the selection, the device id and not the visible name, so it can be compared
// directly with the configuration. An empty string means that no row is selected.
QString selectedId(const gui::ListView* view)
{
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data(ModelPhoneDevices::DeviceIdRole).toString();
}

// Replaces the selection through the selection model instead of by a mouse click, so the row need
// not be scrolled into view. The dialog reacts to the selection change itself, which is what
// triggers its immediate save.
void selectRow(gui::ListView* view, int row)
{
    view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

// The first showing interface of the role under the node, depth first.
QAccessibleInterface* findShowing(QAccessibleInterface* node, QAccessible::Role role, int depth = 0)
{
    // An invisible node ends the search for its whole subtree, so a match inside a hidden part is
    // not returned. The depth limit keeps the recursion finite should the tree be very deep or
    // lead back into itself.
    if (node == nullptr || depth > 30 || node->state().invisible) {
        return nullptr;
    }
    if (node->role() == role) {
        return node;
    }
    // Each child's subtree is searched to its end before the next sibling, so with two matches the
    // one under the earlier child wins, even if it lies deeper.
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = findShowing(node->child(i), role, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

// Sends press and release. Tests pass the dialog's holder as the target, since that is where Enter
// and Escape are handled for the dialog.
void press(QWidget* target, Qt::Key key)
{
    QTest::keyClick(target, key);
}

} // namespace

// The window and the calls module are shared by all tests, while the calls manager and the stored
// configuration are renewed for each test and each data row. A test therefore starts from default
// settings, stores its own before opening the dialog, and reads the global configuration back to
// see what was saved.
class TestCallsSettingsDialog : public QObject
{
    Q_OBJECT

private:
    // Given to useTestDevices in initTestCase. The folder is deleted together with the test
    // object, so it exists for as long as any test runs.
    QTemporaryDir m_folder;
    // The devices the program installs with the calls module.
    cvd::calls::CallDeviceService m_devices;
    // Made in init and released in cleanup once no dialog is showing. Tests use it to put a call
    // in place or to change that call's state.
    std::unique_ptr<SurfaceCallsManager> m_calls;

    // The dialog the program's opener shows, with its holder to press keys on.
    CallsSettingsDialog* open()
    {
        // The result is read back right after the opener returns, without waiting. It is null if
        // something other than the calls settings is on top, which is why callers check it before
        // use.
        UiFacade::instance()->showCallsSettingsDialog({});
        return qobject_cast<CallsSettingsDialog*>(shownDialog());
    }

    // Waits, with the events running, until the dialog is destroyed or is no longer the one on
    // top. The object may still exist when this returns true; a test that depends on its
    // destruction has to wait for the pointer to become null as well.
    bool closed(const QPointer<CallsSettingsDialog>& dialog)
    {
        return QTest::qWaitFor([&] { return dialog.isNull() || shownDialog() != dialog; });
    }

private slots:
    // A failed check here makes Qt Test skip all test functions, so none of them has to check
    // again that the module or the window exists.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The test devices are put in place before the calls module starts and before a dialog can
        // list them.
        QVERIFY(!useTestDevices(m_folder, Devices).isEmpty());
        QVERIFY(calls::initCallsModule(QStringList()));
        widgetfixture::loadStyle();
        QVERIFY(UiFacade::instance()->createMainWindow());
        window()->resize(1000, 800);
        UiFacade::instance()->showMainWindow();
    }

    // The windows go first, so no dialog is left holding a camera or a renderer when the calls
    // library is shut down.
    void cleanupTestCase()
    {
        UiFacade::instance()->destroyWindows();
        rtclib::Cleanup();
    }

    // Runs before each test function and again before each data row. Writing the defaults here
    // also discards whatever the previous test's dialog stored while it was being closed.
    void init()
    {
        m_calls = std::make_unique<SurfaceCallsManager>();
        config::setCallsConfig(CallsConfig());
        config::setCustomTurnServer(config::TurnConfig());
    }

    // Runs after a failed test too, so a dialog left open by an early return does not reach the
    // next one. Closing needs the event loop, hence the wait, and the calls manager is released
    // only after it because an open dialog may depend on the call.
    void cleanup()
    {
        window()->overlayLayer()->closeAll();
        QTRY_VERIFY(shownDialog() == nullptr);
        m_calls.reset();
    }

    // Outside a call every device list shows the stored device, a device that is gone falls
    // back to the first row, and closing untouched stores only that fallback; the microphone is
    // monitored while the dialog is open.
    void openedOutsideACall()
    {
        // Three cases in one configuration: the microphone and camera ids exist in the device
        // list, while "unplugged" does not. The speakers list therefore shows its first row, left,
        // and closing the dialog writes left in place of "unplugged".
        CallsConfig stored;
        stored.setAudioInputDevice(QStringLiteral("mic-high"));
        stored.setAudioPlaybackDevice(QStringLiteral("unplugged"));
        stored.setVideoCaptureDevice(QStringLiteral("cam-blue"));
        stored.setMicProblemNotifySeconds(10);
        // One switch is stored by name, so that the comparison of features after closing also
        // shows that the dialog writes such entries back unchanged.
        stored.setFeature(QStringLiteral("echoCancellation"), false);
        config::setCallsConfig(stored);

        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->title(), QStringLiteral("Calls Settings"));
        gui::CallsSettingsContent* content = dialog->content();
        QVERIFY(!content->isCallActiveAtOpen());
        QCOMPARE(selectedId(content->microphoneList()), QStringLiteral("mic-high"));
        QCOMPARE(selectedId(content->speakersList()), QStringLiteral("left"));
        QCOMPARE(selectedId(content->cameraList()), QStringLiteral("cam-blue"));
        QCOMPARE(content->cameraList()->model()->rowCount(), 2);
        QVERIFY(!content->resolutionLabel()->isHidden());
        QVERIFY(content->resolutionButton(0)->isChecked());
        QVERIFY(!content->playSoundButton()->isHidden());
        QCOMPARE(content->intervalBox()->text(), QStringLiteral("10 sec."));
        // The camera runs as soon as the dialog is open, without a choice being made in the list.
        QVERIFY(content->localCamera()->isStarted());

        // The high tone has half the full volume.
        QTRY_VERIFY_WITH_TIMEOUT(content->levelBar()->value() > 0.3f, MediaWaitMs);

        // Escape is not a cancel: closing this way stores the settings too, as the fallback
        // speaker checked below shows.
        press(dialog->holder(), Qt::Key_Escape);
        QVERIFY(closed(dialog));
        const CallsConfig& saved = config::callsConfig();
        QCOMPARE(saved.audioInputDevice(), QStringLiteral("mic-high"));
        QCOMPARE(saved.audioPlaybackDevice(), QStringLiteral("left"));
        QCOMPARE(saved.videoCaptureDevice(), QStringLiteral("cam-blue"));
        QCOMPARE(saved.micProblemNotifySeconds(), 10);
        QCOMPARE(saved.features(), stored.features());
        QCOMPARE(saved.iceCandidateTypes(), stored.iceCandidateTypes());
        QVERIFY(saved.udpEnabled() && saved.tcpEnabled());
        // The dialog leaves the screen before its object is deleted. The input level is read only
        // after the deletion, because it is compared once, without a retry, and monitoring has to
        // have ended by then.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(rtclib::GetDeviceManager()->inputAudioLevel(), 0.f);
    }

    // A device chosen is stored and applied at once, before the dialog closes.
    void aChosenDeviceIsStoredAtOnce()
    {
        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        gui::CallsSettingsContent* content = dialog->content();
        // The configuration is read straight after each selection, with no key pressed and no
        // event loop run in between, so a save that is delayed or left to closing fails here.
        selectRow(content->speakersList(), 1);
        QCOMPARE(config::callsConfig().audioPlaybackDevice(), QStringLiteral("right"));
        selectRow(content->microphoneList(), 1);
        QCOMPARE(config::callsConfig().audioInputDevice(), QStringLiteral("mic-high"));
        selectRow(content->cameraList(), 1);
        QCOMPARE(config::callsConfig().videoCaptureDevice(), QStringLiteral("cam-blue"));
        QVERIFY(content->localCamera()->isStarted());
        // Choosing a camera starts it at once, but its renderer appears only later, so this is
        // waited for while the started state is not.
        QTRY_VERIFY_WITH_TIMEOUT(content->localCamera()->renderer() != nullptr, MediaWaitMs);
        // The button's index is also the value stored: button 2 gives resolution 2.
        content->resolutionButton(2)->click();
        QCOMPARE(int(config::callsConfig().cameraResolution()), 2);
    }

    // The microphone check's interval as stored, shown and stored again.
    void noticeInterval_data()
    {
        // "stored" is the number of seconds in the configuration, "toggle" one click on the
        // checkbox, "shown" the box's text after that click and "saved" the number stored on
        // closing.
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("15 as stored") << 15 << false << "15 sec." << 15;
        // A stored value that the list does not offer is still shown and saved as it is, not moved
        // to the nearest row.
        QTest::newRow("7, no row of its own") << 7 << false << "7 sec." << 7;
        QTest::newRow("30, the longest") << 30 << false << "30 sec." << 30;
        // Unchecking leaves the box's text alone: it still reads 15 sec. while 0 is stored,
        // because 0 is how the configuration says that the notice is off.
        QTest::newRow("unchecked saves 0") << 15 << true << "15 sec." << 0;
        // With 0 stored there is no interval to show, so the box offers 15 sec. One click checks
        // the notice, and closing then stores that 15.
        QTest::newRow("checked again saves the box") << 0 << true << "15 sec." << 15;
    }

    void noticeInterval()
    {
        QFETCH(int, stored);
        QFETCH(bool, toggle);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        CallsConfig c;
        c.setMicProblemNotifySeconds(stored);
        config::setCallsConfig(c);
        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        gui::CallsSettingsContent* content = dialog->content();
        // Checkbox and box both follow from the one stored number: any value above 0 means checked
        // and active, 0 means unchecked and inactive. This is read before the click, which changes
        // it.
        QCOMPARE(content->noticeCheckbox()->isChecked(), stored > 0);
        QCOMPARE(content->intervalBox()->isActive(), stored > 0);
        if (toggle) {
            content->noticeCheckbox()->click();
        }
        QCOMPARE(content->intervalBox()->text(), shown);
        // The sound option is there only while the notice is checked. isHidden reads the widget's
        // own flag, so the answer does not depend on whether the row is scrolled into view.
        QCOMPARE(!content->noticeSoundCheckbox()->isHidden(), content->noticeCheckbox()->isChecked());
        press(dialog->holder(), Qt::Key_Return);
        QVERIFY(closed(dialog));
        QCOMPARE(config::callsConfig().micProblemNotifySeconds(), saved);
    }

    // Switches that leave a call no transport or no candidate type: Enter says so and keeps the
    // dialog open; neither Escape nor an immediate save stores them.
    void unusableSwitchesAreNeverStored_data()
    {
        // True switches off both transports, false clears the candidate types; each row breaks one
        // rule only, so the message shown belongs to that rule.
        QTest::addColumn<bool>("transports");
        QTest::addColumn<QString>("message");
        QTest::newRow("no transport")
            << true << "Please select transport protocol (both TCP and UDP disabled)";
        QTest::newRow("no candidate type")
            << false << "Please select one of ICE candidates filter items (all types of candidates disabled)";
    }

    void unusableSwitchesAreNeverStored()
    {
        QFETCH(bool, transports);
        QFETCH(QString, message);
        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        gui::CallsSettingsContent* content = dialog->content();
        // A click toggles. Both transports are on in the default configuration that init stored,
        // so one click on each leaves none.
        if (transports) {
            content->udpCheckbox()->click();
            content->tcpCheckbox()->click();
        } else {
            content->iceList()->selectionModel()->clearSelection();
        }
        press(dialog->holder(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<gui::MessageBox*>(shownDialog()) != nullptr);
        QCOMPARE(qobject_cast<gui::MessageBox*>(shownDialog())->text(), message);
        QVERIFY(!dialog.isNull());
        // The message box has to be gone and the settings on top again before the test goes on, or
        // the later Escape could meet the wrong dialog.
        shownDialog()->finish();
        QTRY_COMPARE(shownDialog(), dialog.data());

        // The unusable switches are still set in the open dialog at this point. Choosing a speaker
        // saves at once, and that save has to take the device and leave the switches out.
        selectRow(content->speakersList(), 1);
        QCOMPARE(config::callsConfig().audioPlaybackDevice(), QStringLiteral("right"));
        press(dialog->holder(), Qt::Key_Escape);
        QVERIFY(closed(dialog));
        const CallsConfig& saved = config::callsConfig();
        QVERIFY(saved.udpEnabled() && saved.tcpEnabled());
        // The expected value is taken from a newly built configuration, so the test follows the
        // defaults if they change.
        QCOMPARE(saved.iceCandidateTypes(), CallsConfig().iceCandidateTypes());
    }

    // A custom relay server is shown only when its address is one; saving stores the inputs.
    void customTurnServer_data()
    {
        // "url" is what the configuration holds before the dialog opens, "shown" what it holds
        // after closing; an empty "shown" means that the address was refused.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("valid") << "turn:relay.example.org:3478"
                               << "turn:relay.example.org:3478";
        QTest::newRow("not an address: emptied") << "relay"
                                                 << "";
    }

    void customTurnServer()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        config::setCustomTurnServer(
            config::TurnConfig(url, QStringLiteral("user"), QStringLiteral("secret")));
        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        // Nothing is edited, so what gets stored is what the dialog put into its inputs on
        // opening. For "relay" those are empty, and closing clears the server from the
        // configuration.
        press(dialog->holder(), Qt::Key_Escape);
        QVERIFY(closed(dialog));
        QCOMPARE(config::customTurnServer().url(), shown);
        // The credential goes with the address: when the address is refused, "secret" is not kept
        // either.
        QCOMPARE(config::customTurnServer().credential(),
                 shown.isEmpty() ? QString() : QStringLiteral("secret"));
    }

    // During an active call the dialog has the audio part only and stores only that; the call's
    // end closes it without saving.
    void openedDuringACall()
    {
        // These values belong to the parts that are left out during a call. If closing wrote more
        // than the audio part, they would be lost, which the checks after Enter would show.
        CallsConfig stored;
        stored.setVideoCaptureDevice(QStringLiteral("cam-blue"));
        stored.setUdpEnabled(false);
        stored.setH264Enabled(true);
        config::setCallsConfig(stored);
        config::setCustomTurnServer(config::TurnConfig(QStringLiteral("turn:relay.example.org"), {}, {}));
        // The call has to be active before the dialog opens, because the dialog decides at that
        // moment which parts to build.
        m_calls->setCall(7, base::PeerId(base::PeerId::User, 5), 1, CallStates::ACTIVE);

        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        gui::CallsSettingsContent* content = dialog->content();
        QVERIFY(content->isCallActiveAtOpen());
        // The parts left out are not built at all: their accessors return null instead of a hidden
        // widget, so code that uses them has to allow for that.
        QVERIFY(content->cameraList() == nullptr);
        QVERIFY(content->playSoundButton() == nullptr);
        QVERIFY(content->preview() == nullptr);
        selectRow(content->microphoneList(), 1);
        // The notice is on by default, so this click turns it off and Enter stores 0.
        content->noticeCheckbox()->click();
        press(dialog->holder(), Qt::Key_Return);
        QVERIFY(closed(dialog));
        const CallsConfig& saved = config::callsConfig();
        QCOMPARE(saved.audioInputDevice(), QStringLiteral("mic-high"));
        QCOMPARE(saved.micProblemNotifySeconds(), 0);
        QCOMPARE(saved.videoCaptureDevice(), QStringLiteral("cam-blue"));
        QVERIFY(!saved.udpEnabled());
        QVERIFY(saved.h264Enabled());
        QCOMPARE(config::customTurnServer().url(), QStringLiteral("turn:relay.example.org"));

        // The second opening starts from the stored 0, so the notice is unchecked and the click
        // checks it. If the call's end saved the dialog, the interval would become a number above
        // 0; the 0 found at the end shows that the change was dropped.
        dialog = open();
        QVERIFY(dialog != nullptr);
        dialog->content()->noticeCheckbox()->click();
        m_calls->setCallState(CallStates::DISCONNECTING);
        QVERIFY(closed(dialog));
        QCOMPARE(config::callsConfig().micProblemNotifySeconds(), 0);
    }

    void everyRowCanBeReached_data()
    {
        // The two cases build different contents, the full dialog and the audio part alone, so
        // each is checked for rows that cannot be reached.
        QTest::addColumn<bool>("inCall");
        QTest::newRow("outside a call") << false;
        QTest::newRow("during a call") << true;
    }

    // In the main window's default size every row of the dialog has a box, and the dialog's
    // content scrolls to each one within the window.
    void everyRowCanBeReached()
    {
        QFETCH(bool, inCall);
        AnimationClock clock;
        window()->resize(1000, 700);
        // A failing check returns from the function at once. The guard gives the shared window
        // back its height of 800 on every way out, so later tests do not inherit 700.
        const auto restore = qScopeGuard([] { window()->resize(1000, 800); });
        if (inCall) {
            m_calls->setCall(7, base::PeerId(base::PeerId::User, 5), 1, CallStates::ACTIVE);
        }
        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        gui::CallsSettingsContent* content = dialog->content();
        if (!inCall) {
            QVERIFY(content->playSoundButton()->isVisibleTo(content));
        }
        gui::ScrollArea* area = dialog->contentArea();
        QVERIFY(area != nullptr && area->widget() == content);
        // The viewport's place is mapped to window coordinates to compare it with the window's own
        // rectangle. If the viewport itself reached past the window's edge, scrolling a row into
        // it would not prove that the user can see the row.
        const QRect shownArea(area->viewport()->mapTo(window(), QPoint()), area->viewport()->size());
        QVERIFY(window()->rect().contains(shownArea));
        clock.tick(1);
        clock.tick(1000);
        widgetfixture::saveScreenshot(window()->grab().toImage(),
                                      QStringLiteral("calls-settings-%1").arg(inCall ? "call" : "idle"));
        int rows = 0;
        // Only direct children count as rows; widgets nested inside a row are covered by that
        // row's box.
        for (QWidget* row : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Visibility is asked relative to the content, so a row that is merely scrolled out of
            // view still counts, while one the dialog has hidden on purpose is skipped.
            if (!row->isVisibleTo(content)) {
                continue;
            }
            ++rows;
            // Used only in the failure message, to tell which row is wrong; rows without an
            // accessible name are given by their class.
            const QString name = row->accessibleName().isEmpty()
                                     ? QString::fromLatin1(row->metaObject()->className())
                                     : row->accessibleName();
            QVERIFY2(!row->geometry().isEmpty(), qPrintable(name));
            // Both rectangles are in the content's coordinates. A row that sticks out of the
            // content could not be scrolled to in full.
            QVERIFY2(content->rect().contains(row->geometry()), qPrintable(name));
            area->ensureWidgetVisible(row, 0, 0);
            const QRect shown(row->mapTo(area->viewport(), QPoint()), row->size());
            // Touching the viewport is enough, since a row taller than the viewport can never lie
            // wholly inside it.
            QVERIFY2(area->viewport()->rect().intersects(shown), qPrintable(name));
        }
        // Without this the test would pass on a dialog with no visible rows, as the loop would
        // check nothing.
        QVERIFY(rows > 0);
        area->ensureWidgetVisible(content->speakersList(), 0, 0);
        widgetfixture::saveScreenshot(
            window()->grab().toImage(),
            QStringLiteral("calls-settings-%1-speakers").arg(inCall ? "call" : "idle"));
    }

    // A reader finds the content's scroll bar in the dialog, reads where it stands and moves it.
    void theScrollBarIsOnTheBus()
    {
        AnimationClock clock;
        window()->resize(1000, 700);
        const auto restore = qScopeGuard([] { window()->resize(1000, 800); });
        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        clock.tick(1);
        clock.tick(1000);
        QScrollBar* scrolled = dialog->contentArea()->verticalScrollBar();
        // The content must be longer than the viewport, which is why the window was made lower;
        // with a maximum of 0 there would be nothing to move below.
        QVERIFY(scrolled->maximum() > 0);
        // The search starts at the window, as a screen reader's would, and not at the known scroll
        // area. The parent check further down then proves that the bar found is the content's and
        // not one inside a list.
        QAccessibleInterface* bar =
            findShowing(QAccessible::queryAccessibleInterface(window()), QAccessible::ScrollBar);
        QVERIFY(bar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Vertical scroll bar"));
        QCOMPARE(bar->parent()->object(), dialog->contentArea());
        QVERIFY(bar->rect().intersects(QAccessible::queryAccessibleInterface(dialog->contentArea())->rect()));
        QAccessibleValueInterface* value = bar->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), scrolled->maximum());
        QCOMPARE(value->currentValue().toInt(), scrolled->value());
        // Writes through the accessibility interface and reads the real scroll bar, so the two
        // have to be connected and not just start with equal values.
        value->setCurrentValue(scrolled->maximum());
        QCOMPARE(scrolled->value(), scrolled->maximum());
        QCOMPARE(value->currentValue().toInt(), scrolled->maximum());
    }

    // "Play Sound" plays the ring tone on the speaker chosen.
    void playSoundUsesTheChosenSpeaker()
    {
        // The test hears nothing; it relies on the library's log lines, which need extended logs.
        // Storing the setting is not enough: updateConfig passes it to the calls module that is
        // already running.
        CallsConfig logged;
        logged.setExtendedLogsEnabled(true);
        config::setCallsConfig(logged);
        calls::updateConfig();
        QPointer<CallsSettingsDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        selectRow(dialog->content()->speakersList(), 1);
        // Capturing starts after the speaker is chosen, so the lines found come from playing the
        // sound and not from the selection.
        LogCapture log(1);
        dialog->content()->playSoundButton()->click();
        QTRY_VERIFY2_WITH_TIMEOUT(log.lines().join('\n').contains(QStringLiteral("rtclib: sound played")),
                                  qPrintable(log.lines().join(QString())), MediaWaitMs);
        // The log gives the device by its name, "Right speaker", while the configuration stores
        // its id, right.
        QVERIFY(log.lines().join('\n').contains(QStringLiteral("rtclib: device Right speaker")));
        // Logging is a setting of the whole library, and init resets only the stored
        // configuration, so it is switched off here for the tests that follow.
        rtclib::EnableLog(false);
    }
};

// Provides main with a QApplication, which the widgets need. The generated moc source is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCallsSettingsDialog)
#include "tst_callssettingsdialog.moc"
