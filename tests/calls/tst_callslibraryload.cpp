#include "../support/logcapture.h"
#include "../support/programaway.h"
#include "calls/callsmodule.h"
#include "calls/logcategories.h"
#include "calls/rtclib/libraryloader.h"
#include "calls/rtclib/rtclib.h"
#include "core/globalconfig.h"
#include "tests/calls/testdevices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cvd;
using namespace cvd::calls;

namespace {

// Whether a library whose file name starts with the prefix is mapped into this process.
bool mapped(const QByteArray& prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.mid(slash + 1).startsWith(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The calls library is a module opened at its first use, never by the start-up.
class TestCallsLibraryLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(!useTestDevices(m_folder,
                                "camera c1 smpte Front\ncamera c2 ball Side\nmicrophone m1 440 Desk\n"
                                "microphone m2 880 Headset\nspeaker s1 Speaker\n")
                     .isEmpty());
        config::callsConfig().setVideoCaptureDevice(QStringLiteral("c2"));
        config::callsConfig().setAudioInputDevice(QStringLiteral("m2"));
    }

    void cleanupTestCase() { rtclib::Cleanup(); }

    void firstUseOpensAndConfigures()
    {
        LogCapture log(1);
        QVERIFY(initCallsModule(QStringList()));
        QVERIFY(!rtclib::LibraryLoader::isLoaded());
        QVERIFY(!mapped("libgstreamer-1.0"));
        QVERIFY(log.lines().filter(QStringLiteral("calls::module")).isEmpty());

        QCOMPARE(audioInputDevices().size(), 2);
        QVERIFY(rtclib::LibraryLoader::isLoaded());
        QVERIFY(mapped("libgstreamer-1.0"));
        QVERIFY(log.contains("INFO", logcat::CallsModule,
                             QStringLiteral("calls:updateConfig() set video capture device: c2")));
        QVERIFY(log.contains("INFO", logcat::CallsModule,
                             QStringLiteral("calls:updateConfig() set audio input device: m2")));
        QCOMPARE(log.lines().filter(QStringLiteral("set audio input device")).size(), 1);
    }

    // After a clean-up nothing is handed out until the next start, which the open module runs at once.
    void restartAfterCleanup()
    {
        rtclib::Cleanup();
        QVERIFY(!rtclib::GetDeviceManager());
        QVERIFY(!rtclib::GetRtcManager());
        LogCapture log(1);
        QVERIFY(initCallsModule(QStringList()));
        QVERIFY(log.contains("INFO", logcat::CallsModule,
                             QStringLiteral("calls:updateConfig() set video capture device: c2")));
        QVERIFY(rtclib::GetRtcManager());
        QVERIFY(hasVideoCaptureDevice());
    }

    // A program away from the module does not start the library, lists no devices and makes no
    // connection, and goes on.
    void withoutTheModuleTheLibraryDoesNotStart()
    {
        QCOMPARE(testing::runAwayFromBuildTree(QStringLiteral(CVD_ABSENT_PROBE)),
                 QByteArray("module 0 started 0 devices 0 managers 0 connection 0 loaded 0\n"));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestCallsLibraryLoad)
#include "tst_callslibraryload.moc"
