/*
 * Checks how the calls code picks, lists and watches audio and video devices, and how its audio
 * detector decides between speech and silence. The device cases never touch real hardware: plug()
 * rewrites a text file that the calls library reads as its device list, and the case then inspects
 * the log, the shared calls configuration or the signals of a PhoneDevicesManager. The detector
 * cases bypass that file and feed fixed levels through a ScriptedLevels behind a
 * CallDeviceService. initTestCase() must run first, since it creates the file and names it in the
 * environment before the library opens. The configuration is global to the process, so init()
 * resets it ahead of each case.
 */
#include "../support/logcapture.h"
#include "base/calls/callsaudiodetector.h"
#include "calls/calldeviceservice.h"
#include "calls/callsmodule.h"
#include "calls/logcategories.h"
#include "calls/phonedevicesmanager.h"
#include "calls/rtclib/idevicemanager.h"
#include "calls/rtclib/rtclib.h"
#include "core/globalconfig.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace cvd;
using namespace cvd::calls;

namespace {

// Levels to hand out one per sample, with capture running or not.
class ScriptedLevels : public rtclib::IDeviceManager
{
public:
    // Consumed from the front, so what is left after a run tells how many samples were read.
    QList<float> levels;
    bool running = true;

    bool hasVideoCaptureDevice() override { return false; }
    bool isAudioCaptureRunning() override { return running; }
    rtclib::DeviceList videoCaptureDevices() override { return {}; }
    rtclib::DeviceList audioInputDevices() override { return {}; }
    rtclib::DeviceList audioPlaybackDevices() override { return {}; }
    void selectVideoCaptureDevice(const std::string&) override {}
    bool selectAudioInputDevice(const std::string&) override { return true; }
    bool selectAudioPlaybackDevice(const std::string&) override { return true; }
    // An exhausted script reads as silence, so a case must queue enough levels for all its ticks
    // or the zeros would mix into its window.
    float inputAudioLevel() override { return levels.isEmpty() ? 0.f : levels.takeFirst(); }
    void setMicrophoneMonitoring(bool) override {}
    void playSound(const uint8_t*, size_t) override {}
    rtclib::DesktopCaptureSourceList desktopCaptureSources() override { return {}; }
};

// Builds one line of the device file. The name comes last because it may contain spaces, as "Desk
// mic" does. The two-argument arg() fills both places in one pass, so a percent sign in an id is
// not taken for a placeholder.
QString deviceLine(const char* kind, const QString& id, const QString& name)
{
    if (QLatin1String(kind) == QLatin1String("camera")) {
        return QStringLiteral("camera %1 smpte %2\n").arg(id, name);
    }
    if (QLatin1String(kind) == QLatin1String("microphone")) {
        return QStringLiteral("microphone %1 440 %2\n").arg(id, name);
    }
    // Any other kind ends up here; speaker lines carry no source field between id and name.
    return QStringLiteral("speaker %1 %2\n").arg(id, name);
}

// A device as the cases write it; the braces in the tables rely on the field order kind, id, name.
struct Device
{
    QString kind;
    QString id;
    QString name;
};
using Devices = QList<Device>;

} // namespace

// Lets QTest columns and QFETCH carry a whole device list. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Devices)

class TestCallDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_file = m_folder.filePath(QStringLiteral("devices.txt"));
        // Needs m_file to be set, and leaves an empty but existing file for the library to find
        // when it opens below.
        plug({});
        qputenv("CVD_RTCLIB_TEST_DEVICES", m_file.toLocal8Bit());
        QVERIFY(initCallsModule(QStringList{QStringLiteral("corvani")}));
        // The library opens at its first use: here, so that the cases see only their own selections.
        QVERIFY(rtclib::GetDeviceManager());
    }

    // QTest calls this before every case and every data row, so a device id configured by one row
    // cannot leak into the next.
    void init() { config::setCallsConfig(config::CallsConfig()); }

    // With nothing plugged in, the two audio selections write no line at all, while the camera
    // selection still reports "default"; hence exactly one line in the log.
    void selectionWithoutDevices()
    {
        plug({});
        LogCapture log(1);
        applyAudioInputDevice();
        applyAudioPlaybackDevice();
        applyVideoCaptureDevice();
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.contains("INFO", logcat::CallsModule,
                             QStringLiteral("calls:updateConfig() set video capture device: default")));
    }

    // An id is taken only when it equals a listed one, case included; a differing, missing or
    // empty id falls back to "default".
    void selectionMatchesExactly_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("selected");
        QTest::newRow("listed") << "mic-b"
                                << "mic-b";
        QTest::newRow("other case") << "MIC-B"
                                    << "default";
        QTest::newRow("gone") << "usb"
                              << "default";
        QTest::newRow("empty") << ""
                               << "default";
    }

    void selectionMatchesExactly()
    {
        QFETCH(QString, configured);
        QFETCH(QString, selected);
        // The camera shares the id "mic-b" with a microphone, so a single configured value
        // exercises both selections. No speaker is listed, which is why no playback line may
        // appear.
        plug({{"microphone", "mic-a", "A"}, {"microphone", "mic-b", "B"}, {"camera", "mic-b", "Cam"}});
        config::callsConfig().setAudioInputDevice(configured);
        config::callsConfig().setVideoCaptureDevice(configured);
        LogCapture log(1);
        updateConfig();
        QVERIFY(log.contains("INFO", logcat::CallsModule,
                             QStringLiteral("calls:updateConfig() set audio input device: ") + selected));
        QVERIFY(log.contains("INFO", logcat::CallsModule,
                             QStringLiteral("calls:updateConfig() set video capture device: ") + selected));
        QCOMPARE(log.lines().filter(QStringLiteral("audio playback")).size(), 0);
        // At normal verbosity the selections write nothing.
        LogCapture quiet(0);
        updateConfig();
        QVERIFY(quiet.lines().filter(QStringLiteral("calls::module")).isEmpty());
    }

    void deviceLists()
    {
        // One file holds every kind; each list must pick out its own and keep the order of the
        // file, with kind 1 for cameras, 2 for microphones and 3 for speakers.
        plug({{"camera", "c1", "Front camera"},
              {"microphone", "m1", "Desk mic"},
              {"speaker", "s1", "Desk speaker"},
              {"speaker", "s2", "Headphones"}});
        QCOMPARE(videoCaptureDevices(), QList<PhoneDevice>({{1, "c1", "Front camera"}}));
        QCOMPARE(audioInputDevices(), QList<PhoneDevice>({{2, "m1", "Desk mic"}}));
        QCOMPARE(audioPlaybackDevices(),
                 QList<PhoneDevice>({{3, "s1", "Desk speaker"}, {3, "s2", "Headphones"}}));
        QVERIFY(hasVideoCaptureDevice());
    }

    // Each row: devices at start, the configured ids, devices after the pass; what is
    // configured after it and what is offered.
    void refresh_data()
    {
        QTest::addColumn<Devices>("before");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<Devices>("after");
        QTest::addColumn<QString>("wantInput");
        QTest::addColumn<QString>("wantOutput");
        QTest::addColumn<QStringList>("offered");

        const Device mic1{"microphone", "m1", "Mic one"};
        const Device mic2{"microphone", "m2", "Mic two"};
        const Device spk1{"speaker", "s1", "Speaker one"};
        const Device spk2{"speaker", "s2", "Speaker two"};
        const Device spk1Renamed{"speaker", "s1", "Speaker one (USB)"};
        const Device cam{"camera", "c1", "Camera"};
        // A lone new device is taken when none is configured. With mic1 and mic2 arriving together
        // there is no single choice, so the configuration stays empty and both are offered as
        // "2:m1" and "2:m2".
        QTest::newRow("first microphone taken") << Devices{} << ""
                                                << "" << Devices{mic1} << "m1"
                                                << "" << QStringList();
        QTest::newRow("second microphone offered") << Devices{mic1} << "m1"
                                                   << "" << Devices{mic1, mic2} << "m1"
                                                   << "" << QStringList{"2:m2"};
        QTest::newRow("two at once offered") << Devices{} << ""
                                             << "" << Devices{mic1, mic2} << ""
                                             << "" << QStringList{"2:m1", "2:m2"};
        QTest::newRow("first speaker taken") << Devices{} << ""
                                             << "" << Devices{spk1} << ""
                                             << "s1" << QStringList();
        QTest::newRow("other speaker unplugged") << Devices{spk1, spk2} << ""
                                                 << "s1" << Devices{spk1} << ""
                                                 << "s1" << QStringList();
        QTest::newRow("selected speaker unplugged") << Devices{spk1, spk2} << ""
                                                    << "s2" << Devices{spk1} << ""
                                                    << "s1" << QStringList();
        // With no speaker left to move to, the configured id stays as it was.
        QTest::newRow("last speaker unplugged") << Devices{spk1} << ""
                                                << "s1" << Devices{} << ""
                                                << "s1" << QStringList();
        QTest::newRow("selected microphone unplugged") << Devices{mic1, mic2} << "m1"
                                                       << "" << Devices{mic2} << "m2"
                                                       << "" << QStringList();
        // A changed name under the same id counts as one device removed and another added, so s1
        // is offered again although its id was there before.
        QTest::newRow("renamed speaker removed and added") << Devices{spk1, spk2} << ""
                                                           << "s2" << Devices{spk2, spk1Renamed} << ""
                                                           << "s2" << QStringList{"3:s1"};
        // The selected s1 counts as gone because of its new name, so the selection moves to s2,
        // the first in the list, and s1 is only offered.
        QTest::newRow("renamed selected speaker moves to the first")
            << Devices{spk2, spk1} << ""
            << "s1" << Devices{spk2, spk1Renamed} << ""
            << "s2" << QStringList{"3:s1"};
        QTest::newRow("cameras are only listed") << Devices{} << ""
                                                 << "" << Devices{cam} << ""
                                                 << "" << QStringList();
    }

    void refresh()
    {
        QFETCH(Devices, before);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(Devices, after);
        QFETCH(QString, wantInput);
        QFETCH(QString, wantOutput);
        QFETCH(QStringList, offered);

        // The manager is created while the old devices are listed, so the pass after the second
        // plug() has them to compare with. The spy is attached before that pass to catch its
        // offers.
        plug(before);
        config::callsConfig().setAudioInputDevice(input);
        config::callsConfig().setAudioPlaybackDevice(output);
        PhoneDevicesManager manager;
        QSignalSpy offers(&manager, &PhoneDevicesManager::newDevicesOffered);
        plug(after);
        manager.refresh();
        QCOMPARE(config::callsConfig().audioInputDevice(), wantInput);
        QCOMPARE(config::callsConfig().audioPlaybackDevice(), wantOutput);
        // Flattens the offers to "kind:id" entries, so the comparison does not depend on how many
        // devices one signal carries. Each device must also have the kind its signal announces.
        QStringList seen;
        for (const QList<QVariant>& offer : offers) {
            for (const PhoneDevice& device : offer.at(1).value<QList<PhoneDevice>>()) {
                seen.append(QStringLiteral("%1:%2").arg(offer.at(0).toInt()).arg(device.id));
                QCOMPARE(device.kind, offer.at(0).toInt());
            }
        }
        QCOMPARE(seen, offered);
        // Cameras are never offered, but the manager's own list must follow the file. The cast
        // gives QCOMPARE the same type on both sides.
        QCOMPARE(manager.videoDevices().size(),
                 qsizetype(std::count_if(after.cbegin(), after.cend(),
                                         [](const Device& d) { return d.kind == QLatin1String("camera"); })));
    }

    // One manager goes through two passes: m1 is taken silently in the first, then counts as known
    // in the second, so only the arrival of m2 raises an offer and the selection stays.
    void firstThenSecondMicrophone()
    {
        plug({});
        PhoneDevicesManager manager;
        QSignalSpy offers(&manager, &PhoneDevicesManager::newDevicesOffered);
        plug({{"microphone", "m1", "Mic one"}});
        manager.refresh();
        QCOMPARE(config::callsConfig().audioInputDevice(), QStringLiteral("m1"));
        QCOMPARE(offers.size(), 0);
        plug({{"microphone", "m1", "Mic one"}, {"microphone", "m2", "Mic two"}});
        manager.refresh();
        QCOMPARE(offers.size(), 1);
        QCOMPARE(config::callsConfig().audioInputDevice(), QStringLiteral("m1"));
    }

    // Entering ACTIVE makes a pass at once, which is why s1 is configured without a call to
    // refresh(). PREACTIVE leaves the refreshing on, and each of the three end states stops it.
    void refreshRunsWhileActive()
    {
        plug({});
        PhoneDevicesManager manager;
        QVERIFY(!manager.isRefreshing());
        plug({{"speaker", "s1", "Speaker"}});
        manager.onCallStateChanged(CallStates::ACTIVE);
        QCOMPARE(config::callsConfig().audioPlaybackDevice(), QStringLiteral("s1"));
        QVERIFY(manager.isRefreshing());
        manager.onCallStateChanged(CallStates::PREACTIVE);
        QVERIFY(manager.isRefreshing());
        // Goes back to ACTIVE before each end state, so that every one of them is tested against a
        // running refresh.
        for (const CallStates end : {CallStates::INACTIVE, CallStates::ERROR, CallStates::DISCONNECTING}) {
            manager.onCallStateChanged(CallStates::ACTIVE);
            manager.onCallStateChanged(end);
            QVERIFY(!manager.isRefreshing());
        }
    }

    // firstTick is the tick of the first signal, 0 for none within the limit. The expected ticks
    // grow by one per 50 ms of window, plus two: 1000 / 50 + 2 = 22 and 5000 / 50 + 2 = 102.
    void detectorFirstDecision_data()
    {
        QTest::addColumn<int>("windowMs");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<float>("level");
        QTest::addColumn<int>("firstTick");
        QTest::addColumn<bool>("speech");
        QTest::newRow("speech") << 1000 << 20 << 0.5f << 22 << true;
        // Too quiet for speech yet not total silence: neither signal may come.
        QTest::newRow("below the threshold") << 1000 << 20 << 0.1f << 0 << false;
        QTest::newRow("silence") << 1000 << 20 << 0.f << 22 << false;
        QTest::newRow("long window silence") << 5000 << 0 << 0.f << 102 << false;
        QTest::newRow("zero threshold never speaks") << 5000 << 0 << 0.9f << 0 << false;
    }

    void detectorFirstDecision()
    {
        QFETCH(int, windowMs);
        QFETCH(int, threshold);
        QFETCH(float, level);
        QFETCH(int, firstTick);
        QFETCH(bool, speech);

        // Declared before the service and the detector, which hold pointers down the chain, so it
        // is destroyed after them.
        ScriptedLevels levels;
        for (int i = 0; i < 200; ++i) {
            levels.levels.append(level);
        }
        const CallDeviceService devices(&levels);
        CallsAudioDetector detector(nullptr, windowMs, threshold, &devices);
        QSignalSpy detected(&detector, &CallsAudioDetector::audioDetected);
        QSignalSpy silence(&detector, &CallsAudioDetector::totalSilenceDetected);
        int decided = 0;
        // The limit of 150 lies well past tick 102, so a row expecting 0 has had its window full
        // and still stayed undecided. The 200 levels outlast the loop.
        for (int tick = 1; tick <= 150 && decided == 0; ++tick) {
            detector.tick();
            if (!detected.isEmpty() || !silence.isEmpty()) {
                decided = tick;
            }
        }
        QCOMPARE(decided, firstTick);
        QCOMPARE(detected.size(), speech ? 1 : 0);
        if (speech) {
            QCOMPARE(detected.first().first().toFloat(), level);
        }
        // Once the window is full every tick decides.
        if (firstTick > 0) {
            detector.tick();
            QCOMPARE(detected.size() + silence.size(), 2);
        }
    }

    // Without running capture a single tick reports silence, with no window to fill, and the level
    // still queued shows that the input was not read.
    void detectorWithoutCapture()
    {
        ScriptedLevels levels;
        levels.running = false;
        levels.levels = {0.9f};
        const CallDeviceService devices(&levels);
        CallsAudioDetector detector(nullptr, 1000, 20, &devices);
        QSignalSpy silence(&detector, &CallsAudioDetector::totalSilenceDetected);
        detector.tick();
        QCOMPARE(silence.size(), 1);
        QCOMPARE(levels.levels.size(), 1);
    }

    // The 21 ticks before stop() are one short of the 22 a 1000 ms window needs. Were the samples
    // kept, the first tick afterwards would already decide; instead another full 22 are needed.
    void detectorStopEmptiesTheWindow()
    {
        ScriptedLevels levels;
        for (int i = 0; i < 60; ++i) {
            levels.levels.append(0.5f);
        }
        const CallDeviceService devices(&levels);
        CallsAudioDetector detector(nullptr, 1000, 20, &devices);
        QSignalSpy detected(&detector, &CallsAudioDetector::audioDetected);
        for (int i = 0; i < 21; ++i) {
            detector.tick();
        }
        detector.stop();
        for (int i = 0; i < 21; ++i) {
            detector.tick();
        }
        QCOMPARE(detected.size(), 0);
        detector.tick();
        QCOMPARE(detected.size(), 1);
    }

private:
    // Replaces the whole device list, so a device is unplugged by leaving it out. The order given
    // is the order listed, which decides what counts as the first device. The file closes on
    // return, so the lines are written out before the library reads them.
    void plug(const Devices& devices)
    {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const Device& device : devices) {
            file.write(deviceLine(device.kind.toLatin1().constData(), device.id, device.name).toUtf8());
        }
    }

    // Lives as long as the test object and removes the device file with itself.
    QTemporaryDir m_folder;
    QString m_file;
};

// Runs on a QCoreApplication, so these cases need no display.
QTEST_GUILESS_MAIN(TestCallDevices)
#include "tst_calldevices.moc"
