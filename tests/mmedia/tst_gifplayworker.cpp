#include "../support/logcapture.h"
#include "giffixture.h"
#include "manualclock.h"
#include "mmedia/gifplayworker.h"
#include "openalbackend.h"
#include "testtrack.h"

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
// once per look, which QTRY's final look would repeat.
template <typename Condition> bool renderUntil(GifPlayWorker& worker, Condition condition)
{
    return QTest::qWaitFor(
        [&] {
            worker.onRenderFrames();
            return condition();
        },
        5000);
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

    // More animations than may decode at once: the first ones decode, the others wait with nothing
    // shown until those loop from memory and close their readers.
    void onlyAFewAnimationsDecodeAtOnce()
    {
        const int count = GifPlayWorker::MaxDecodingAnimations + 2;
        const std::vector<int> keys(count);
        QList<QSharedPointer<TestTrack>> tracks;
        GifPlayWorker worker;
        for (int i = 0; i < count; ++i) {
            tracks.append(gifTrack(i + 1, rising(), &keys[i]));
            worker.play(tracks.last());
        }
        const auto shown = [&] {
            int frames = 0;
            for (const auto& track : std::as_const(tracks)) {
                frames += track->currentFrame().isNull() ? 0 : 1;
            }
            return frames;
        };
        QVERIFY(renderUntil(worker, [&] { return shown() == GifPlayWorker::MaxDecodingAnimations; }));
        QVERIFY(tracks.last()->currentFrame().isNull());
        int most = 0;
        QVERIFY(renderUntil(worker, [&] {
            most = qMax(most, worker.decodingAnimations());
            m_clock.now += 1000;
            return shown() == count;
        }));
        QCOMPARE(most, GifPlayWorker::MaxDecodingAnimations);
        // Every pass is over and kept: no reader is left open.
        QVERIFY(renderUntil(worker, [&] {
            m_clock.now += 1000;
            return worker.decodingAnimations() == 0;
        }));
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
