// The program's start-up steps give the calls their devices: the camera checks answer without the
// calls library until it opens, then from a worker's listing, which follows the devices as they
// change; the devices plugged in or out during a call are followed, a new one offered to the user.
#include "app/defaultstartupsteps.h"
#include "base/calls/videocapture.h"
#include "calls/callsengine.h"
#include "calls/callsmodule.h"
#include "calls/devicecatalog.h"
#include "calls/phonedevicesmanager.h"
#include "calls/rtclib/libraryloader.h"
#include "calls/rtclib/rtclib.h"
#include "core/callsconfig.h"
#include "core/globalconfig.h"
#include "gui/calls/dialogs/phonedevicesdialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "tests/calls/testdevices.h"
#include "tests/gui/widgetfixture.h"

#include <QPointer>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace cvd;
using calls::PhoneDevice;

namespace {

// A shared machine may be slow to open the library and give a listing.
constexpr int ListingWaitMs = 20000;

// Replaces the file whole, so a listing never reads it half written.
bool writeDevices(const QString& path, const QByteArray& lines)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size() && file.commit();
}

} // namespace

class TestCallDevicesStartup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_devices;
    std::unique_ptr<DefaultStartupSteps> m_steps;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_devices = useTestDevices(m_folder, "camera cam red Camera\n"
                                             "microphone mic 440 Microphone\n"
                                             "speaker left Left speaker\n"
                                             "speaker right Right speaker\n");
        QVERIFY(!m_devices.isEmpty());
        widgetfixture::loadStyle();
        QVERIFY(gui::UiFacade::instance()->createMainWindow());
        gui::UiFacade::instance()->showMainWindow();
        m_steps = std::make_unique<DefaultStartupSteps>();
        QVERIFY(m_steps->initializeCalls());
        m_steps->createPhoneDevicesManager();
    }

    void cleanupTestCase()
    {
        calls::CallsEngine::instance()->deactivate();
        m_steps->cleanUp(StartupSteps::Cleanup::CallsLibrary);
        m_steps.reset();
        gui::UiFacade::instance()->destroyWindows();
    }

    // The start lists nothing and leaves the library closed: the camera checks read what is there
    // without it, the test sources' file here.
    void camerasCheckedWithoutTheLibraryAtStart()
    {
        calls::DeviceCatalog* catalog = m_steps->deviceCatalog();
        QVERIFY(catalog != nullptr);
        QVERIFY(base::hasVideoCaptureDevice());
        QVERIFY(writeDevices(m_devices, "microphone mic 440 Microphone\n"));
        QVERIFY(!base::hasVideoCaptureDevice());
        QVERIFY(writeDevices(m_devices, "camera cam red Camera\n"
                                        "microphone mic 440 Microphone\n"
                                        "speaker left Left speaker\n"
                                        "speaker right Right speaker\n"));
        QVERIFY(base::hasVideoCaptureDevice());
        QCoreApplication::processEvents();
        QVERIFY(!catalog->isListed());
        QVERIFY(!rtclib::LibraryLoader::isLoaded());
    }

    // Once a screen lists devices the library is open, and the camera checks answer from the last
    // listing, which a worker makes: a camera unplugged is seen at the next listing, which the
    // change itself brings, not by each check listing the devices itself.
    void cameraChecksAnswerFromTheListing()
    {
        calls::DeviceCatalog* catalog = m_steps->deviceCatalog();
        QVERIFY(catalog != nullptr);
        QCOMPARE(calls::audioInputDevices().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(catalog->isListed(), ListingWaitMs);
        QVERIFY(base::hasVideoCaptureDevice());
        QSignalSpy changes(catalog, &calls::DeviceCatalog::changed);
        QVERIFY(writeDevices(m_devices, "microphone mic 440 Microphone\n"
                                        "speaker left Left speaker\n"
                                        "speaker right Right speaker\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!base::hasVideoCaptureDevice(), ListingWaitMs);
        QCOMPARE(changes.size(), 1);
        QVERIFY(catalog->devices(PhoneDevice::VideoCapture).isEmpty());
        QVERIFY(writeDevices(m_devices, "camera cam red Camera\n"
                                        "microphone mic 440 Microphone\n"
                                        "speaker left Left speaker\n"
                                        "speaker right Right speaker\n"));
        QTRY_VERIFY_WITH_TIMEOUT(base::hasVideoCaptureDevice(), ListingWaitMs);
    }

    // During a call a second microphone is offered, and the call's speaker, unplugged, gives way
    // to the one left; after the call nothing is followed.
    void devicesFollowedDuringTheCall()
    {
        calls::PhoneDevicesManager* manager = m_steps->phoneDevicesManager();
        QVERIFY(manager != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(manager->audioOutputs().size(), 2, ListingWaitMs);
        config::CallsConfig chosen = config::callsConfig();
        chosen.setAudioPlaybackDevice(QStringLiteral("right"));
        config::setCallsConfig(chosen);
        QSignalSpy offers(manager, &calls::PhoneDevicesManager::newDevicesOffered);

        calls::CallEntity& call = calls::CallsEngine::instance()->call();
        call.setKey(calls::CallKey(3, base::PeerId(base::PeerId::User, 42), 7));
        call.setState(CallStates::ACTIVE);
        QVERIFY(manager->isRefreshing());
        QVERIFY(writeDevices(m_devices, "camera cam red Camera\n"
                                        "microphone mic 440 Microphone\n"
                                        "microphone headset 880 Headset\n"
                                        "speaker left Left speaker\n"));
        QTRY_COMPARE_WITH_TIMEOUT(offers.size(), 1, ListingWaitMs);
        QCOMPARE(offers[0][0].value<qint32>(), qint32(PhoneDevice::AudioInput));
        const auto offered = offers[0][1].value<QList<PhoneDevice>>();
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered[0].id, QStringLiteral("headset"));
        QTRY_COMPARE_WITH_TIMEOUT(config::callsConfig().audioPlaybackDevice(), QStringLiteral("left"),
                                  ListingWaitMs);
        auto* window = qobject_cast<gui::MainWindow*>(gui::UiFacade::instance()->mainWindow());
        gui::DialogHolder* holder = window->overlayLayer()->openHolder();
        QVERIFY(holder != nullptr);
        QPointer<gui::PhoneDevicesDialog> question = qobject_cast<gui::PhoneDevicesDialog*>(holder->dialog());
        QVERIFY(question != nullptr);
        QCOMPARE(question->title(), QStringLiteral("New microphone detected"));

        calls::CallsEngine::instance()->deactivate();
        QVERIFY(!manager->isRefreshing());
        QTRY_VERIFY(window->overlayLayer()->openHolder() == nullptr);
    }
};

QTEST_MAIN(TestCallDevicesStartup)
#include "tst_calldevicesstartup.moc"
