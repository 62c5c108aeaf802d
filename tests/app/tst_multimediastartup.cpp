#include "../support/logcapture.h"
#include "app/appnotificationshost.h"
#include "app/defaultstartupsteps.h"
#include "base/objects/mediaprobe.h"
#include "gui/history/audiovoicerecorder.h"
#include "mmedia/audioplaydevice.h"
#include "mmedia/player.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace cvd;

// The multimedia step of the start-up on OpenAL Soft's null back end: the device opens, the
// theme's six sounds load, the media objects' probes read through the player, and the composer's
// voice recorder is installed.
class TestMultimediaStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("ALSOFT_DRIVERS", "null"); }

    void theMultimediaModuleStarts()
    {
        DefaultStartupSteps steps;
        LogCapture log;
        QVERIFY(steps.initializeMultimedia());
        QVERIFY(log.lines().isEmpty());
        // The composer records through the audio recorder.
        QVERIFY(qobject_cast<gui::AudioVoiceRecorder*>(gui::VoiceRecorder::instance()));
        mmedia::AudioPlayDevice* device = mmedia::AudioPlayDevice::instance();
        QVERIFY(device->isOpened());
        for (int sound = 0; sound < 6; ++sound) {
            QVERIFY(device->soundDuration(sound) > 0);
        }
        // The desktop notifications' new-message sound.
        AppNotificationsHost notifications;
        notifications.playNewMessageSound();
        QCOMPARE(device->sourceState(mmedia::Player::NewMessage), 1);

        QFile tone(
            QDir(QStringLiteral(CVD_MEDIA_FIXTURES)).filePath(QStringLiteral("tone_s16_stereo_48k.wav")));
        QVERIFY(tone.open(QIODevice::ReadOnly));
        QCOMPARE(base::MediaProbe::duration(tone.readAll()), qint64(1000));
        const base::VideoAttributes video = base::MediaProbe::fileVideoAttributes(
            QDir(QStringLiteral(CVD_MEDIA_FIXTURES)).filePath(QStringLiteral("video_h264_silent.mp4")));
        QCOMPARE(video.durationMs, qint64(2000));
        QCOMPARE(QSize(video.width, video.height), QSize(160, 120));
        QVERIFY(video.animated && !video.hasAudio);
        QVERIFY(base::MediaProbe::fileVideoAttributes(
                    QDir(QStringLiteral(CVD_MEDIA_FIXTURES)).filePath(QStringLiteral("video_h264_audio.mp4")))
                    .hasAudio);

        steps.cleanUp(StartupSteps::Cleanup::PlayerAndRecorder);
        steps.cleanUp(StartupSteps::Cleanup::AudioDevice);
        QVERIFY(!device->isOpened());
        base::MediaProbe::setProbes({});
    }
};

QTEST_MAIN(TestMultimediaStartup)
#include "tst_multimediastartup.moc"
