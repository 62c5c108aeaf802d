#include "../support/logcapture.h"
#include "giffixture.h"
#include "manualclock.h"
#include "mmedia/gifplayworker.h"
#include "openalbackend.h"
#include "readcounts.h"
#include "tests/support/timescale.h"
#include "testtrack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace cvd::mmedia;

namespace {

QSharedPointer<TestTrack> gifTrack(qint64 id, const QByteArray& bytes, const void* key,
                                   qint32 kind = MediaTrackBase::Gif)
{
    return QSharedPointer<TestTrack>::create(id, kind, bytes, 0, QString(), key);
}

// Render ticks until the condition holds; decoding on the pool may need a few. Each tick is run
// once per look, which QTRY's final look would repeat; a look that fails waits 10 ms, so a wait
// through many frames is given longer.
template <typename Condition>
bool renderUntil(GifPlayWorker& worker, Condition condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(
        [&] {
            worker.onRenderFrames();
            return condition();
        },
        timeoutMs * cvd::testing::timeScale());
}

// The descriptors of this process open on the file.
int openFiles(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System)) {
        count += QFile::symLinkTarget(descriptors.filePath(name)) == target ? 1 : 0;
    }
    return count;
}

} // namespace

// Render ticks are called by the test on its own clock; decoding runs on the worker's pool.
class TestGifPlayWorker : public QObject
{
    Q_OBJECT

private:
    ManualMediaClock m_clock;
    const int m_mediaA = 0;
    const int m_mediaB = 0;

    QByteArray rising()
    {
        int frames = 0;
        return withRisingDelays(fixture("animation.gif"), &frames);
    }

private slots:
    void tracksOfOneMediaShareATask()
    {
        GifPlayWorker worker;
        const auto first = gifTrack(1, rising(), &m_mediaA);
        const auto second = gifTrack(2, QByteArray(), &m_mediaA);
        worker.play(first);
        worker.play(first);
        worker.play(second);
        QVERIFY(worker.isPlaying(1) && worker.isPlaying(2));
        QCOMPARE(first->state(), qint32(MediaTrackBase::Playing));
        QCOMPARE(second->state(), qint32(MediaTrackBase::Playing));
        QVERIFY(renderUntil(worker, [&] { return !first->currentFrame().isNull(); }));
        QCOMPARE(second->currentFrame(), first->currentFrame());
        worker.stop(second);
        QVERIFY(!worker.isPlaying(1) && !worker.isPlaying(2));
    }

    // Delays of 100, 200 ... 1000 ms: each frame is shown once its predecessor's delay has passed;
    // after the last the first comes again, and from then on the frames come from the cache.
    void framesComeWhenDueAndLoop()
    {
        GifPlayWorker worker;
        const auto track = gifTrack(1, rising(), &m_mediaA);
        worker.play(track);
        QVERIFY(renderUntil(worker, [&] { return track->frameCounter() == 1; }));
        for (int frame = 1; frame < 10; ++frame) {
            const qint64 delay = frame * 100;
            m_clock.now += delay - 1;
            worker.onRenderFrames();
            QCOMPARE(track->frameCounter(), qint64(frame));
            m_clock.now += 1;
            QVERIFY2(renderUntil(worker, [&] { return track->frameCounter() == frame + 1; }),
                     qPrintable(QStringLiteral("frame %1, shown %2").arg(frame).arg(track->frameCounter())));
        }
        // The first frame is due at once again, then the second 100 ms after it.
        QVERIFY(renderUntil(worker, [&] { return track->frameCounter() == 11; }));
        m_clock.now += 100;
        worker.onRenderFrames();
        QCOMPARE(track->frameCounter(), qint64(12));
    }

    // Very many tiny frames shown large: the frames decoded ahead and those kept for looping stay
    // within their bounds, and past the cache's bound the animation loops by decoding again, its
    // frames in order across the end of each pass.
    void manyFramesStayWithinTheBounds()
    {
        const int frames = 600;
        const QSize shownAt(256, 256);
        const qint64 frameBytes = qint64(shownAt.width()) * shownAt.height() * 4;
        QVERIFY(frames * frameBytes > 4 * GifPlayWorker::MaxCachedBytes);
        GifPlayWorker worker;
        const auto track = gifTrack(1, tinyFramesGif(frames, 2), &m_mediaA);
        track->setDisplaySize(shownAt);
        worker.play(track);
        qint64 most = 0;
        for (int shown = 1; shown <= frames + 40; ++shown) {
            QVERIFY2(renderUntil(worker, [&] { return track->frameCounter() == shown; }),
                     qPrintable(QStringLiteral("frame %1").arg(shown)));
            const bool black = (shown - 1) % frames % 2 == 0;
            QCOMPARE(track->currentFrame().pixelColor(0, 0), black ? QColor(Qt::black) : QColor(Qt::white));
            most = qMax(most, worker.bytesHeld());
            m_clock.now += 20;
        }
        QVERIFY2(most <= GifPlayWorker::MaxCachedBytes + GifPlayWorker::MaxFramesAhead * frameBytes,
                 qPrintable(QString::number(most)));
    }

    // Many animations shown at once, each one's frames within its own cache's bound, together past
    // the budget of all caches: the caches stay within it, and every animation keeps animating,
    // those whose cache does not fit decoding again on every pass. Each frame handed out is taken,
    // as a view showing the animation paints it.
    void allCachesShareOneBudget_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("shownAt");
        QTest::addColumn<int>("frames");
        QTest::newRow("fifty small clips") << 50 << QSize(64, 64) << QSize(320, 320) << 8;
        QTest::newRow("twelve 4K clips") << 12 << QSize(3840, 2160) << QSize(960, 540) << 3;
    }

    void allCachesShareOneBudget()
    {
        QFETCH(int, count);
        QFETCH(QSize, source);
        QFETCH(QSize, shownAt);
        QFETCH(int, frames);
        const qint64 frameBytes = qint64(shownAt.width()) * shownAt.height() * 4;
        QVERIFY(frames * frameBytes <= GifPlayWorker::MaxCachedBytes);
        QVERIFY(count * frames * frameBytes > GifPlayWorker::CacheBudget);
        const QByteArray clip = tinyFramesGif(frames, 2, quint16(source.width()), quint16(source.height()));
        const std::vector<int> keys(count);
        QList<QSharedPointer<TestTrack>> clips;
        GifPlayWorker worker;
        for (int i = 0; i < count; ++i) {
            clips.append(gifTrack(i + 1, clip, &keys[i]));
            clips.last()->setDisplaySize(shownAt);
            worker.play(clips.last());
        }
        qint64 most = 0;
        QVERIFY(renderUntil(
            worker,
            [&] {
                most = qMax(most, worker.cachedBytes());
                bool passed = true;
                for (const auto& track : std::as_const(clips)) {
                    track->currentFrame();
                    passed = passed && track->frameCounter() >= 2 * frames;
                }
                m_clock.now += 20;
                return passed;
            },
            60000));
        QVERIFY2(most <= GifPlayWorker::CacheBudget, qPrintable(QString::number(most)));
        // The budget is used, not given up.
        QVERIFY2(most > GifPlayWorker::CacheBudget - 2 * frames * frameBytes,
                 qPrintable(QString::number(most)));
    }

    // A GIF draws into a picture of its screen's size: once the animation loops from its cache and
    // its reader is closed, that picture is let go too, and what the animation holds is its cache.
    void aClosedReaderLetsItsPictureGo()
    {
        const int frames = 3;
        const QSize shownAt(240, 135);
        GifPlayWorker worker;
        const auto track = gifTrack(1, tinyFramesGif(frames, 2, 3840, 2160), &m_mediaA);
        track->setDisplaySize(shownAt);
        worker.play(track);
        QVERIFY(renderUntil(worker, [&] {
            m_clock.now += 20;
            return track->frameCounter() > frames && worker.decodingAnimations() == 0;
        }));
        QCOMPARE(worker.cachedBytes(), frames * qint64(shownAt.width()) * shownAt.height() * 4);
        QCOMPARE(worker.bytesHeld(), worker.cachedBytes());
    }

    // Animations out of view (nobody takes their frames) that loop from their caches, then more in
    // view that need the room: one out of view gives its cache up and stops, and those in view
    // keep every frame, all within the budget. Painted again, one out of view starts from its first
    // frame.
    void animationsOutOfViewGiveTheirCachesUpFirst()
    {
        const int frames = 40;
        const QSize shownAt(256, 256);
        const qint64 frameBytes = qint64(shownAt.width()) * shownAt.height() * 4;
        const QByteArray clip = tinyFramesGif(frames, 2, 64, 64);
        const std::vector<int> keys(7);
        QList<QSharedPointer<TestTrack>> away;
        QList<QSharedPointer<TestTrack>> shown;
        GifPlayWorker worker;
        const auto add = [&](QList<QSharedPointer<TestTrack>>& into) {
            into.append(gifTrack(away.size() + shown.size() + 1, clip, &keys[away.size() + shown.size()]));
            into.last()->setDisplaySize(shownAt);
            worker.play(into.last());
        };
        for (int i = 0; i < 3; ++i) {
            add(away);
        }
        const auto looped = [&](const QList<QSharedPointer<TestTrack>>& tracks) {
            for (const auto& track : tracks) {
                if (track->frameCounter() <= frames) {
                    return false;
                }
            }
            return worker.decodingAnimations() == 0;
        };
        // Through their first pass, kept whole, without a look at their frames.
        QVERIFY(renderUntil(worker, [&] {
            m_clock.now += 20;
            return looped(away);
        }));
        QCOMPARE(worker.cachedBytes(), 3 * frames * frameBytes);
        for (int i = 0; i < 4; ++i) {
            add(shown);
        }
        QVERIFY(4 * frames * frameBytes <= GifPlayWorker::CacheBudget);
        QVERIFY(7 * frames * frameBytes > GifPlayWorker::CacheBudget);
        qint64 most = 0;
        QVERIFY(renderUntil(worker, [&] {
            most = qMax(most, worker.cachedBytes());
            for (const auto& track : std::as_const(shown)) {
                track->currentFrame();
            }
            m_clock.now += 20;
            return looped(shown);
        }));
        QVERIFY2(most <= GifPlayWorker::CacheBudget, qPrintable(QString::number(most)));
        // The first out of view gave its cache up, which made room enough: the others keep theirs.
        QCOMPARE(worker.cachedBytes(), 6 * frames * frameBytes);
        const qint64 stopped = away.first()->frameCounter();
        for (int tick = 0; tick < 10; ++tick) {
            worker.onRenderFrames();
            m_clock.now += 20;
        }
        QCOMPARE(away.first()->frameCounter(), stopped);
        // Painted again: its first frame, black, comes next.
        away.first()->currentFrame();
        QVERIFY(renderUntil(worker, [&] { return away.first()->frameCounter() > stopped; }));
        QCOMPARE(away.first()->currentFrame().pixelColor(0, 0), QColor(Qt::black));
        for (const auto& track : std::as_const(shown)) {
            QVERIFY(worker.isPlaying(track->id()));
        }
    }

    // The budget held whole by animations in view, then one out of view from a file whose frames
    // would need room: it gives up keeping them and stops, its reader closed and its file let go,
    // rather than decoding on every pass. Painted again, it starts from its first frame.
    void anAnimationOutOfViewAtTheFullBudgetStops()
    {
        const int frames = 64;
        const QSize shownAt(256, 256);
        const qint64 frameBytes = qint64(shownAt.width()) * shownAt.height() * 4;
        QCOMPARE(frames * frameBytes, GifPlayWorker::MaxCachedBytes);
        QCOMPARE(4 * GifPlayWorker::MaxCachedBytes, GifPlayWorker::CacheBudget);
        const QByteArray clip = tinyFramesGif(frames, 2, 64, 64);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("away.gif"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(clip) == clip.size());
        file.close();
        const std::vector<int> keys(5);
        QList<QSharedPointer<TestTrack>> shown;
        GifPlayWorker worker;
        for (int i = 0; i < 4; ++i) {
            shown.append(gifTrack(i + 1, clip, &keys[i]));
            shown.last()->setDisplaySize(shownAt);
            worker.play(shown.last());
        }
        const auto paint = [&] {
            for (const auto& track : std::as_const(shown)) {
                track->currentFrame();
            }
            m_clock.now += 20;
        };
        QVERIFY(renderUntil(
            worker,
            [&] {
                paint();
                for (const auto& track : std::as_const(shown)) {
                    if (track->frameCounter() <= frames) {
                        return false;
                    }
                }
                return worker.decodingAnimations() == 0;
            },
            20000));
        QCOMPARE(worker.cachedBytes(), GifPlayWorker::CacheBudget);
        const auto away = gifTrack(5, QByteArray(), &keys[4]);
        away->setFilePath(path);
        away->setDisplaySize(shownAt);
        worker.play(away);
        QVERIFY(renderUntil(worker, [&] {
            paint();
            return away->frameCounter() > 0 && worker.decodingAnimations() == 0 && openFiles(path) == 0;
        }));
        const qint64 stopped = away->frameCounter();
        for (int tick = 0; tick < 3 * frames; ++tick) {
            worker.onRenderFrames();
            paint();
        }
        QCOMPARE(away->frameCounter(), stopped);
        QCOMPARE(openFiles(path), 0);
        QCOMPARE(worker.decodingAnimations(), 0);
        QCOMPARE(worker.cachedBytes(), GifPlayWorker::CacheBudget);
        // Painted again: its first frame, black, comes next.
        away->currentFrame();
        QVERIFY(renderUntil(worker, [&] {
            paint();
            return away->frameCounter() > stopped;
        }));
        QCOMPARE(away->currentFrame().pixelColor(0, 0), QColor(Qt::black));
    }

    // More animations than the budget holds: the first ones decode, the others wait with nothing
    // shown until those loop from memory and close their readers. Each reader in a file holds
    // it open from its open to its close, so the files open are the readers open.
    void onlyAFewAnimationsDecodeAtOnce()
    {
        const int count = GifPlayWorker::LargestDecodingAtOnce + 2;
        const QString path = fixturePath("animation.gif");
        const std::vector<int> keys(count);
        QList<QSharedPointer<TestTrack>> tracks;
        // The budget counted in sources of this animation's size.
        GifPlayWorker worker(64 * 48);
        for (int i = 0; i < count; ++i) {
            tracks.append(gifTrack(i + 1, QByteArray(), &keys[i]));
            tracks.last()->setFilePath(path);
            worker.play(tracks.last());
        }
        QCOMPARE(worker.decodingAnimations(), GifPlayWorker::LargestDecodingAtOnce);
        QVERIFY(renderUntil(worker, [&] { return !tracks.first()->currentFrame().isNull(); }));
        QVERIFY(tracks.last()->currentFrame().isNull());
        const auto shown = [&] {
            int frames = 0;
            for (const auto& track : std::as_const(tracks)) {
                frames += track->currentFrame().isNull() ? 0 : 1;
            }
            return frames;
        };
        int most = 0;
        int mostOpen = 0;
        QVERIFY(renderUntil(worker, [&] {
            most = qMax(most, worker.decodingAnimations());
            mostOpen = qMax(mostOpen, openFiles(path));
            m_clock.now += 1000;
            return shown() == count;
        }));
        QCOMPARE(most, GifPlayWorker::LargestDecodingAtOnce);
        QVERIFY2(mostOpen > 0 && mostOpen <= GifPlayWorker::LargestDecodingAtOnce,
                 qPrintable(QString::number(mostOpen)));
        // Every pass is over and kept: no reader is left open.
        QVERIFY(renderUntil(worker, [&] {
            m_clock.now += 1000;
            return worker.decodingAnimations() == 0 && openFiles(path) == 0;
        }));
    }

    // Clips of a few seconds shown at 400 x 300 do not fit the cache and decode on every pass: four
    // of them hold little of the budget, and a fifth animation plays beside them, all at once.
    void aFifthAnimationPlaysBesideFourThatDoNotFitTheCache()
    {
        const std::vector<int> keys(5);
        QList<QSharedPointer<TestTrack>> clips;
        GifPlayWorker worker;
        for (int i = 0; i < 4; ++i) {
            clips.append(
                gifTrack(i + 1, fixture("video_h264_silent.mp4"), &keys[i], MediaTrackBase::GifLikeVideo));
            clips.last()->setDisplaySize(QSize(400, 300));
            worker.play(clips.last());
        }
        const qint64 clipBytes = 50 * 400 * 300 * 4;
        QVERIFY(clipBytes > GifPlayWorker::MaxCachedBytes);
        const auto fifth = gifTrack(5, rising(), &keys[4]);
        worker.play(fifth);
        const auto allPast = [&](qint64 frames) {
            for (const auto& clip : std::as_const(clips)) {
                if (clip->frameCounter() < frames) {
                    return false;
                }
            }
            return fifth->frameCounter() >= 3;
        };
        // Past the frames the cache could hold, and the fifth through its first frames meanwhile.
        QVERIFY(renderUntil(worker, [&] {
            m_clock.now += 40;
            return allPast(40);
        }));
        QCOMPARE(worker.decodingPixels(), 4 * 160 * 120 + 64 * 48);
    }

    // A reader that does not open closes and gives its room up at once.
    void aReaderThatFailsGivesItsRoomUp_data()
    {
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a GIF") << qint32(MediaTrackBase::Gif) << QByteArray("no picture");
        QTest::newRow("not a video") << qint32(MediaTrackBase::GifLikeVideo) << QByteArray(4000, 'x');
    }

    void aReaderThatFailsGivesItsRoomUp()
    {
        QFETCH(qint32, kind);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("received"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        LogCapture log;
        const std::vector<int> keys(GifPlayWorker::LargestDecodingAtOnce + 1);
        QList<QSharedPointer<TestTrack>> failing;
        GifPlayWorker worker;
        for (int i = 0; i < GifPlayWorker::LargestDecodingAtOnce; ++i) {
            failing.append(gifTrack(i + 1, QByteArray(), &keys[i], kind));
            failing.last()->setFilePath(path);
            worker.play(failing.last());
        }
        const auto good = gifTrack(10, rising(), &keys.back());
        worker.play(good);
        QCOMPARE(worker.decodingAnimations(), GifPlayWorker::LargestDecodingAtOnce);
        QVERIFY(renderUntil(worker, [&] { return !good->currentFrame().isNull(); }));
        QCOMPARE(openFiles(path), 0);
        const QString failed =
            QStringLiteral("GifPlayerWorker::play() failed initializing reader for track type = %1")
                .arg(kind);
        QCOMPARE(log.count("ERROR", "mmedia", failed), GifPlayWorker::LargestDecodingAtOnce);
        for (const auto& track : std::as_const(failing)) {
            QVERIFY(track->currentFrame().isNull());
        }
    }

    // A decoder that grows past its room while another holds the rest of the budget: its reader
    // closes and the animation starts again from its first frame once the other's pass is over.
    // The stream's frames grow from 1 x 64 by a column each; the other draws into a screen of
    // 173 x 173.
    void aDecoderThatOutgrowsTheBudgetStartsAgain()
    {
        const qint64 largest = 12000;
        const qint64 budget = GifPlayWorker::LargestDecodingAtOnce * largest;
        const qint64 screen = 173 * 173;
        const QString path = fixturePath("video_vp8_sizes.webm");
        GifPlayWorker worker(largest);
        const auto other = gifTrack(1, tinyFramesGif(600, 3, 173, 173), &m_mediaA);
        other->setDisplaySize(QSize(8, 8));
        const auto growing = gifTrack(2, QByteArray(), &m_mediaB, MediaTrackBase::GifLikeVideo);
        growing->setFilePath(path);
        worker.play(other);
        worker.play(growing);
        // The first width that does not fit beside the other's screen.
        const int tooWide = int((budget - screen) / 64) + 1;
        qint64 most = 0;
        const auto tick = [&] {
            most = qMax(most, worker.decodingPixels());
            m_clock.now += 40;
        };
        QVERIFY(renderUntil(
            worker,
            [&] {
                tick();
                return growing->currentFrame().width() >= tooWide - 20;
            },
            20000));
        QVERIFY(renderUntil(worker, [&] {
            tick();
            return openFiles(path) == 0;
        }));
        const qint64 shownBefore = other->frameCounter();
        QCOMPARE(growing->currentFrame().height(), 64);
        QVERIFY2(growing->currentFrame().width() < tooWide,
                 qPrintable(QString::number(growing->currentFrame().width())));
        QVERIFY(shownBefore < 600);
        QVERIFY(renderUntil(
            worker,
            [&] {
                tick();
                return growing->currentFrame().size() == QSize(1, 64);
            },
            20000));
        // The other's reader ended its pass once it decoded the last frame, a few ahead of the shown.
        QVERIFY(other->frameCounter() >= 600 - GifPlayWorker::MaxFramesAhead);
        QVERIFY2(most <= budget, qPrintable(QString::number(most)));
    }

    void displaySizeScalesTheFrames()
    {
        GifPlayWorker worker;
        const auto track = gifTrack(1, rising(), &m_mediaB);
        track->setDisplaySize(QSize(32, 24));
        worker.play(track);
        QVERIFY(renderUntil(worker, [&] { return !track->currentFrame().isNull(); }));
        QCOMPARE(track->currentFrame().size(), QSize(32, 24));
    }

    // A video animation is converted straight to the size it is shown at, upright: the worker
    // holds no picture of the decoded size, only a few of the shown one.
    void videosDecodeAtTheShownSize_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("shownAt");
        QTest::newRow("DCI 4K") << "video_vp8_4k.webm" << QSize(256, 135);
        QTest::newRow("turned a quarter") << "video_h264_rotated.mp4" << QSize(60, 80);
    }

    void videosDecodeAtTheShownSize()
    {
        QFETCH(QString, file);
        QFETCH(QSize, shownAt);
        GifPlayWorker worker;
        const auto track = gifTrack(1, fixture(qPrintable(file)), &m_mediaB, MediaTrackBase::GifLikeVideo);
        track->setDisplaySize(shownAt);
        worker.play(track);
        QVERIFY(renderUntil(worker, [&] { return !track->currentFrame().isNull(); }));
        QCOMPARE(track->currentFrame().size(), shownAt);
        const qint64 shownBytes = qint64(shownAt.width()) * shownAt.height() * 4;
        QVERIFY2(worker.bytesHeld() <= (GifPlayWorker::MaxFramesAhead + 2) * shownBytes,
                 qPrintable(QString::number(worker.bytesHeld())));
    }

    void gifLikeVideosDecodeThroughFFmpeg()
    {
        GifPlayWorker worker;
        const auto track =
            gifTrack(1, fixture("video_h264_silent.mp4"), &m_mediaB, MediaTrackBase::GifLikeVideo);
        worker.play(track);
        QVERIFY(renderUntil(worker, [&] { return !track->currentFrame().isNull(); }));
        QCOMPARE(track->currentFrame().size(), QSize(160, 120));
    }

    // A track in a file is read there, on the pool, and its bytes are never taken on the GUI thread;
    // a GIF loops from it as from memory.
    void tracksInAFilePlayFromIt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint32>("kind");
        QTest::newRow("a GIF") << "animation.gif" << qint32(MediaTrackBase::Gif);
        QTest::newRow("a video animation") << "video_h264_silent.mp4" << qint32(MediaTrackBase::GifLikeVideo);
    }

    void tracksInAFilePlayFromIt()
    {
        QFETCH(QString, file);
        QFETCH(qint32, kind);
        GifPlayWorker worker;
        const auto track = gifTrack(1, QByteArray(), &m_mediaB, kind);
        track->setFilePath(fixturePath(qPrintable(file)));
        worker.play(track);
        QVERIFY(renderUntil(worker, [&] {
            m_clock.now += 200;
            return track->frameCounter() > 3;
        }));
        QVERIFY(!track->currentFrame().isNull());
        QCOMPARE(track->dataReads, 0);
    }

    // Stopping an animation whose reader is in a long read (a small video followed by a hole of
    // 16 GiB, which the demuxer walks through until the read's deadline) interrupts the read: the
    // worker waits for the job, which reads on no further.
    void aStopInterruptsALongRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("padded.webm"));
        QVERIFY(writePadded(path, fixture("video_vp9_silent.webm"), qint64(16) << 30));
        GifPlayWorker worker;
        const auto track = gifTrack(1, QByteArray(), &m_mediaA, MediaTrackBase::GifLikeVideo);
        track->setFilePath(path);
        worker.play(track);
        const qint64 start = bytesRead("/proc/self/io");
        const qint64 stretch = qint64(64) << 20;
        QVERIFY(renderUntil(worker, [&] {
            m_clock.now += 100;
            return bytesRead("/proc/self/io") - start > stretch;
        }));
        const qint64 atStop = bytesRead("/proc/self/io");
        worker.stop(track);
        const qint64 afterStop = bytesRead("/proc/self/io") - atStop;
        QVERIFY2(afterStop < stretch, qPrintable(QString::number(afterStop)));
        QVERIFY(!worker.isPlaying(1));
    }

    void unplayableTracksAreLoggedAndShowNothing_data()
    {
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opened");
        QTest::newRow("audio") << qint32(MediaTrackBase::Audio) << fixture("voice.ogg")
                               << QStringLiteral("GifPlayerWorker::play() incorrect track type = 1") << false;
        QTest::newRow("not a GIF") << qint32(MediaTrackBase::Gif) << QByteArray("no picture")
                                   << QStringLiteral(
                                          "GifPlayerWorker::play() failed initializing reader for track "
                                          "type = 2")
                                   << true;
        QTest::newRow("not a video") << qint32(MediaTrackBase::GifLikeVideo) << QByteArray(4000, 'x')
                                     << QStringLiteral(
                                            "GifPlayerWorker::play() failed initializing reader for track "
                                            "type = 3")
                                     << true;
    }

    // A reader is opened on the pool, never on the GUI thread that asks to play.
    void unplayableTracksAreLoggedAndShowNothing()
    {
        QFETCH(qint32, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, opened);
        LogCapture log;
        std::atomic<QThread*> loggedOn = nullptr;
        const QMetaObject::Connection watch = QObject::connect(
            cvd::AppLog::instance(), &cvd::AppLog::newMessage, cvd::AppLog::instance(),
            [&](const QString& line) {
                if (line.contains(QLatin1String("failed initializing reader"))) {
                    loggedOn = QThread::currentThread();
                }
            },
            Qt::DirectConnection);
        GifPlayWorker worker;
        const auto track = gifTrack(5, bytes, &m_mediaB, kind);
        worker.play(track);
        QTRY_VERIFY(log.contains("ERROR", "mmedia", message));
        QObject::disconnect(watch);
        if (opened) {
            QVERIFY(loggedOn != nullptr);
            QVERIFY(loggedOn != QThread::currentThread());
        }
        QVERIFY(worker.isPlaying(5));
        worker.onRenderFrames();
        QVERIFY(track->currentFrame().isNull());
        worker.stopAll();
        QVERIFY(!worker.isPlaying(5));
    }

    void nullAndUnnumberedTracksAreIgnored()
    {
        GifPlayWorker worker;
        worker.play({});
        const auto unnumbered = gifTrack(0, rising(), &m_mediaA);
        worker.play(unnumbered);
        QVERIFY(!worker.isPlaying(0));
        QCOMPARE(unnumbered->state(), qint32(MediaTrackBase::None));
    }
};

QTEST_GUILESS_MAIN(TestGifPlayWorker)
#include "tst_gifplayworker.moc"
