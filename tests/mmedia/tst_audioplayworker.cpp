/*
 * Checks how an audio play worker starts, pauses, seeks, ducks, stops and ends a track, by reading
 * the states and signals it reports and the gain, queue and source state of the shared output
 * device. A test builds a rig around a reader, makes its calls on the worker inside rig.run, then
 * waits for the outcome with the QTRY macros. The state numbers read as 0 playing, 1 paused, 2
 * stopped and 3 refused. The device is one instance, opened before the first test and closed after
 * the last, so its stream has to be stopped between tests.
 */
#include "../support/logcapture.h"
#include "fakereader.h"
#include "mmedia/audioplaydevice.h"
#include "mmedia/ffmpegmediareader.h"
#include "openalbackend.h"
#include "workerrig.h"

#include <QTest>

#include <atomic>

using namespace cvd::mmedia;

namespace {

// One second of sound at 48 kHz, counted in samples. Readers are built from multiples of it, and
// queuedSamples() reports in the same unit.
constexpr qint64 Second = 48000;

AudioPlayDevice* device()
{
    return AudioPlayDevice::instance();
}

} // namespace

// The worker's state machine on OpenAL Soft's null back end, which plays in real time.
class TestAudioPlayWorker : public QObject
{
    Q_OBJECT

private:
    // Constructed with the test object, so it is in place before initTestCase() opens the device
    // and outlives the close in cleanupTestCase().
    OpenAlBackend m_backend{"null"};

private slots:
    void initTestCase() { QVERIFY(device()->open()); }

    // Runs after each test function and each data row, when the test's own rig is already gone.
    // Without it a sound still queued on the shared stream would reach into the next test's source
    // state and gain.
    void cleanup() { device()->stopStream(); }

    void cleanupTestCase() { device()->close(); }

    // A track started paused has a source that never played; resuming starts it. First, while the
    // stream source is new.
    void startingPausedPreloads()
    {
        AudioWorkerRig rig(std::make_shared<FakeReader>(Second, Second, Second));
        rig.run([&rig] { rig.worker->play(1, true); });
        QTRY_COMPARE(rig.lastState(), 1);
        // Source state 0 is a source that never started. One paused after playing reads 2, so the
        // two ways of being paused can be told apart here.
        QCOMPARE(device()->sourceState(-1), 0);
        // 48000 samples at 4 bytes each are 192000 bytes, well under a chunk, so the whole second
        // is queued before anything plays.
        QCOMPARE(device()->queuedSamples(), Second);
        rig.run([&rig] { rig.worker->resume(0); });
        QTRY_COMPARE(rig.lastState(), 0);
        QCOMPARE(device()->sourceState(-1), 1);
    }

    // The device takes a sound in chunks of about 1 MiB, however long its frames: a minute of
    // 8 kHz in one block, 11 MiB once converted, preloads one chunk.
    void aLongFrameIsQueuedInChunks()
    {
        auto reader = std::make_shared<FFmpegMediaReader>(fixture("rate_8000_one_block.mkv"));
        QVERIFY(reader->open());
        AudioWorkerRig rig(reader);
        rig.run([&rig] { rig.worker->play(1, true); });
        QTRY_COMPARE(rig.lastState(), 1);
        const qint64 queued = device()->queuedSamples();
        // Dividing by 4 turns bytes into samples. With chunks of about 1 MiB the bounds are
        // roughly 262000 and 524000 samples, while the whole minute would be 60 * 48000 = 2880000.
        QVERIFY2(queued >= AudioPlayWorker::ChunkBytes / 4 && queued <= 2 * AudioPlayWorker::ChunkBytes / 4,
                 qPrintable(QString::number(queued)));
    }

    void refusedStarts_data()
    {
        QTest::addColumn<bool>("withReader");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("message");
        QTest::newRow("no reader") << false << true
                                   << QStringLiteral("AudioPlayWorker::play() reader is not initialized");
        QTest::newRow("no sound") << true << false
                                  << QStringLiteral("AudioPlayWorker::play() incorrect track type");
    }

    void refusedStarts()
    {
        QFETCH(bool, withReader);
        QFETCH(bool, audio);
        QFETCH(QString, message);
        std::shared_ptr<MediaReader> reader;
        if (withReader) {
            // This file opens but has no sound, so play() gets past the reader check and is
            // refused for the track type instead.
            auto ffmpeg = std::make_shared<FFmpegMediaReader>(fixture("video_h264_silent.mp4"));
            QVERIFY(ffmpeg->open());
            reader = ffmpeg;
        }
        Q_UNUSED(audio);
        // Has to exist before play() runs, since the refusal is logged during that call.
        LogCapture log;
        AudioWorkerRig rig(reader);
        rig.run([&rig] { rig.worker->play(0, false); });
        QTRY_COMPARE(rig.lastState(), 3);
        QVERIFY(log.contains("ERROR", "mmedia", message));
    }

    // The second play() is not ignored: it stops the sound that is running and then reports the
    // refusal. The states are therefore 0, 2, 3, and a new sound needs a new worker.
    void aWorkerPlaysOnce()
    {
        AudioWorkerRig rig(std::make_shared<FakeReader>(Second, Second, Second));
        rig.run([&rig] { rig.worker->play(1, false); });
        QTRY_COMPARE(rig.lastState(), 0);
        LogCapture log;
        rig.run([&rig] { rig.worker->play(1, false); });
        QTRY_COMPARE(rig.lastState(), 3);
        QCOMPARE(rig.states->size(), 3);
        QCOMPARE(rig.states->at(1).at(0).toInt(), 2);
        QVERIFY(log.contains("ERROR", "mmedia", QStringLiteral("AudioPlayWorker::play() incorrect state")));
    }

    void pausingAtVolumeZeroIsImmediate()
    {
        AudioWorkerRig rig(std::make_shared<FakeReader>(10 * Second, 10 * Second, Second));
        // All three calls share one run, so the pause already finds the volume at zero. With
        // nothing audible to fade, the source goes straight to paused, state 2.
        rig.run([&rig] {
            rig.worker->play(1, false);
            rig.worker->setVolume(0.f);
            rig.worker->pause();
        });
        QTRY_COMPARE(rig.lastState(), 1);
        QCOMPARE(device()->sourceState(-1), 2);
    }

    void pausingFadesOutFirst()
    {
        AudioWorkerRig rig(std::make_shared<FakeReader>(10 * Second, 10 * Second, Second));
        int stateAfterPause = -1;
        int sourceAfterPause = -1;
        rig.run([&] {
            rig.worker->play(1, false);
            rig.worker->pause();
            // Read inside the run, right after pause() returns, because the worker's delayed step
            // could already have happened by the time the test thread looked.
            stateAfterPause = rig.lastState();
            sourceAfterPause = device()->sourceState(-1);
        });
        // The fade takes 64 ms and the pause follows 64 ms later: nothing is paused yet.
        QCOMPARE(stateAfterPause, 0);
        QCOMPARE(sourceAfterPause, 1);
        QTRY_COMPARE(rig.lastState(), 1);
        // The fade leaves the stream gain at zero for as long as the pause lasts, so resume() has
        // to raise it again as well as restart the source.
        QCOMPARE(device()->streamGain(), 0.f);
        rig.run([&rig] { rig.worker->resume(100); });
        QTRY_COMPARE(rig.lastState(), 0);
        QTRY_COMPARE(device()->streamGain(), 1.f);
    }

    void stoppingFadesOutThenStops()
    {
        AudioWorkerRig rig(std::make_shared<FakeReader>(10 * Second, 10 * Second, Second));
        int stateAfterStop = -1;
        rig.run([&] {
            rig.worker->play(1, false);
            rig.worker->stop(false);
            stateAfterStop = rig.lastState();
        });
        QCOMPARE(stateAfterStop, 0);
        QTRY_COMPARE(rig.lastState(), 2);
        QCOMPARE(device()->sourceState(-1), 3);
        // Both a stop and the natural end of a track lead to state 2. The finished signal is what
        // separates them, and a requested stop must not emit it.
        QCOMPARE(rig.finished->size(), 0);
    }

    void aStopDuringAFadeOutStops_data()
    {
        QTest::addColumn<bool>("seek");
        QTest::newRow("during a pause's fade-out") << false;
        QTest::newRow("during a seek's fade-out") << true;
    }

    // The step a pause or seek takes after its fade-out waits behind the stop, which then drops it.
    void aStopDuringAFadeOutStops()
    {
        QFETCH(bool, seek);
        auto reader = std::make_shared<FakeReader>(10 * Second, 10 * Second, Second);
        AudioWorkerRig rig(reader);
        rig.run([&] {
            rig.worker->play(1, false);
            if (seek) {
                rig.worker->setPosition(3000);
            } else {
                rig.worker->pause();
            }
            rig.worker->stop(false);
        });
        QTRY_COMPARE(rig.lastState(), 2);
        QCOMPARE(device()->sourceState(-1), 3);
        // Nothing queued behind the stop runs later: the worker's own timer passes the time the
        // pause or seek would have taken.
        std::atomic<bool> passed{false};
        // 200 ms outlasts the 64 ms fade plus the 64 ms after it, so a step that had survived the
        // stop would have run by then.
        rig.run([&] { QTimer::singleShot(200, rig.worker, [&passed] { passed = true; }); });
        QTRY_VERIFY(passed.load());
        QCOMPARE(rig.lastState(), 2);
        // Just 0 for the start and 2 for the stop. A state 1 in between would mean that the
        // dropped pause had still been carried out.
        QCOMPARE(rig.states->size(), 2);
        QVERIFY(reader->seeks().isEmpty());
    }

    void volumeIsLimitedOnTheSourceOnly()
    {
        AudioWorkerRig rig(std::make_shared<FakeReader>(Second, Second, Second));
        rig.run([&rig] {
            rig.worker->play(1, false);
            rig.worker->setVolume(2.f);
        });
        // The gain is capped at 1.3 while the worker keeps the requested 2, so volume() returns
        // what the caller set and not what is heard.
        QCOMPARE(device()->streamGain(), 1.3f);
        QCOMPARE(rig.worker->volume(), 2.f);
    }

    void seekingWhilePausedReports_data()
    {
        QTest::addColumn<bool>("video");
        QTest::newRow("audio") << false;
        QTest::newRow("video") << true;
    }

    void seekingWhilePausedReports()
    {
        QFETCH(bool, video);
        auto reader = std::make_shared<FakeReader>(10 * Second, 10 * Second, Second, false, video);
        AudioWorkerRig rig(reader);
        rig.run([&rig] { rig.worker->play(1, true); });
        QTRY_COMPARE(rig.lastState(), 1);
        rig.run([&rig] { rig.worker->setPosition(4000); });
        // A paused track has no fade to wait for: the reader is asked within the call, and for
        // exactly 4000 ms, without the 64 ms added when playing.
        QCOMPARE(reader->seeks(), QList<qint64>{4000});
        QTRY_COMPARE(rig.pausedFrames->size() + rig.progress->size(), 1);
        // One seek gives one report. With video it is a paused frame, with sound alone a progress
        // signal carrying the new position.
        QCOMPARE(rig.pausedFrames->size(), video ? 1 : 0);
        if (!video) {
            QCOMPARE(rig.progress->first().at(0).toLongLong(), qint64(4000));
        }
    }

    void seekingWhilePlayingLandsLater()
    {
        auto reader = std::make_shared<FakeReader>(10 * Second, 10 * Second, Second);
        AudioWorkerRig rig(reader);
        // Starts with a dummy entry, so that finding it empty proves the lambda ran and saw no
        // seek.
        QList<qint64> seeksAfterCall{-1};
        rig.run([&] {
            rig.worker->play(1, false);
            rig.worker->setPosition(3000);
            seeksAfterCall = reader->seeks();
        });
        QVERIFY(seeksAfterCall.isEmpty());
        // The track plays on for the 64 ms of the fade-out, and the target moves along with it:
        // 3000 + 64 = 3064.
        QTRY_COMPARE(reader->seeks(), QList<qint64>{3064});
        QTRY_VERIFY(!rig.progress->isEmpty());
        QVERIFY(rig.progress->last().at(0).toLongLong() >= 3064);
    }

    // Silent already, the fade-out a seek waits for ends at once.
    void seekingAtVolumeZeroStillSeeks()
    {
        auto reader = std::make_shared<FakeReader>(10 * Second, 10 * Second, Second);
        AudioWorkerRig rig(reader);
        rig.run([&rig] {
            rig.worker->play(1, false);
            rig.worker->setVolume(0.f);
            rig.worker->setPosition(3000);
        });
        // The 64 ms are added here too, although there is no fade to hear, and the track stays in
        // the playing state.
        QTRY_COMPARE(reader->seeks(), QList<qint64>{3064});
        QCOMPARE(rig.lastState(), 0);
    }

    // A sound of 6000 ms ducks the track to its floor for 2744 ms and raises it over 256 ms; a
    // negative duration stays silent until the unmute alone brings the sound back. Each level is
    // seen to hold while half a second of the track plays.
    void duckingHoldsTheFloor()
    {
        AudioWorkerRig rig(std::make_shared<FakeReader>(20 * Second, 20 * Second, Second));
        // Position in ms from the latest progress signal, or 0 before the first one.
        const auto played = [&rig] {
            return rig.progress->isEmpty() ? qint64(0) : rig.progress->last().at(0).toLongLong();
        };
        // Measures time by the track's progress, not by the clock, so a stalled track fails after
        // 5 s instead of passing. The gain is compared exactly, once the 500 ms have played.
        const auto holds = [&](float gain) {
            const qint64 from = played();
            return QTest::qWaitFor([&] { return played() >= from + 500; }, 5000) &&
                   device()->streamGain() == gain;
        };
        rig.run([&rig] { rig.worker->play(1, false); });
        QTRY_COMPARE(device()->streamGain(), 1.f);
        rig.run([&rig] { rig.worker->muteAudio(6000); });
        QTRY_COMPARE(device()->streamGain(), 0.15f);
        QVERIFY(holds(0.15f));
        // Floor and rise take 2744 + 256 = 3000 ms, half the sound's length. The longer limit
        // leaves room on a slow machine beyond the macro's default of 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(device()->streamGain(), 1.f, 10000);
        rig.run([&rig] { rig.worker->muteAudio(-1); });
        QTRY_COMPARE(device()->streamGain(), 0.f);
        QVERIFY(holds(0.f));
        rig.run([&rig] { rig.worker->unmuteAudio(); });
        QTRY_COMPARE(device()->streamGain(), 1.f);
    }

    void playingToTheEndFinishes()
    {
        AudioWorkerRig rig(std::make_shared<FakeReader>(Second / 2, Second / 2, Second / 4));
        rig.run([&rig] { rig.worker->play(1, false); });
        QTRY_COMPARE(rig.finished->size(), 1);
        QCOMPARE(rig.lastState(), 2);
        // The device is paused some time after the finished signal, so this has to wait and not
        // check at once.
        QTRY_VERIFY(device()->isDevicePaused());
    }
};

QTEST_GUILESS_MAIN(TestAudioPlayWorker)
#include "tst_audioplayworker.moc"
