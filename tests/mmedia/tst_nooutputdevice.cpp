// A machine without an audio output device: OpenAL Soft is given no back end before the first
// device opens, so nothing opens for the whole process.
#include "mmedia/audioplaydevice.h"
#include "mmedia/player.h"
#include "tests/support/logcapture.h"

#include <QTest>

using cvd::mmedia::AudioPlayDevice;
using cvd::mmedia::Player;

class TestNoOutputDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("ALSOFT_DRIVERS", "no-such-driver"); }

    // The missing device is told once, as a warning; the program goes on silent without errors,
    // however often it starts the playback or asks for sounds.
    void theMissingDeviceIsToldOnce()
    {
        LogCapture log(1);
        for (int start = 0; start < 2; ++start) {
            QVERIFY(Player::initAudioPlayback());
        }
        QVERIFY(!AudioPlayDevice::instance()->isOpened());
        Player::instance()->playSound(Player::NewMessage, false);
        Player::instance()->stopSound(Player::NewMessage);
        Player::instance()->reset();
        QCOMPARE(log.count("WARN", "mmedia",
                           QStringLiteral("AudioPlayDevice: unable to open default audio device")),
                 1);
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QLatin1String(" - ERROR - ")) &&
                         (!line.contains(QLatin1String(" - WARN - ")) ||
                          line.contains(QLatin1String("unable to open default audio device"))),
                     qPrintable(line));
        }
        Player::releaseAudioPlayback();
    }
};

QTEST_MAIN(TestNoOutputDevice)
#include "tst_nooutputdevice.moc"
