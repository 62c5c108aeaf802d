/*
 * Tests a track's state, position and progress, and where its picture comes from: a still frame
 * set on the track or, without one, the current frame of its ring. The ring is allocated, filled
 * through a callback that writes each frame, advanced as frames are shown, then reset or released.
 * The last tests check the memory layout of the images made for frames.
 */
#include "mmedia/frameimage.h"
#include "mmedia/mediatrackbase.h"
#include "testtrack.h"

#include <QTest>

using namespace cvd::mmedia;

namespace {

QImage solid(QRgb colour)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Gives fill a callback that holds its own copies of the image and time; returning true reports
// that a frame was written.
std::function<bool(VideoFrame*)> writing(const QImage& image, double pts)
{
    return [image, pts](VideoFrame* frame) {
        frame->image = image;
        frame->pts = pts;
        return true;
    };
}

} // namespace

class TestMediaTrack : public QObject
{
    Q_OBJECT

private slots:
    void aNewTrack()
    {
        TestTrack track(7, MediaTrackBase::Audio, {}, 3);
        QCOMPARE(track.name(), QStringLiteral("unnamed"));
        QCOMPARE(track.duration(), qint64(3000));
        QCOMPARE(track.state(), qint32(MediaTrackBase::None));
        QVERIFY(track.isStopped());
        QVERIFY(track.isAudio());
        QVERIFY(!track.isAnimation());
        QCOMPARE(track.progress(), 0.f);
        QVERIFY(track.currentFrame().isNull());

        // A sender's attribute may say any length: it is not wrapped into another.
        TestTrack long32(8, MediaTrackBase::Audio, {}, 2147483647);
        // The expected value is widened before multiplying, since 2147483647000 ms does not fit in
        // 32 bits.
        QCOMPARE(long32.duration(), qint64(2147483647) * 1000);
        TestTrack negative(9, MediaTrackBase::Audio, {}, -5);
        QCOMPARE(negative.duration(), qint64(0));
    }

    void progressOnlyWhilePlayingOrPaused_data()
    {
        QTest::addColumn<qint32>("state");
        QTest::addColumn<qint32>("seconds");
        QTest::addColumn<float>("progress");
        // The test sets the position to 1000 ms, so with 4 s the progress is 1000 / 4000 = 0.25.
        QTest::newRow("playing") << qint32(MediaTrackBase::Playing) << 4 << 0.25f;
        QTest::newRow("paused") << qint32(MediaTrackBase::Paused) << 4 << 0.25f;
        // A zero duration must give 0, not a division by zero.
        QTest::newRow("no duration") << qint32(MediaTrackBase::Playing) << 0 << 0.f;
        QTest::newRow("failed") << qint32(MediaTrackBase::Failed) << 4 << 0.f;
        QTest::newRow("unset") << qint32(MediaTrackBase::None) << 4 << 0.f;
    }

    void progressOnlyWhilePlayingOrPaused()
    {
        QFETCH(qint32, state);
        QFETCH(qint32, seconds);
        QFETCH(float, progress);
        TestTrack track(1, MediaTrackBase::Audio, {}, seconds, QStringLiteral("voice"));
        // Leaving the unset state first, so the position set next stays.
        track.setState(MediaTrackBase::Playing);
        track.setState(state);
        track.setPosition(1000);
        QCOMPARE(track.progress(), progress);
    }

    void statesCallTheHooksInOrder()
    {
        TestTrack track(1, MediaTrackBase::Audio, {}, 4);
        track.setState(MediaTrackBase::Playing);
        track.setPosition(500);
        // Counted after the position was set, so that only what the next state calls add is
        // compared.
        const int changes = track.changes;
        track.setState(MediaTrackBase::Playing);
        QCOMPARE(track.changes, changes);
        QCOMPARE(track.stateChanges.size(), 1);
        track.setState(MediaTrackBase::Stopped);
        // Going from playing to stopped is recorded as (0, 2). The stop also takes the position
        // from 500 back to 0, yet adds just one change.
        QCOMPARE(track.stateChanges.last(), qMakePair(qint32(0), qint32(2)));
        QCOMPARE(track.position(), qint64(0));
        QCOMPARE(track.changes, changes + 1);
        QVERIFY(track.isStopped());
        track.setState(MediaTrackBase::Failed);
        QVERIFY(!track.isStopped() && !track.isPlaying() && !track.isPaused());
    }

    void theStillFrameComesBeforeTheRing()
    {
        TestTrack track(1, MediaTrackBase::Video, {});
        VideoFrameQueue* ring = track.frameQueue();
        ring->allocate();
        QCOMPARE(ring->fill(writing(solid(qRgb(0, 255, 0)), 0.04)), qint32(MediaReader::Ok));
        // A null image does not count as a frame, so the counter stays at 0.
        track.setCurrentFrame(QImage());
        QCOMPARE(track.frameCounter(), qint64(0));
        track.setCurrentFrame(solid(qRgb(255, 0, 0)));
        QCOMPARE(track.frameCounter(), qint64(1));
        QCOMPARE(track.currentFrame().pixel(0, 0), qRgb(255, 0, 0));
        // Clearing drops just the still frame, so the green frame waiting in the ring shows again.
        track.clearFrame();
        QCOMPARE(track.currentFrame().pixel(0, 0), qRgb(0, 255, 0));
        VideoFrame paused;
        paused.image = solid(qRgb(0, 0, 255));
        paused.pts = 1.2345;
        track.setVideoFrame(paused);
        // The frame was not marked Ready, so the track did not count it; the same frame is taken
        // once its state is set.
        QCOMPARE(track.frameCounter(), qint64(1));
        paused.state = VideoFrame::Ready;
        track.setVideoFrame(paused);
        // 1.2345 s is 1234.5 ms, and the fraction is cut off.
        QCOMPARE(track.position(), qint64(1234));
        QCOMPARE(track.currentFrame().pixel(0, 0), qRgb(0, 0, 255));
        track.clearFrame();
        ring->release();
        QVERIFY(track.currentFrame().isNull());
    }

    void theRingFillsToFiveAndKeepsItsLastFrame()
    {
        VideoFrameQueue ring;
        int calls = 0;
        const auto counting = [&calls](VideoFrame*) {
            ++calls;
            return true;
        };
        // Before allocation fill reports an error without running the callback.
        QCOMPARE(ring.fill(counting), qint32(MediaReader::Error));
        QCOMPARE(calls, 0);
        // A missing callback gives NoData even though the ring is still unallocated.
        QCOMPARE(ring.fill({}), qint32(MediaReader::NoData));
        ring.allocate();
        QCOMPARE(ring.current().state, qint32(VideoFrame::Empty));
        // A callback that returns false leaves the ring without a new frame, so the count stays 0.
        QCOMPARE(ring.fill([](VideoFrame*) { return false; }), qint32(MediaReader::NoData));
        QCOMPARE(ring.count(), 0u);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(ring.fill(writing(solid(qRgb(i, 0, 0)), i * 0.04)), qint32(MediaReader::Ok));
        }
        // With five frames held the ring is full: fill answers EndOfStream and does not call the
        // writer, so no frame is overwritten.
        QCOMPARE(ring.fill(counting), qint32(MediaReader::EndOfStream));
        QCOMPARE(calls, 0);
        // The frame to come is told without the ring moving, as is the last one once shown.
        quint64 generation = 0;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(ring.current().pts, i * 0.04);
            QCOMPARE(ring.upcoming(&generation).pts, (i + 1) * 0.04);
            QCOMPARE(ring.current().pts, i * 0.04);
            ring.advance();
        }
        // The loop's four advances already reached the fifth frame. One more must leave it in
        // place, so there is still a picture to show and the count stays 1.
        ring.advance();
        QCOMPARE(ring.current().pts, 4 * 0.04);
        QCOMPARE(ring.upcoming(&generation).pts, 4 * 0.04);
        QCOMPARE(ring.count(), 1u);
        const quint64 filled = generation;
        ring.reset();
        QCOMPARE(ring.current().state, qint32(VideoFrame::Empty));
        QCOMPARE(ring.upcoming(&generation).state, qint32(VideoFrame::Empty));
        // The reset changes the generation, so a number kept from before it no longer matches.
        QVERIFY(generation != filled);
        ring.release();
        QVERIFY(!ring.isAllocated());
    }

    void frameImagesAreAligned_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bytesPerLine");
        // A row takes 4 bytes a pixel, rounded up to a multiple of 64: 17 pixels need 68 bytes and
        // get 128, 161 need 644 and get 704.
        QTest::newRow("3") << 3 << 64;
        QTest::newRow("16") << 16 << 64;
        QTest::newRow("17") << 17 << 128;
        QTest::newRow("161") << 161 << 704;
    }

    void frameImagesAreAligned()
    {
        QFETCH(int, width);
        QFETCH(int, bytesPerLine);
        const QImage image = makeFrameImage(width, 7);
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(int(image.bytesPerLine()), bytesPerLine);
        QVERIFY(isFrameImageAligned(image));
        // The last pixel of the last row is transparent without anything having been drawn.
        QCOMPARE(image.pixel(width - 1, 6), qRgba(0, 0, 0, 0));
        // A plain copy 3 pixels wide has rows of 12 bytes, which is no multiple of 64.
        QVERIFY(!isFrameImageAligned(QImage(5, 5, QImage::Format_ARGB32_Premultiplied).copy(1, 0, 3, 3)));
    }
};

QTEST_GUILESS_MAIN(TestMediaTrack)
#include "tst_mediatrack.moc"
