/*
 * Feeds GIF data from memory or from a file to the reader and checks when each frame is due, where
 * seeks land, which frame serves as preview and how refusals are reported. Most tests use a
 * ten-frame animation whose delays grow, so every frame has a distinct due time and a wrong
 * landing shows up in its pts. A reader is constructed, opened, optionally positioned and then
 * read frame by frame until it reports the end of the stream.
 */
#include "giffixture.h"
#include "mmedia/gifmediareader.h"
#include "openalbackend.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

using namespace cvd::mmedia;

class TestGifMediaReader : public QObject
{
    Q_OBJECT

private:
    // Frame n, counted from one, lasts n * 100 ms, and the number of frames is written through the
    // pointer.
    QByteArray rising(int* frames) { return withRisingDelays(fixture("animation.gif"), frames); }

private slots:
    void framesAreDueAtTheSumOfTheDelaysBefore()
    {
        int frames = 0;
        GifMediaReader reader(rising(&frames), true);
        QCOMPARE(frames, 10);
        QVERIFY(reader.hasVideo());
        QVERIFY(reader.open());
        // The last frame's delay is not counted.
        QCOMPARE(reader.duration(), qint64(4500));
        VideoFrame frame;
        double due = 0.0;
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Ok);
            QCOMPARE(frame.pts, due);
            QCOMPARE(frame.image.size(), QSize(64, 48));
            // Due times run 0, 0.1, 0.3, 0.6 up to 4.5 s; the rounding gathered by this sum is
            // tolerated because QCOMPARE compares doubles fuzzily.
            due += (i + 1) * 0.1;
        }
        // Reading past the tenth frame also empties the frame passed in, so no old picture stays
        // behind.
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::EndOfStream);
        QCOMPARE(frame.state, qint32(VideoFrame::Empty));
    }

    void seekingSkipsFrames_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<double>("pts");
        QTest::newRow("start") << qint64(0) << 0.0;
        QTest::newRow("inside the first") << qint64(99) << 0.0;
        QTest::newRow("inside the second") << qint64(150) << 0.1;
        // A position exactly on a boundary belongs to the frame starting there: 100 + 200 = 300 ms
        // gives the third, while 150 ms is still within the second.
        QTest::newRow("the third") << qint64(300) << 0.3;
    }

    void seekingSkipsFrames()
    {
        QFETCH(qint64, position);
        QFETCH(double, pts);
        int frames = 0;
        GifMediaReader reader(rising(&frames), true);
        QVERIFY(reader.open());
        reader.setPosition(position);
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Ok);
        QCOMPARE(frame.pts, pts);
    }

    void seekingPastTheEndEnds()
    {
        int frames = 0;
        GifMediaReader reader(rising(&frames), true);
        QVERIFY(reader.open());
        reader.setPosition(100000);
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::EndOfStream);
    }

    void withoutCountingSeeksGoToTheStart()
    {
        int frames = 0;
        // Without counting, the duration stays 0 and the seek to 300 ms yields the frame at 0.0
        // instead of the one at 0.3.
        GifMediaReader reader(rising(&frames), false);
        QVERIFY(reader.open());
        QCOMPARE(reader.duration(), qint64(0));
        reader.setPosition(300);
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Ok);
        QCOMPARE(frame.pts, 0.0);
        QVERIFY(!reader.previewImage().isNull());
    }

    void aStillGifIsOneFrame()
    {
        GifMediaReader reader(fixture("still.gif"), true);
        QVERIFY(reader.open());
        // The only frame is also the last, whose delay is left out, so nothing remains to add up.
        QCOMPARE(reader.duration(), qint64(0));
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Ok);
        QCOMPARE(frame.pts, 0.0);
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::EndOfStream);
    }

    void previewIsTheMiddle()
    {
        int frames = 0;
        const QByteArray gif = rising(&frames);
        GifMediaReader reader(gif, true);
        QVERIFY(reader.previewImage().isNull());
        QVERIFY(reader.open());
        const QImage preview = reader.previewImage();
        // Half of 4500 ms falls in the seventh frame (due at 2100 ms).
        GifMediaReader other(gif, true);
        QVERIFY(other.open());
        // The first six delays sum to 2100 ms and the seventh frame lasts until 2800 ms, so the
        // midpoint, 2250 ms, lies within it.
        other.setPosition(2100);
        VideoFrame frame;
        QCOMPARE(other.readVideoFrame(&frame, false), MediaReader::Ok);
        // Images of different formats can compare unequal despite equal pixels, so both are
        // brought to one format first.
        QCOMPARE(preview.convertToFormat(QImage::Format_ARGB32),
                 frame.image.convertToFormat(QImage::Format_ARGB32));
    }

    void notAnimationsAndNoData()
    {
        // A valid picture in another format shows that the refusal is not down to damaged data.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        picture.save(&out, "PNG");
        GifMediaReader pngReader(png, true);
        QVERIFY(!pngReader.open());
        VideoFrame frame;
        QCOMPARE(pngReader.readVideoFrame(&frame, false), MediaReader::NotOpened);

        QFile missing(QStringLiteral("/nonexistent/animation.gif"));
        // The file is handed over unopened, so its failure surfaces in the reader's open().
        GifMediaReader fromDevice(&missing, true);
        QVERIFY(!fromDevice.open());

        QFile file(fixturePath("animation.gif"));
        GifMediaReader fromFile(&file, true);
        QVERIFY(fromFile.open());
        QByteArray pcm;
        qint64 samples = 0;
        // Audio reads report NotOpened even after a successful open, as there is no audio stream.
        QCOMPARE(fromFile.readAudio(pcm, samples), MediaReader::NotOpened);
        QVERIFY(!fromFile.hasAudio());
    }
};

QTEST_GUILESS_MAIN(TestGifMediaReader)
#include "tst_gifmediareader.moc"
