#include "../support/logcapture.h"
#include "gui/style/themeresources.h"
#include "manualclock.h"
#include "mmedia/audioplaydevice.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/framepacer.h"
#include "mmedia/gifmediareader.h"
#include "mmedia/gifplayworker.h"
#include "mmedia/mediareaderfactory.h"
#include "mmedia/player.h"
#include "openalbackend.h"
#include "readcounts.h"
#include "testtrack.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace cvd::mmedia;

namespace {

Player* player()
{
    return Player::instance();
}

AudioPlayDevice* device()
{
    return AudioPlayDevice::instance();
}

QSharedPointer<TestTrack> track(qint64 id, qint32 kind, const char* file)
{
    return QSharedPointer<TestTrack>::create(id, kind, fixture(file), 1);
}

bool everPlayed(const TestTrack& track)
{
    for (const auto& change : track.stateChanges) {
        if (change.second == MediaTrackBase::Playing) {
            return true;
        }
    }
    return false;
}

// The threads of this process, by their ids.
QStringList threadIds()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// A thread that waits until it is let go, on the stack of an ended thread when one is free.
class ParkedThread
{
public:
    ParkedThread()
        : m_thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_running = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        })
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_running; });
    }
    ~ParkedThread() { release(); }
    ParkedThread(const ParkedThread&) = delete;
    ParkedThread& operator=(const ParkedThread&) = delete;

    // Ends the thread and joins it, which frees its stack.
    void release()
    {
        if (!m_thread.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false;
    bool m_released = false;
    std::thread m_thread;
};

QByteArray pngBytes()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "PNG");
    return png;
}

} // namespace

// The one player on OpenAL Soft's null back end, with the theme's built-in sounds.
class TestPlayer : public QObject
{
    Q_OBJECT

private:
    OpenAlBackend m_backend{"null"};

private slots:
    void initTestCase()
    {
        cvd::gui::registerThemeResources();
        LogCapture log;
        QVERIFY(Player::initAudioPlayback());
        QVERIFY(device()->isOpened());
        QCOMPARE(log.lines().size(), 0);
        for (int sound = 0; sound < 6; ++sound) {
            QVERIFY(device()->soundDuration(sound) > 0);
        }
    }

    void cleanup()
    {
        player()->reset();
        player()->releaseAnimations();
        for (int sound = 0; sound < 6; ++sound) {
            player()->stopSound(sound);
        }
    }

    void cleanupTestCase() { Player::releaseAudioPlayback(); }

    void aNewTrackWaitsForTheStop()
    {
        QSignalSpy stops(player(), &Player::stopCmd);
        const auto first = track(1, MediaTrackBase::Audio, "voice.ogg");
        const auto second = track(2, MediaTrackBase::Audio, "tone_s16_stereo_48k.wav");
        const auto third = track(3, MediaTrackBase::Video, "video_h264_silent.mp4");
        player()->play(first);
        QCOMPARE(player()->currentTrack(), first);
        QTRY_COMPARE(first->state(), qint32(MediaTrackBase::Playing));
        player()->play(second);
        // A waiting track starts unpaused even when it was asked for paused.
        player()->play(third, true);
        QCOMPARE(stops.size(), 2);
        QCOMPARE(stops.at(0).at(0).toBool(), false);
        QCOMPARE(stops.at(1).at(0).toBool(), true);
        QCOMPARE(player()->waitingTrack(), third);
        QTRY_COMPARE(first->state(), qint32(MediaTrackBase::Stopped));
        QCOMPARE(player()->currentTrack(), third);
        QTRY_COMPARE(third->state(), qint32(MediaTrackBase::Playing));
        QVERIFY(player()->hasVideoOutput());
        QCOMPARE(second->state(), qint32(MediaTrackBase::None));
    }

    void aPlaybackAfterAnotherStartsOnThreadsOfItsOwn_data()
    {
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("silent video") << qint32(MediaTrackBase::Video) << "video_h264_silent.mp4";
        QTest::newRow("song") << qint32(MediaTrackBase::Audio) << "tone_s16_stereo_48k.wav";
    }

    // The workers of a playback after another start their timers on threads of their own. The
    // thread of the first playback has ended; while the second starts, another thread holds the
    // stack it left, and that stack is freed as the play command goes out: a worker left with the
    // state of the ended thread reads freed memory. The case runs in a child with glibc keeping no
    // stacks of ended threads, so that a stack freed is unmapped at once.
    void aPlaybackAfterAnotherStartsOnThreadsOfItsOwn()
    {
        QFETCH(qint32, kind);
        QFETCH(QString, file);
        static const char Tunables[] = "glibc.pthread.stack_cache_size=0";
        if (qgetenv("GLIBC_TUNABLES") != Tunables) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), QLatin1String(Tunables));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("aPlaybackAfterAnotherStartsOnThreadsOfItsOwn:%1")
                             .arg(QLatin1String(QTest::currentDataTag()))});
            QVERIFY(child.waitForFinished(60000));
            const QByteArray output = child.readAll();
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
            return;
        }
        const QStringList before = threadIds();
        const auto first = track(1, kind, qPrintable(file));
        player()->play(first);
        QTRY_COMPARE(first->state(), qint32(MediaTrackBase::Playing));
        QStringList started = threadIds();
        for (const QString& id : before) {
            started.removeAll(id);
        }
        QVERIFY(!started.isEmpty());
        player()->stop(first);
        QTRY_VERIFY(player()->currentTrack().isNull());
        // The worker's thread has ended once the system has let it go.
        QTRY_VERIFY(std::any_of(started.cbegin(), started.cend(),
                                [](const QString& id) { return !threadIds().contains(id); }));
        ParkedThread parked;
        QMetaObject::Connection released =
            connect(player(), &Player::playCmd, player(), [&parked] { parked.release(); });
        const auto second = track(2, kind, qPrintable(file));
        player()->play(second);
        QTRY_COMPARE(second->state(), qint32(MediaTrackBase::Playing));
        disconnect(released);
        const qint64 progress = second->position();
        QTRY_VERIFY(second->position() > progress);
    }

    void playingTheCurrentTrackRestartsIt()
    {
        const auto voice = track(1, MediaTrackBase::Audio, "voice.ogg");
        player()->play(voice);
        QTRY_COMPARE(voice->state(), qint32(MediaTrackBase::Playing));
        player()->play(voice);
        QTRY_COMPARE(voice->stateChanges.size(), 3);
        QTRY_COMPARE(voice->state(), qint32(MediaTrackBase::Playing));
        QCOMPARE(voice->stateChanges.at(1).second, qint32(MediaTrackBase::Stopped));
    }

    // A track whose bytes no reader opens starts no worker, so no report would ever come: it
    // fails at once and the player takes the next track.
    void aTrackThatCannotStartFails()
    {
        const auto playing = track(1, MediaTrackBase::Audio, "voice.ogg");
        const auto broken =
            QSharedPointer<TestTrack>::create(2, MediaTrackBase::Video, QByteArray(4000, 'x'));
        const auto next = track(3, MediaTrackBase::Audio, "tone_s16_stereo_48k.wav");
        player()->play(playing);
        QTRY_COMPARE(playing->state(), qint32(MediaTrackBase::Playing));
        player()->play(broken);
        QTRY_COMPARE(broken->state(), qint32(MediaTrackBase::Failed));
        QVERIFY(player()->currentTrack().isNull());
        player()->play(next);
        QCOMPARE(player()->currentTrack(), next);
        QTRY_COMPARE(next->state(), qint32(MediaTrackBase::Playing));

        const auto alone = QSharedPointer<TestTrack>::create(4, MediaTrackBase::Video, QByteArray(4000, 'x'));
        player()->reset();
        LogCapture log;
        // The bytes are read on the player's open thread, never on the GUI thread.
        std::atomic<QThread*> openedOn = nullptr;
        const QMetaObject::Connection watch = QObject::connect(
            cvd::AppLog::instance(), &cvd::AppLog::newMessage, cvd::AppLog::instance(),
            [&](const QString& line) {
                if (line.contains(QLatin1String("FFmpeg: avformat_open_input"))) {
                    openedOn = QThread::currentThread();
                }
            },
            Qt::DirectConnection);
        player()->play(alone);
        QCOMPARE(player()->currentTrack(), alone);
        QTRY_COMPARE(alone->state(), qint32(MediaTrackBase::Failed));
        QObject::disconnect(watch);
        QVERIFY(player()->currentTrack().isNull());
        QVERIFY(log.contains("ERROR", "mmedia", QStringLiteral("Player::startWorkers() reader init failed")));
        QVERIFY(openedOn != nullptr);
        QVERIFY(openedOn != QThread::currentThread());
    }

    void whileTheReaderOpens_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint32>("state");
        QTest::newRow("stop") << "stop" << qint32(MediaTrackBase::Stopped);
        QTest::newRow("another track") << "another track" << qint32(MediaTrackBase::Stopped);
        QTest::newRow("the same track again") << "same track" << qint32(MediaTrackBase::Playing);
        QTest::newRow("reset") << "reset" << qint32(MediaTrackBase::None);
        QTest::newRow("pause") << "pause" << qint32(MediaTrackBase::Paused);
        QTest::newRow("pause and resume") << "resume" << qint32(MediaTrackBase::Playing);
        QTest::newRow("pause and seek") << "seek" << qint32(MediaTrackBase::Paused);
    }

    // What is asked before the track's reader is open: a stop, a reset or another track ends it at
    // once and its late open starts nothing; a pause or a seek is what its workers start with.
    void whileTheReaderOpens()
    {
        QFETCH(QString, action);
        QFETCH(qint32, state);
        const auto video = track(1, MediaTrackBase::Video, "video_h264_silent.mp4");
        const auto voice = track(2, MediaTrackBase::Audio, "voice.ogg");
        player()->play(video);
        QVERIFY(!player()->hasVideoOutput());
        if (action == QLatin1String("stop")) {
            player()->stop(video);
        } else if (action == QLatin1String("another track")) {
            player()->play(voice);
            QCOMPARE(player()->currentTrack(), voice);
        } else if (action == QLatin1String("same track")) {
            player()->play(video);
            QCOMPARE(video->stateChanges.size(), 1);
            QCOMPARE(video->state(), qint32(MediaTrackBase::Stopped));
        } else if (action == QLatin1String("reset")) {
            player()->reset();
        } else if (action == QLatin1String("pause")) {
            player()->pause();
        } else if (action == QLatin1String("resume")) {
            player()->pause();
            player()->resume(0);
        } else {
            player()->pause();
            player()->setPosition(1200);
        }
        if (state == MediaTrackBase::Stopped || state == MediaTrackBase::None) {
            // At once, and for good: the open's answer comes while the voice plays.
            QCOMPARE(video->state(), state);
            if (action != QLatin1String("another track")) {
                QVERIFY(player()->currentTrack().isNull());
                player()->play(voice);
            }
            QTRY_COMPARE(voice->state(), qint32(MediaTrackBase::Playing));
            QCOMPARE(player()->currentTrack(), voice);
            QVERIFY(!player()->hasVideoOutput());
            QCOMPARE(video->state(), state);
            QVERIFY(!everPlayed(*video));
            return;
        }
        QTRY_COMPARE(video->state(), state);
        QVERIFY(player()->hasVideoOutput());
        if (state == MediaTrackBase::Paused) {
            QVERIFY(!everPlayed(*video));
        }
        if (action == QLatin1String("seek")) {
            QTRY_VERIFY(!video->currentFrame().isNull());
            QVERIFY2(video->position() >= 1150 && video->position() <= 1250,
                     qPrintable(QString::number(video->position())));
        }
    }

    // A seek while paused shows the frame at the new position as the track's still frame.
    void seekingPausedShowsTheFrameThere()
    {
        const auto video = track(1, MediaTrackBase::Video, "video_h264_silent.mp4");
        player()->play(video, true);
        QTRY_COMPARE(video->state(), qint32(MediaTrackBase::Paused));
        QVERIFY(video->currentFrame().isNull());
        player()->setPosition(1200);
        QTRY_VERIFY(!video->currentFrame().isNull());
        QVERIFY2(video->position() >= 1150 && video->position() <= 1250,
                 qPrintable(QString::number(video->position())));
        QCOMPARE(video->currentFrame().size(), QSize(160, 120));
        player()->resume(0);
        QTRY_COMPARE(video->state(), qint32(MediaTrackBase::Playing));
    }

    // A seek while paused past the last frame of a received file that a hole follows: the frame
    // there is looked for on the video worker's thread, the demuxer reading on into the hole
    // (about 128 KiB of an MPEG-TS it tries to find its packets in again), and the GUI thread
    // reads nothing of the file.
    void aPausedSeekReadsOffTheGuiThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("padded.ts"));
        QVERIFY(writePadded(path, fixture("video_h264.ts"), qint64(64) << 20));
        const auto video = QSharedPointer<TestTrack>::create(1, MediaTrackBase::Video, QByteArray(), 1);
        video->setFilePath(path);
        player()->play(video, true);
        QTRY_COMPARE(video->state(), qint32(MediaTrackBase::Paused));
        const qint64 before = bytesRead();
        const qint64 processBefore = bytesRead("/proc/self/io");
        player()->setPosition(250);
        QTRY_VERIFY(bytesRead("/proc/self/io") - processBefore > 96 * 1024);
        const qint64 read = bytesRead() - before;
        QVERIFY2(read < 8192, qPrintable(QString::number(read)));
        player()->reset();
    }

    // A received video in the cache plays from its file, which the open thread opens: the GUI
    // thread reads none of its bytes, counted by the system for the thread itself over a file
    // made large by a hole at its end, and an empty file does not start.
    void aVideoInAFilePlaysFromIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("padded.mp4"));
        QVERIFY(writePadded(path, fixture("video_h264_audio.mp4"), qint64(256) << 20));
        const auto video = QSharedPointer<TestTrack>::create(1, MediaTrackBase::Video, QByteArray(), 2);
        video->setFilePath(path);
        // The module's libraries are read when it loads, before the count.
        QVERIFY(FFmpegModule::instance().entry() != nullptr);
        const qint64 readBefore = bytesRead();
        player()->play(video);
        QCOMPARE(player()->currentTrack(), video);
        QTRY_COMPARE(video->state(), qint32(MediaTrackBase::Playing));
        const qint64 shown = video->frameCounter();
        QTRY_VERIFY(!video->currentFrame().isNull() && video->frameCounter() > shown + 3);
        // Less than one buffer of the reader's: what the event loop's wakeups read.
        const qint64 read = bytesRead() - readBefore;
        QVERIFY2(readBefore >= 0 && read < 8192, qPrintable(QString::number(read)));
        QCOMPARE(video->currentFrame().size(), QSize(160, 120));
        QCOMPARE(video->dataReads, 0);
        player()->reset();

        const QString emptyPath = dir.filePath(QStringLiteral("empty.mp4"));
        QFile empty(emptyPath);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        const auto nothing =
            QSharedPointer<TestTrack>::create(2, MediaTrackBase::Video, fixture("video_h264_audio.mp4"));
        nothing->setFilePath(emptyPath);
        LogCapture log;
        player()->play(nothing);
        QVERIFY(player()->currentTrack().isNull());
        QVERIFY(log.contains("ERROR", "mmedia",
                             QStringLiteral("Player::play() failed to load track media data")));
        QCOMPARE(nothing->dataReads, 0);
    }

    // A stop while the video worker reads through a long stretch of a received file (a small
    // video followed by a hole of 16 GiB, which the demuxer walks through until the read's
    // deadline) interrupts the read: the player waits for its workers, and they read on no further.
    void aStopInterruptsALongRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("padded.webm"));
        QVERIFY(writePadded(path, fixture("video_vp9_silent.webm"), qint64(16) << 30));
        const auto video = QSharedPointer<TestTrack>::create(1, MediaTrackBase::Video, QByteArray(), 1);
        video->setFilePath(path);
        player()->play(video);
        QTRY_COMPARE(video->state(), qint32(MediaTrackBase::Playing));
        const qint64 start = bytesRead("/proc/self/io");
        const qint64 stretch = qint64(64) << 20;
        QTRY_VERIFY(bytesRead("/proc/self/io") - start > stretch);
        const qint64 atStop = bytesRead("/proc/self/io");
        player()->reset();
        const qint64 afterStop = bytesRead("/proc/self/io") - atStop;
        QVERIFY2(afterStop < stretch, qPrintable(QString::number(afterStop)));
    }

    void aVideoWithSoundPlaysThroughSeeks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("H.264 and AAC") << "video_h264_audio.mp4";
        QTest::newRow("VP8 and Opus") << "video_vp8_audio.webm";
    }

    // A video with sound: the frames follow the sound's clock, the views read the frame shown
    // while seeks refill the ring, and the sound ends the playback.
    void aVideoWithSoundPlaysThroughSeeks()
    {
        QFETCH(QString, file);
        QSignalSpy finished(player(), &Player::finished);
        const auto video = track(1, MediaTrackBase::Video, qPrintable(file));
        player()->play(video);
        QTRY_COMPARE(video->state(), qint32(MediaTrackBase::Playing));
        for (const qint64 at : {1200, 300, 900}) {
            player()->setPosition(at);
            const qint64 shown = video->frameCounter();
            QTRY_VERIFY(!video->currentFrame().isNull() && video->frameCounter() > shown + 3);
            QCOMPARE(video->currentFrame().size(), QSize(160, 120));
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QTRY_VERIFY(player()->currentTrack().isNull());
    }

    void playingToTheEndIsRelayed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("WAV") << "tone_s16_stereo_48k.wav";
        QTest::newRow("MP3 whose channels change") << "tone_mono_frame.mp3";
    }

    void playingToTheEndIsRelayed()
    {
        QFETCH(QString, file);
        QSignalSpy finished(player(), &Player::finished);
        const auto tone = track(1, MediaTrackBase::Audio, qPrintable(file));
        player()->play(tone);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QTRY_VERIFY(player()->currentTrack().isNull());
        QCOMPARE(tone->state(), qint32(MediaTrackBase::Stopped));
    }

    void stoppingAnotherTrackIsRefused()
    {
        const auto voice = track(1, MediaTrackBase::Audio, "voice.ogg");
        player()->play(voice);
        QTRY_COMPARE(voice->state(), qint32(MediaTrackBase::Playing));
        QSignalSpy stops(player(), &Player::stopCmd);
        LogCapture log;
        player()->stop(track(2, MediaTrackBase::Audio, "voice.ogg"));
        QCOMPARE(stops.size(), 0);
        QVERIFY(log.contains("ERROR", "mmedia", QStringLiteral("Player::stop() track is null")));
        player()->stop({});
        QCOMPARE(stops.size(), 1);
    }

    void animationsGoToTheGifWorker()
    {
        const auto voice = track(1, MediaTrackBase::Audio, "voice.ogg");
        player()->play(voice);
        QSignalSpy stops(player(), &Player::stopCmd);
        const auto gif = track(7, MediaTrackBase::Gif, "animation.gif");
        player()->play(gif);
        QCOMPARE(player()->currentTrack(), voice);
        QCOMPARE(stops.size(), 0);
        QVERIFY(player()->gifWorker() != nullptr);
        QVERIFY(player()->gifWorker()->isPlaying(7));
        player()->stop(gif);
        QVERIFY(!player()->gifWorker()->isPlaying(7));
        // A stopped animation can be started again.
        QVERIFY(gif->isStopped());
        player()->play(gif);
        QVERIFY(gif->isPlaying());
        player()->releaseAnimations();
        QVERIFY(gif->isStopped());
    }

    void volumeReachesTheWorker()
    {
        QSignalSpy volumes(player(), &Player::setVolumeCmd);
        player()->setVolume(0.5f);
        QCOMPARE(volumes.size(), 1);
        QCOMPARE(player()->volume(), 1.f);
        const auto voice = track(1, MediaTrackBase::Audio, "voice.ogg");
        player()->play(voice);
        player()->setVolume(0.5f);
        QTRY_COMPARE(player()->volume(), 0.5f);
    }

    // Video plays without the audio output, so reset stops it all the same.
    void resetWithoutTheDeviceStillStops()
    {
        Player::releaseAudioPlayback();
        const auto video = track(1, MediaTrackBase::Video, "video_h264_silent.mp4");
        player()->play(video);
        QTRY_COMPARE(video->state(), qint32(MediaTrackBase::Playing));
        LogCapture log;
        player()->reset();
        QVERIFY(log.contains("INFO", "mmedia",
                             QStringLiteral("Player::reset(): audio playback not initialized")));
        QVERIFY(player()->currentTrack().isNull());
        QVERIFY(!player()->hasVideoOutput());
        QVERIFY(!video->frameQueue()->isAllocated());
        player()->playSound(3, false);
        QVERIFY(log.contains("INFO", "mmedia",
                             QStringLiteral("Player::play( 3 ): audio playback not initialized")));
        QVERIFY(Player::initAudioPlayback());
    }

    // Without the output device a video with sound shows its pictures, seeks and ends all the same.
    void aVideoWithSoundPlaysWithoutTheDevice()
    {
        Player::releaseAudioPlayback();
        const auto reopen = qScopeGuard([] { Player::initAudioPlayback(); });
        QSignalSpy finished(player(), &Player::finished);
        const auto video = track(1, MediaTrackBase::Video, "video_h264_audio.mp4");
        player()->play(video);
        QTRY_COMPARE(video->state(), qint32(MediaTrackBase::Playing));
        QVERIFY(player()->hasVideoOutput());
        QTRY_VERIFY(video->position() >= 500);
        const int shown = video->changes;
        player()->setPosition(200);
        QTRY_VERIFY(video->position() < 500);
        QTRY_VERIFY(video->changes > shown);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(video->state(), qint32(MediaTrackBase::Stopped));
        QTRY_VERIFY(player()->currentTrack().isNull());
    }

    void soundsDuckTheTrackAndPlayOnce()
    {
        QSignalSpy mutes(player(), &Player::muteCmd);
        player()->playSound(Player::NewMessage, false);
        QCOMPARE(mutes.size(), 1);
        QCOMPARE(mutes.first().at(0).toInt(), device()->soundDuration(Player::NewMessage));
        QCOMPARE(device()->sourceState(Player::NewMessage), 1);
        player()->playSound(Player::NewMessage, false);
        QCOMPARE(mutes.size(), 1);
        player()->playSound(Player::RingTone, true);
        QCOMPARE(device()->sourceState(Player::RingTone), 1);
        player()->stopSound(Player::RingTone);
        QCOMPARE(device()->sourceState(Player::RingTone), 3);
    }

    // A clock of the test's own for the sounds it schedules; the frames of a playing video follow
    // the process clock, so it is not held still for the other tests.
    void delayedSoundsFallDueOnTheClock()
    {
        ManualMediaClock clock;
        QSignalSpy mutes(player(), &Player::muteCmd);
        player()->playSoundDelayed(Player::CallReconnecting, 0);
        player()->checkAwaitingPlayback();
        QCOMPARE(mutes.size(), 0);
        player()->playSoundDelayed(Player::CallReconnecting, 3000);
        player()->playSoundDelayed(Player::CallReconnecting, 5000);
        player()->playSoundDelayed(Player::Shutter, 3000);
        player()->stopSound(Player::Shutter);
        clock.now += 4999;
        player()->checkAwaitingPlayback();
        QCOMPARE(mutes.size(), 0);
        clock.now += 1;
        player()->checkAwaitingPlayback();
        QCOMPARE(mutes.size(), 1);
        QCOMPARE(device()->sourceState(Player::CallReconnecting), 1);
        QCOMPARE(device()->sourceState(Player::Shutter) == 1, false);
        // Falling due while the same sound plays: dropped.
        player()->playSoundDelayed(Player::CallReconnecting, 10);
        clock.now += 10;
        player()->checkAwaitingPlayback();
        QCOMPARE(mutes.size(), 1);
    }

    void framePacing_data()
    {
        QTest::addColumn<bool>("withAudio");
        QTest::addColumn<double>("audioClock");
        QTest::addColumn<int>("timerMs");
        QTest::addColumn<bool>("due");
        QTest::addColumn<double>("clockAdvance");
        QTest::newRow("silent") << false << 0.0 << 40 << true << 0.0;
        QTest::newRow("in step") << true << 1.04 << 40 << true << 0.04;
        QTest::newRow("video late by 50 ms") << true << 1.09 << 10 << true << 0.0;
        QTest::newRow("video early by 50 ms") << true << 0.99 << 80 << true << 0.08;
        QTest::newRow("ten seconds off") << true << 11.04 << 0 << false << 0.0;
    }

    // Frames 40 ms apart: the second one's schedule against the audio clock.
    void framePacing()
    {
        QFETCH(bool, withAudio);
        QFETCH(double, audioClock);
        QFETCH(int, timerMs);
        QFETCH(bool, due);
        QFETCH(double, clockAdvance);
        FramePacer pacer;
        const double now = 100.0;
        pacer.next(1.0, now, withAudio, 1.0);
        const double before = pacer.frameClock();
        const FramePacer::Step step = pacer.next(1.04, now, withAudio, audioClock);
        QCOMPARE(step.timerMs, timerMs);
        QCOMPARE(step.frameDue, due);
        QVERIFY(qAbs(pacer.frameClock() - before - clockAdvance) < 1e-9);
    }

    void aLateFrameRestartsTheClock()
    {
        FramePacer pacer;
        pacer.next(1.0, 100.0, true, 1.0);
        // The clock fell 200 ms behind the frames: show the next at once.
        const FramePacer::Step step = pacer.next(1.04, 100.3, true, 1.04);
        QCOMPARE(step.timerMs, 0);
        QVERIFY(!step.frameDue);
        QCOMPARE(pacer.frameClock(), 100.3);
    }

    // A screen recording's still screen: no frame from 1.5 s to 4 s. Each frame is shown at its
    // time, with the sound or, without it, a frame step apart from the last: the picture of 1.5 s
    // stays for the 2.5 s till the next, which is held meanwhile and comes then. After a seek the
    // pacer starts again, and a frame far from the last comes at once.
    void aStillScreenKeepsItsTime_data()
    {
        QTest::addColumn<bool>("withAudio");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("silent") << false << 0.035;
        // The clock follows the sound within two frame steps.
        QTest::newRow("with sound") << true << 0.07;
    }

    void aStillScreenKeepsItsTime()
    {
        QFETCH(bool, withAudio);
        QFETCH(double, tolerance);
        QList<double> frames;
        for (int i = 1; i <= 45; ++i) {
            frames.append(i / 30.0);
        }
        frames << 4.0 << 4.0 + 1 / 30.0 << 4.0 + 2 / 30.0;
        FramePacer pacer;
        // The sound plays from 0 at 100 s on the process clock.
        const double start = 100.0;
        double now = start;
        QList<double> shown;
        for (int shot = 0; shot < 1000 && shown.size() < frames.size(); ++shot) {
            const FramePacer::Step step = pacer.next(frames[shown.size()], now, withAudio, now - start);
            QVERIFY2(step.frameDue || step.held,
                     qPrintable(QStringLiteral("frame %1 dropped").arg(shown.size())));
            if (step.frameDue) {
                shown.append(now);
            }
            now += step.timerMs / 1000.0;
        }
        QCOMPARE(shown.size(), frames.size());
        for (qsizetype i = 1; i < frames.size(); ++i) {
            const double late = (shown[i] - shown[0]) - (frames[i] - frames[0]);
            QVERIFY2(
                qAbs(late) <= tolerance,
                qPrintable(QStringLiteral("the frame at %1 s shown %2 s late").arg(frames[i]).arg(late)));
        }
        pacer.restart();
        const FramePacer::Step step = pacer.next(60.0, now, withAudio, 60.0);
        QVERIFY(step.frameDue);
        QVERIFY(!step.held);
    }

    void probes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("animation");
        QTest::addColumn<bool>("audio");
        QTest::newRow("WAV") << "tone_s16_stereo_48k.wav" << qint64(1000) << QSize(0, 0) << false << true;
        QTest::newRow("silent H.264")
            << "video_h264_silent.mp4" << qint64(2000) << QSize(160, 120) << true << false;
        QTest::newRow("VP8 with sound")
            << "video_vp8_audio.webm" << qint64(2000) << QSize(160, 120) << false << true;
        QTest::newRow("GIF") << "animation.gif" << qint64(900) << QSize(64, 48) << false << false;
        QTest::newRow("MP3 with cover art")
            << "song_cover.mp3" << qint64(1030) << QSize(0, 0) << false << true;
        // Containers the MIME database does not name as audio or video, or does not know.
        QTest::newRow("Matroska") << "video_h264_aac_subtitle.mkv" << qint64(300) << QSize(64, 48) << false
                                  << true;
        QTest::newRow("ASF") << "video_wmv_wma.wmv" << qint64(343) << QSize(64, 48) << false << true;
        QTest::newRow("WMV saved as .asf")
            << "video_wmv_wma.asf" << qint64(343) << QSize(64, 48) << false << true;
        QTest::newRow("fragmented MP4")
            << "video_h264_fragmented.mp4" << qint64(300) << QSize(64, 48) << true << false;
        QTest::newRow("raw MPEG audio layer II")
            << "tone.mp2" << qint64(1008) << QSize(0, 0) << false << true;
    }

    void probes()
    {
        QFETCH(QString, file);
        QFETCH(qint64, duration);
        QFETCH(QSize, size);
        QFETCH(bool, animation);
        QFETCH(bool, audio);
        const QByteArray bytes = fixture(qPrintable(file));
        const QString path = fixturePath(qPrintable(file));
        QVERIFY(qAbs(Player::getDuration(bytes) - duration) <= 30);
        QVERIFY(qAbs(Player::getDuration(path) - duration) <= 30);
        for (const VideoAttributes& attributes :
             {Player::getVideoAttributes(bytes), Player::getVideoAttributes(path)}) {
            QCOMPARE(QSize(attributes.width, attributes.height), size);
            QCOMPARE(attributes.frame.size(), size);
            QVERIFY(qAbs(attributes.duration - duration) <= 30);
            QCOMPARE(attributes.isAnimation, animation);
            QCOMPARE(attributes.hasAudio, audio);
        }
        QCOMPARE(Player::isAnimation(bytes), animation);
        QCOMPARE(Player::hasAudio(bytes), audio);
    }

    void probesOfNothing()
    {
        LogCapture log;
        QCOMPARE(Player::getDuration(QStringLiteral("/nonexistent/a.ogg")), qint64(0));
        QVERIFY(log.contains("ERROR", "mmedia",
                             QStringLiteral("Player::getDuration() file  /nonexistent/a.ogg  is not exist")));
        QCOMPARE(Player::getDuration(QByteArray()), qint64(0));
        QVERIFY(log.contains("ERROR", "mmedia", QStringLiteral("Player::getDuration() data is empty")));
        QVERIFY(Player::getVideoAttributes(QStringLiteral("/nonexistent/a.mp4")).frame.isNull());
        QVERIFY(createMediaReader(pngBytes()) == nullptr);
        QVERIFY(createMediaReader(QByteArray()) == nullptr);
        QVERIFY(dynamic_cast<GifMediaReader*>(createMediaReader(fixture("animation.gif")).get()) != nullptr);
        QVERIFY(!Player::isAnimation(QByteArray()));
        QVERIFY(!Player::hasAudio(pngBytes()));
    }
};

QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
