// The question about a device plugged in during a call: its title by kind and count, the device
// "Ok" stores and applies, and the call's end closing it with nothing stored.
#include "calls/calldeviceservice.h"
#include "calls/callsmodule.h"
#include "calls/rtclib/rtclib.h"
#include "core/callsconfig.h"
#include "core/globalconfig.h"
#include "gui/calls/dialogs/phonedevicesdialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/listview.h"
#include "tests/calls/testdevices.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace cvd;
using calls::PhoneDevice;
using config::CallsConfig;
using gui::PhoneDevicesDialog;
using gui::UiFacade;

namespace {

// Two devices for each of the three kinds, one per line. The ids offered in the tests come from
// here, such as "mic-high" and "right".
constexpr char Devices[] = "camera cam-red red Red camera\ncamera cam-blue blue Blue camera\n"
                           "microphone mic-low 440 Low tone\nmicrophone mic-high 880 High tone\n"
                           "speaker left Left speaker\nspeaker right Right speaker\n";

// Null when there is no main window. The callers use the result unchecked, so they count on
// initTestCase having created it.
gui::MainWindow* window()
{
    return qobject_cast<gui::MainWindow*>(UiFacade::instance()->mainWindow());
}

// Null both when no dialog is open and when the open one is of another type, so the tests use it
// to find the question and to see it gone.
PhoneDevicesDialog* shownDialog()
{
    gui::DialogHolder* holder = window()->overlayLayer()->openHolder();
    return holder != nullptr ? qobject_cast<PhoneDevicesDialog*>(holder->dialog()) : nullptr;
}

// The display name is the id in capitals: "mic-high" is shown as "MIC-HIGH". The two differ, so
// storing the name in place of the id would fail the comparison.
QList<PhoneDevice> devices(qint32 kind, const QStringList& ids)
{
    QList<PhoneDevice> list;
    for (const QString& id : ids) {
        list.append(PhoneDevice{kind, id, id.toUpper()});
    }
    return list;
}

// Any kind other than camera and microphone reads the playback device, so callers pass one of the
// three real kinds.
QString stored(qint32 kind)
{
    const CallsConfig& c = config::callsConfig();
    return kind == PhoneDevice::VideoCapture ? c.videoCaptureDevice()
           : kind == PhoneDevice::AudioInput ? c.audioInputDevice()
                                             : c.audioPlaybackDevice();
}

} // namespace

// The window, the calls module and the device list are set up once and shared by all rows. The
// configuration and the call are made anew for each row by init, so rows don't depend on their
// order.
class TestPhoneDevicesDialog : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last: the folder is removed after the device service and the
    // calls manager are gone.
    QTemporaryDir m_folder;
    // The devices the program installs with the calls module.
    cvd::calls::CallDeviceService m_devices;
    std::unique_ptr<SurfaceCallsManager> m_calls;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(!useTestDevices(m_folder, Devices).isEmpty());
        QVERIFY(calls::initCallsModule(QStringList()));
        widgetfixture::loadStyle();
        QVERIFY(UiFacade::instance()->createMainWindow());
        window()->resize(1000, 800);
        UiFacade::instance()->showMainWindow();
    }

    void cleanupTestCase()
    {
        UiFacade::instance()->destroyWindows();
        rtclib::Cleanup();
    }

    void init()
    {
        // A device stored by an earlier row would otherwise remain, and the checks for an empty id
        // would fail.
        config::setCallsConfig(CallsConfig());
        m_calls = std::make_unique<SurfaceCallsManager>();
        // The call is active before a dialog opens, so the ending states in closedWithoutStoring
        // are real changes.
        m_calls->setCall(7, base::PeerId(base::PeerId::User, 5), 1, CallStates::ACTIVE);
    }

    void cleanup()
    {
        // A row that failed midway may leave its question open, so it is closed here and waited
        // for while the calls manager still exists.
        window()->overlayLayer()->closeAll();
        QTRY_VERIFY(window()->overlayLayer()->openHolder() == nullptr);
        m_calls.reset();
    }

    void offered_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("ids");
        // A row number to select before "Ok", or -1 to keep the selection the dialog opens with.
        // In "the other picked", 1 stands for "mic-low".
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("saved");
        QTest::newRow("one microphone")
            << int(PhoneDevice::AudioInput) << QStringList{"mic-high"} << -1 << "New microphone detected"
            << "mic-high";
        QTest::newRow("two microphones, the first")
            << int(PhoneDevice::AudioInput) << QStringList{"mic-high", "mic-low"} << -1
            << "New microphones detected"
            << "mic-high";
        QTest::newRow("two microphones, the other picked")
            << int(PhoneDevice::AudioInput) << QStringList{"mic-high", "mic-low"} << 1
            << "New microphones detected"
            << "mic-low";
        QTest::newRow("speakers") << int(PhoneDevice::AudioPlayback) << QStringList{"right", "left"} << -1
                                  << "New speakers/headphones detected"
                                  << "right";
        QTest::newRow("cameras") << int(PhoneDevice::VideoCapture) << QStringList{"cam-blue", "cam-red"} << -1
                                 << "New cameras detected"
                                 << "cam-blue";
        // None of the three stored kinds equals 0, so the loop in offered expects an empty id for
        // all of them.
        QTest::newRow("kind 0: no title, nothing stored") << 0 << QStringList{"mic-high"} << -1 << ""
                                                          << "";
    }

    // The facade shows the devices with the first selected; "Ok" stores the selected one.
    void offered()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, ids);
        QFETCH(int, picked);
        QFETCH(QString, title);
        QFETCH(QString, saved);
        UiFacade::instance()->showPhoneDevicesDialog(kind, devices(kind, ids));
        // Closing may delete the dialog, and the guarded pointer turns null then. The wait below
        // accepts either that or the dialog no longer being the one shown.
        QPointer<PhoneDevicesDialog> dialog = shownDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->title(), title);
        QCOMPARE(dialog->list()->model()->rowCount(), ids.size());
        QCOMPARE(dialog->list()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(dialog->list()->selectionModel()->selectedRows().first().row(), 0);
        // The list has to be tall enough for its rows without scrolling: two devices need at least
        // twice the height of the first row.
        QVERIFY(dialog->list()->height() >= ids.size() * dialog->list()->sizeHintForRow(0));
        if (picked >= 0) {
            // Replaces the preselected row instead of adding to it, so one device is left for "Ok"
            // to store.
            dialog->list()->selectionModel()->select(dialog->list()->model()->index(picked, 0),
                                                     QItemSelectionModel::ClearAndSelect);
        }
        QTest::keyClick(dialog->holder(), Qt::Key_Return);
        QTRY_VERIFY(dialog.isNull() || shownDialog() != dialog);
        // All three kinds are read, so a device saved under the wrong kind is caught too. For
        // "speakers" the playback device must be "right", with camera and microphone empty.
        for (const qint32 each : {qint32(PhoneDevice::VideoCapture), qint32(PhoneDevice::AudioInput),
                                  qint32(PhoneDevice::AudioPlayback)}) {
            QCOMPARE(stored(each), each == kind ? saved : QString());
        }
    }

    // Cancel, and the call's end, close the question with nothing stored.
    void closedWithoutStoring_data()
    {
        QTest::addColumn<int>("state");
        // -1 is not a call state here: it tells the test to press Escape. The other rows are cast
        // back to CallStates.
        QTest::newRow("cancelled") << -1;
        QTest::newRow("call ended") << int(CallStates::INACTIVE);
        QTest::newRow("call failed") << int(CallStates::ERROR);
        QTest::newRow("call ending") << int(CallStates::DISCONNECTING);
    }

    void closedWithoutStoring()
    {
        QFETCH(int, state);
        // The first device is preselected, so closing by way of "Ok" would store "mic-high" and
        // fail the last check.
        UiFacade::instance()->showPhoneDevicesDialog(PhoneDevice::AudioInput,
                                                     devices(PhoneDevice::AudioInput, {"mic-high"}));
        QPointer<PhoneDevicesDialog> dialog = shownDialog();
        QVERIFY(dialog != nullptr);
        if (state < 0) {
            QTest::keyClick(dialog->holder(), Qt::Key_Escape);
        } else {
            // Nothing is sent to the dialog here. It has to close in answer to the call's change
            // of state.
            m_calls->setCallState(CallStates(state));
        }
        QTRY_VERIFY(dialog.isNull() || shownDialog() != dialog);
        QCOMPARE(config::callsConfig().audioInputDevice(), QString());
    }
};

QTEST_MAIN(TestPhoneDevicesDialog)
#include "tst_phonedevicesdialog.moc"
