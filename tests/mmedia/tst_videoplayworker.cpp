#include "../support/logcapture.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/videoplayworker.h"
#include "openalbackend.h"
#include "testtrack.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <semaphore>
#include <thread>

using namespace cvd::mmedia;

namespace {

// A video worker on its own thread over a reader of a fixture, filling a track's ring.
class VideoRig
{
public:
    explicit VideoRig(const char* file, qint32 kind = MediaTrackBase::Video)
        : track(1, kind, fixture(file))
    {
        if (file[0] != '\0') {
            auto ffmpeg = std::make_shared<FFmpegMediaReader>(track.data());
            if (ffmpeg->open()) {
                reader = ffmpeg;
            }
        }
        m_thread.start();
        worker = new VideoPlayWorker(&m_thread, track.frameQueue(), [this] { return reader; });
        states = std::make_unique<QSignalSpy>(worker, &VideoPlayWorker::stateChanged);
        finished = std::make_unique<QSignalSpy>(worker, &VideoPlayWorker::finished);
        pausedFrames = std::make_unique<QSignalSpy>(worker, &VideoPlayWorker::canReadPausedVideoFrame);
        progress = std::make_unique<QSignalSpy>(worker, &VideoPlayWorker::progress);
    }

    ~VideoRig()
    {
        m_thread.quit();
        m_thread.wait();
    }

    template <typename Call> void run(Call call)
    {
        QMetaObject::invokeMethod(worker, call, Qt::BlockingQueuedConnection);
    }

    int lastState() const { return states->isEmpty() ? -1 : states->last().at(0).toInt(); }

    // Takes frames as the player's timer does until the count is reached or the worker stops.
    int consume(int count, double* lastPts = nullptr)
    {
        int shown = 0;
        double last = -1.0;
        while (shown < count && finished->isEmpty()) {
            VideoFrame frame;
            const bool ready = QTest::qWaitFor(
                [&] {
                    frame = worker->nextFrame();
                    return (frame.state == VideoFrame::Ready && frame.pts != last) || !finished->isEmpty();
                },
                5000);
            if (!ready || frame.state != VideoFrame::Ready || frame.pts == last) {
                break;
            }
            last = frame.pts;
            ++shown;
        }
        if (lastPts != nullptr) {
            *lastPts = last;
        }
        return shown;
    }

    TestTrack track;
    std::shared_ptr<MediaReader> reader;
    VideoPlayWorker* worker;
    std::unique_ptr<QSignalSpy> states;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> pausedFrames;
    std::unique_ptr<QSignalSpy> progress;

private:
    QThread m_thread;
};

// The reader of a fixture that notes the size of the pictures its conversion gave.
class NotingReader : public FFmpegMediaReader
{
public:
    using FFmpegMediaReader::FFmpegMediaReader;

    ReadResult readVideoFrame(VideoFrame* frame, bool fromQueue) override
    {
        const ReadResult result = FFmpegMediaReader::readVideoFrame(frame, fromQueue);
        if (result == Ok) {
            given.store(qint64(frame->image.width()) << 32 | frame->image.height());
        }
        return result;
    }

    QSize givenSize() const
    {
        const qint64 size = given.load();
        return QSize(int(size >> 32), int(size & 0xffffffff));
    }

    std::atomic<qint64> given{0};
};

} // namespace

class TestVideoPlayWorker : public QObject
{
    Q_OBJECT

private slots:
    void refusedStarts()
    {
        LogCapture log;
        VideoRig audioType("video_h264_silent.mp4");
        audioType.run([&audioType] { audioType.worker->play(1, false); });
        QTRY_COMPARE(audioType.lastState(), 3);
        QVERIFY(log.contains("ERROR", "mmedia",
                             QStringLiteral("VideoPlayWorker::play() invalid track type = 1")));
        VideoRig noReader("");
        noReader.run([&noReader] { noReader.worker->play(0, false); });
        QTRY_COMPARE(noReader.lastState(), 3);
        QVERIFY(log.contains("ERROR", "mmedia",
                             QStringLiteral("VideoPlayWorker::play() reader is not initialized")));
    }

    void aSilentVideoPlaysToItsLastFrame()
    {
        VideoRig rig("video_h264_silent.mp4");
        rig.run([&rig] { rig.worker->play(0, false); });
        QTRY_COMPARE(rig.lastState(), 0);
        QTRY_COMPARE(rig.track.frameQueue()->count(), 5u);
        // The frames to the last are shown before the worker reports the end; the timer's first
        // look moves past the first frame when a second is ready.
        double last = 0.0;
        QVERIFY(rig.consume(100, &last) >= 49);
        QCOMPARE(last, 1.96);
        QTRY_COMPARE(rig.finished->size(), 1);
        QCOMPARE(rig.lastState(), 2);
        QVERIFY(!rig.track.frameQueue()->isAllocated());
        QVERIFY(!rig.progress->isEmpty());
        QVERIFY(rig.progress->last().at(0).toLongLong() >= 1700);
    }

    // An 8K video shown small is converted straight to the size shown: no picture of DCI 4K is
    // made and painted smaller. A reader that gives another size has its pictures scaled.
    void framesAreConvertedAtTheSizeShown()
    {
        VideoRig rig("video_h264_8k.mp4");
        auto noting = std::make_shared<NotingReader>(rig.track.data());
        QVERIFY(noting->open());
        rig.reader = noting;
        rig.worker->setWithoutSound(true);
        rig.worker->setScalingHint(QSize(480, 270));
        rig.run([&rig] { rig.worker->play(0, false); });
        QTRY_COMPARE(rig.track.frameQueue()->count(), 5u);
        QCOMPARE(noting->givenSize(), QSize(480, 270));
        QCOMPARE(rig.track.frameQueue()->current().image.size(), QSize(480, 270));
        rig.run([&rig] { rig.worker->stop(); });
    }

    void aGifLikeVideoLoops()
    {
        VideoRig rig("video_h264_silent.mp4", MediaTrackBase::GifLikeVideo);
        rig.run([&rig] { rig.worker->play(3, false); });
        QCOMPARE(rig.consume(70), 70);
        QCOMPARE(rig.finished->size(), 0);
        QCOMPARE(rig.lastState(), 0);
    }

    void playingAgainStopsFirst()
    {
        VideoRig rig("video_h264_silent.mp4");
        rig.run([&rig] { rig.worker->play(0, false); });
        rig.run([&rig] { rig.worker->play(0, true); });
        QTRY_COMPARE(rig.states->size(), 3);
        QCOMPARE(rig.states->at(1).at(0).toInt(), 2);
        QCOMPARE(rig.lastState(), 1);
    }

    // With sound the frames come from the packet queue that the audio side fills.
    void withSoundAnEmptyQueueWaits()
    {
        VideoRig rig("video_h264_audio.mp4");
        rig.run([&rig] { rig.worker->play(0, false); });
        QTRY_COMPARE(rig.lastState(), 0);
        rig.run([&rig] { rig.worker->videoReadTimerShot(); });
        QCOMPARE(rig.lastState(), 0);
        QCOMPARE(rig.track.frameQueue()->count(), 0u);
    }

    // With sound the audio side ends the playback: at the end of the video the worker keeps
    // looking, so a seek the audio side makes later brings pictures again.
    void withSoundASeekAfterTheEndBringsFrames()
    {
        VideoRig rig("video_h264_audio.mp4");
        QVERIFY(rig.reader);
        rig.run([&rig] { rig.worker->play(0, false); });
        QTRY_COMPARE(rig.lastState(), 0);
        // The audio side reads the whole file, queueing the video's packets.
        QByteArray pcm;
        qint64 samples = 0;
        for (int i = 0; i < 1000 && rig.reader->readAudio(pcm, samples) == MediaReader::Ok; ++i) {
            pcm.clear();
        }
        QVERIFY(QTest::qWaitFor(
            [&rig] {
                const VideoFrame frame = rig.worker->nextFrame();
                return frame.state == VideoFrame::Ready && frame.pts > 1.9;
            },
            5000));
        rig.run([&rig] { rig.worker->videoReadTimerShot(); });
        QCOMPARE(rig.lastState(), 0);
        QCOMPARE(rig.finished->size(), 0);

        rig.reader->setPosition(0);
        for (int i = 0; i < 5 && rig.reader->readAudio(pcm, samples) == MediaReader::Ok; ++i) {
            pcm.clear();
        }
        QVERIFY(QTest::qWaitFor(
            [&rig] {
                const VideoFrame frame = rig.worker->nextFrame();
                return frame.state == VideoFrame::Ready && frame.pts < 1.0;
            },
            5000));
    }

    void seekingWhilePausedAsksForTheFrame()
    {
        VideoRig rig("video_h264_silent.mp4");
        rig.run([&rig] {
            rig.worker->play(0, false);
            rig.worker->setPosition(500);
        });
        QCOMPARE(rig.pausedFrames->size(), 0);
        rig.run([&rig] {
            rig.worker->pause();
            rig.worker->setPosition(1000);
        });
        QTRY_COMPARE(rig.pausedFrames->size(), 1);
    }

    void resumingAStoppedWorkerFails()
    {
        VideoRig rig("video_h264_silent.mp4");
        rig.run([&rig] {
            rig.worker->play(0, false);
            rig.worker->stop();
            rig.worker->resume();
        });
        QTRY_COMPARE(rig.lastState(), 3);
    }

    void progressFollowsTheShownFrames()
    {
        VideoRig rig("");
        VideoFrameQueue* ring = rig.track.frameQueue();
        ring->allocate();
        for (double pts : {0.1, 0.2, 0.25}) {
            ring->fill([pts](VideoFrame* frame) {
                frame->image = QImage(2, 2, QImage::Format_ARGB32_Premultiplied);
                frame->pts = pts;
                return true;
            });
        }
        for (int i = 0; i < 3; ++i) {
            rig.worker->nextFrame();
        }
        QCOMPARE(rig.progress->size(), 1);
        QCOMPARE(rig.progress->first().at(0).toLongLong(), qint64(250));
    }

    // A read that takes long (a small video padded with a gigabyte the demuxer walks through)
    // holds the worker only: the player's frame step on the GUI thread returns at once with the
    // frame decoded before it, and a seek meanwhile drops the frame being read. Both sides run on
    // threads of the test's own, which the thread sanitizer watches.
    void theFrameStepReturnsWhileAReadIsHeld()
    {
        VideoRig rig("");
        VideoFrameQueue* ring = rig.track.frameQueue();
        ring->allocate();
        std::counting_semaphore<> reading(0);
        std::counting_semaphore<> reads(0);
        std::thread decoder([&] {
            for (const double pts : {0.0, 0.04, 0.08}) {
                ring->fill([&, pts](VideoFrame* frame) {
                    reading.release();
                    reads.acquire();
                    frame->image = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
                    frame->image.fill(qRgb(int(pts * 100), 0, 0));
                    frame->pts = pts;
                    return true;
                });
            }
        });
        const auto held = [&reading] { return reading.try_acquire_for(std::chrono::seconds(5)); };
        QVERIFY(held());
        reads.release();
        QVERIFY(held());
        auto step = std::async(std::launch::async, [&rig] {
            const VideoFrame frame = rig.worker->nextFrame();
            return qMakePair(frame, rig.track.currentFrame());
        });
        if (step.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            reads.release(2);
            decoder.join();
            QFAIL("the frame step waits on the read");
        }
        reads.release();
        const bool thirdHeld = held();
        ring->reset();
        reads.release();
        decoder.join();
        const auto [frame, shown] = step.get();
        QCOMPARE(frame.state, qint32(VideoFrame::Ready));
        QCOMPARE(frame.pts, 0.0);
        QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
        QVERIFY(thirdHeld);
        QCOMPARE(ring->count(), 0u);
        QCOMPARE(rig.worker->nextFrame().state, qint32(VideoFrame::Empty));
    }

    // The player's frame timer and the views take the shown frame on the GUI thread while the
    // worker decodes into the ring and seeks empty it on the worker's thread: every frame taken is
    // whole, its picture the one decoded for its time. The two sides run on threads of the test's
    // own, which the thread sanitizer watches from end to end.
    void theShownFrameIsTakenWhileTheWorkerFillsAndSeeks()
    {
        VideoRig rig("");
        VideoFrameQueue* ring = rig.track.frameQueue();
        ring->allocate();
        constexpr int Seeks = 400;
        std::atomic<bool> decoded{false};
        std::atomic<int> taken{0};
        // A ring that never shows a frame fails the test instead of holding the decoder.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::thread decoder([&] {
            for (int seek = 0; seek < Seeks; ++seek) {
                const int before = taken.load();
                for (int slot = 0; slot < int(VideoFrameQueue::Size); ++slot) {
                    ring->fill([&](VideoFrame* frame) {
                        if (frame->image.isNull()) {
                            frame->image = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
                        }
                        frame->image.fill(qRgb(seek % 256, slot, 0));
                        frame->pts = seek * 10.0 + slot;
                        return true;
                    });
                }
                // Each seek comes once the screen took a frame of the one before.
                while (taken.load() == before && std::chrono::steady_clock::now() < giveUp) {
                    std::this_thread::yield();
                }
                ring->reset();
            }
            decoded = true;
        });
        int torn = 0;
        std::thread screen([&] {
            while (!decoded.load()) {
                const VideoFrame frame = rig.worker->nextFrame();
                const QImage shown = rig.track.currentFrame();
                if (!shown.isNull() && (qGreen(shown.pixel(0, 0)) >= int(VideoFrameQueue::Size) ||
                                        qBlue(shown.pixel(0, 0)) != 0)) {
                    ++torn;
                }
                if (frame.state != VideoFrame::Ready) {
                    continue;
                }
                ++taken;
                const int seek = int(frame.pts) / 10;
                const int slot = int(frame.pts) % 10;
                if (frame.image.pixel(0, 0) != qRgb(seek % 256, slot, 0)) {
                    ++torn;
                }
            }
        });
        decoder.join();
        screen.join();
        QVERIFY(taken.load() >= Seeks);
        QCOMPARE(torn, 0);
    }
};

QTEST_GUILESS_MAIN(TestVideoPlayWorker)
#include "tst_videoplayworker.moc"
