#include "../support/logcapture.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/frameimage.h"
#include "openalbackend.h"

#include <AL/al.h>

#include <QBuffer>
#include <QList>
#include <QPair>
#include <QTest>

#include <sys/resource.h>

using namespace cvd::mmedia;

namespace {

// The WAV tone with a data chunk that claims far more than the file holds.
QByteArray lyingWav()
{
    QByteArray bytes = fixture("tone_s16_stereo_48k.wav");
    const qsizetype data = bytes.indexOf("data");
    qToLittleEndian<quint32>(0x7fffff00, bytes.data() + data + 4);
    qToLittleEndian<quint32>(0x7fffff00 + quint32(data), bytes.data() + 4);
    return bytes;
}

// The uncompressed AVI with a stream header whose frame length and count no 64-bit product of
// milliseconds holds.
QByteArray lyingAvi()
{
    QByteArray bytes = fixture("raw_bgra_topdown.avi");
    const qsizetype header = bytes.indexOf("strh");
    qToLittleEndian<quint32>(0x7fffff00, bytes.data() + header + 28);
    qToLittleEndian<quint32>(1, bytes.data() + header + 32);
    qToLittleEndian<quint32>(0xffffffff, bytes.data() + header + 40);
    return bytes;
}

struct AudioRun
{
    qint64 samples = 0;
    int errors = 0;
    MediaReader::ReadResult last = MediaReader::Ok;
};

AudioRun readAllAudio(MediaReader& reader)
{
    AudioRun run;
    QByteArray pcm;
    for (int i = 0; i < 100000 && run.last != MediaReader::EndOfStream; ++i) {
        run.last = reader.readAudio(pcm, run.samples);
        run.errors += run.last == MediaReader::Error ? 1 : 0;
        pcm.clear();
    }
    return run;
}

QList<double> readAllFrames(MediaReader& reader, bool fromQueue, QSize* size = nullptr)
{
    QList<double> times;
    VideoFrame frame;
    for (int i = 0; i < 10000; ++i) {
        const MediaReader::ReadResult result = reader.readVideoFrame(&frame, fromQueue);
        if (result != MediaReader::Ok) {
            break;
        }
        times.append(frame.pts);
        if (size != nullptr) {
            *size = frame.image.size();
        }
        if (frame.state != VideoFrame::Ready || !isFrameImageAligned(frame.image) ||
            frame.image.format() != QImage::Format_ARGB32_Premultiplied) {
            return {};
        }
    }
    return times;
}

} // namespace

class TestFFmpegMediaReader : public QObject
{
    Q_OBJECT

private:
    OpenAlBackend m_backend{"null"};

private slots:
    void fixtureTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("animation");
        QTest::addColumn<QSize>("preview");
        QTest::addColumn<quint32>("alFormat");
        QTest::addColumn<int>("rate");

        const QSize none(0, 0);
        QTest::newRow("16-bit stereo 48 kHz WAV")
            << fixture("tone_s16_stereo_48k.wav") << true << qint64(1000) << false << true << 0 << false
            << none << quint32(AL_FORMAT_STEREO16) << 48000;
        QTest::newRow("8-bit mono 44.1 kHz WAV")
            << fixture("tone_u8_mono_44k.wav") << true << qint64(1000) << false << true << 0 << false << none
            << quint32(AL_FORMAT_MONO8) << 44100;
        QTest::newRow("22 kHz WAV resampled")
            << fixture("tone_s16_mono_22k.wav") << true << qint64(1000) << false << true << 0 << false << none
            << quint32(AL_FORMAT_STEREO16) << 48000;
        QTest::newRow("float WAV converted at 44.1 kHz")
            << fixture("tone_f32_stereo_44k.wav") << true << qint64(1000) << false << true << 0 << false
            << none << quint32(AL_FORMAT_STEREO16) << 44100;
        QTest::newRow("Ogg Opus voice") << fixture("voice.ogg") << true << qint64(2000) << false << true << 0
                                        << false << none << quint32(AL_FORMAT_STEREO16) << 48000;
        QTest::newRow("H.264 with sound")
            << fixture("video_h264_audio.mp4") << true << qint64(2000) << true << true << 0 << false
            << QSize(160, 120) << quint32(AL_FORMAT_STEREO16) << 48000;
        QTest::newRow("silent H.264") << fixture("video_h264_silent.mp4") << true << qint64(2000) << true
                                      << false << 0 << true << QSize(160, 120) << quint32(0) << 0;
        QTest::newRow("rotated H.264") << fixture("video_h264_rotated.mp4") << true << qint64(1000) << true
                                       << false << 90 << true << QSize(120, 160) << quint32(0) << 0;
        QTest::newRow("silent H.264 at the size limit")
            << fixture("video_h264_silent.mp4").leftJustified(10485760, '\0') << true << qint64(2000) << true
            << false << 0 << true << QSize(160, 120) << quint32(0) << 0;
        QTest::newRow("silent H.264 one byte past the limit")
            << fixture("video_h264_silent.mp4").leftJustified(10485761, '\0') << true << qint64(2000) << true
            << false << 0 << false << QSize(160, 120) << quint32(0) << 0;
        QTest::newRow("VP8 with sound")
            << fixture("video_vp8_audio.webm") << true << qint64(2000) << true << true << 0 << false
            << QSize(160, 120) << quint32(AL_FORMAT_STEREO16) << 48000;
        QTest::newRow("silent VP8") << fixture("video_vp8_silent.webm") << true << qint64(2000) << true
                                    << false << 0 << false << QSize(160, 120) << quint32(0) << 0;
        // MPEG-TS has no index: a seek to the middle lands past the clip's one key frame. Its sound
        // ends a frame early.
        QTest::newRow("H.264 in MPEG-TS with one key frame")
            << fixture("video_h264_aac_one_key.ts") << true << qint64(-1) << true << true << 0 << false
            << QSize(160, 120) << quint32(AL_FORMAT_STEREO16) << 48000;
        QTest::newRow("AAC alone in MP4") << fixture("song_aac.mp4") << true << qint64(1000) << false << true
                                          << 0 << false << none << quint32(AL_FORMAT_STEREO16) << 48000;
        QTest::newRow("truncated MP4") << fixture("truncated.mp4") << false << qint64(0) << false << false
                                       << 0 << false << none << quint32(0) << 0;
        QTest::newRow("lying WAV header") << lyingWav() << true << qint64(-1) << false << true << 0 << false
                                          << none << quint32(AL_FORMAT_STEREO16) << 48000;
        QTest::newRow("lying AVI stream header")
            << lyingAvi() << true << qint64(0) << true << false << 0 << false << none << quint32(0) << 0;
        QTest::newRow("not media") << QByteArray(3000, '\x7f') << false << qint64(0) << false << false << 0
                                   << false << none << quint32(0) << 0;
    }

    void fixtureTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        QFETCH(qint64, durationMs);
        QFETCH(bool, video);
        QFETCH(bool, audio);
        QFETCH(int, rotation);
        QFETCH(bool, animation);
        QFETCH(QSize, preview);
        QFETCH(quint32, alFormat);
        QFETCH(int, rate);
        QVERIFY(!bytes.isEmpty());

        FFmpegMediaReader reader(bytes);
        QCOMPARE(reader.open(), opens);
        QCOMPARE(reader.hasVideo(), video);
        QCOMPARE(reader.hasAudio(), audio);
        if (!opens) {
            VideoFrame frame;
            QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::NotOpened);
            QVERIFY(reader.previewImage().isNull());
            return;
        }
        QVERIFY(reader.open());
        if (durationMs >= 0) {
            QVERIFY2(qAbs(reader.duration() - durationMs) <= 30,
                     qPrintable(QString::number(reader.duration())));
        }
        QCOMPARE(reader.rotation(), rotation);
        QCOMPARE(reader.isAnimation(), animation);
        QCOMPARE(reader.audioFormat(), alFormat);
        QCOMPARE(reader.sampleRate(), rate);
        QCOMPARE(reader.previewImage().size(), preview);
        if (audio && durationMs >= 0) {
            QVERIFY(qAbs(reader.durationInSamples() - durationMs * rate / 1000) <= rate / 50);
        }
    }

    // Every sample of the file comes out: decoders that want more input are not failures, and the
    // decoders are drained at the end.
    void audioDecodesToItsLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("samples");
        QTest::newRow("WAV") << fixture("tone_s16_stereo_48k.wav") << qint64(48000);
        QTest::newRow("resampled WAV") << fixture("tone_s16_mono_22k.wav") << qint64(48000);
        QTest::newRow("Opus") << fixture("voice.ogg") << qint64(96000);
        QTest::newRow("Vorbis") << fixture("voice_vorbis.ogg") << qint64(48000);
        QTest::newRow("AAC beside video") << fixture("video_h264_audio.mp4") << qint64(96000);
        QTest::newRow("Opus beside video") << fixture("video_vp8_audio.webm") << qint64(96000);
        QTest::newRow("lying WAV header") << lyingWav() << qint64(48000);
        QTest::newRow("MP3 whose channels change") << fixture("tone_mono_frame.mp3") << qint64(48000);
        QTest::newRow("DVD audio whose channels change")
            << fixture("tone_pcm_dvd_mono_packet.mpg") << qint64(24000);
    }

    void audioDecodesToItsLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, samples);
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        const AudioRun run = readAllAudio(reader);
        QCOMPARE(run.errors, 0);
        QCOMPARE(run.last, MediaReader::EndOfStream);
        // Within one 20 ms frame.
        QVERIFY2(qAbs(run.samples - samples) <= 960, qPrintable(QString::number(run.samples)));
        QByteArray pcm;
        qint64 more = 0;
        QCOMPARE(reader.readAudio(pcm, more), MediaReader::EndOfStream);
        QCOMPARE(more, qint64(0));
    }

    void videoDecodesEveryFrame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("H.264") << fixture("video_h264_silent.mp4");
        QTest::newRow("VP8") << fixture("video_vp8_silent.webm");
    }

    void videoDecodesEveryFrame()
    {
        QFETCH(QByteArray, bytes);
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        QSize size;
        const QList<double> times = readAllFrames(reader, false, &size);
        QCOMPARE(times.size(), 50);
        QCOMPARE(size, QSize(160, 120));
        QVERIFY(std::is_sorted(times.cbegin(), times.cend()));
        QVERIFY(times.last() >= 1.9);
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::EndOfStream);
    }

    // A stream whose size changes at every frame, through every width and height from 1 to 300
    // (n x 64, 101 x n and n x n, as the fixture is made): each frame converted whole and nothing
    // written past its image, which a sanitizer or the heap's checks would catch.
    void framesOfEverySize()
    {
        QList<QSize> sizes;
        for (int n = 1; n <= 300; ++n) {
            sizes.append(QSize(n, 64));
        }
        for (int n = 1; n <= 300; ++n) {
            sizes.append(QSize(101, n));
        }
        for (int n = 1; n <= 300; ++n) {
            sizes.append(QSize(n, n));
        }
        FFmpegMediaReader reader(fixture("video_vp8_sizes.webm"));
        QVERIFY(reader.open());
        const QColor made(0x20, 0x50, 0xe0);
        const auto near = [&made](const QColor& color) {
            return qAbs(color.red() - made.red()) < 24 && qAbs(color.green() - made.green()) < 24 &&
                   qAbs(color.blue() - made.blue()) < 24 && color.alpha() == 255;
        };
        VideoFrame frame;
        for (const QSize& size : std::as_const(sizes)) {
            QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Ok);
            QCOMPARE(frame.image.size(), size);
            QVERIFY(isFrameImageAligned(frame.image));
            QVERIFY2(near(frame.image.pixelColor(0, 0)) &&
                         near(frame.image.pixelColor(size.width() - 1, size.height() - 1)),
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        }
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::EndOfStream);
    }

    // A playing video holds frames of at most DCI 4K: one of that size plays and previews whole, one
    // past it is refused by the decoder and gives no preview.
    void framesPlayUpToTheLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("DCI 4K") << fixture("video_vp8_4k.webm") << QSize(4096, 2160);
        QTest::newRow("past DCI 4K") << fixture("video_vp8_past_4k.webm") << QSize();
    }

    void framesPlayUpToTheLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QVERIFY(!bytes.isEmpty());
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), size.isValid() ? MediaReader::Ok : MediaReader::Error);
        QCOMPARE(frame.image.size(), size.isValid() ? size : QSize(0, 0));
        reader.setPosition(0);
        QCOMPARE(reader.previewImage().size(), size.isValid() ? size : QSize(0, 0));
    }

    // A frame far above the limit (a VP8 key frame that says 16000 x 16000) is refused
    // with the reader's error, the decoder's picture as well as the converted one: the process
    // grows by nothing of that size, and the probe gets no picture.
    void framesAboveTheLimitAreRefused()
    {
        const auto peakMiB = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return qint64(usage.ru_maxrss) / 1024;
        };
        const qint64 before = peakMiB();
        FFmpegMediaReader reader(fixture("video_vp8_huge.ivf"));
        QVERIFY(reader.open());
        QVERIFY(reader.hasVideo());
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Error);
        QVERIFY(frame.image.isNull());
        reader.setPosition(0);
        QVERIFY(reader.previewImage().isNull());
        QVERIFY2(peakMiB() - before < 64, qPrintable(QStringLiteral("%1 MiB more").arg(peakMiB() - before)));
    }

    // Uncompressed frames in either row order, the 32-bit ones copied and the others converted,
    // come out upright: red above blue, as the pictures were made, the preview too; also when
    // they are scaled in the conversion.
    void uncompressedFramesComeOutUpright_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        const QList<QPair<const char*, const char*>> files = {
            {"32-bit AVI, top-down", "raw_bgra_topdown.avi"},
            {"32-bit AVI, bottom-up", "raw_bgra_bottomup.avi"},
            {"24-bit AVI, bottom-up", "raw_bgr24_bottomup.avi"},
            {"Y4M", "raw_yuv420p.y4m"}};
        for (const auto& [name, file] : files) {
            QTest::newRow(name) << fixture(file) << QSize();
            QTest::newRow(qPrintable(QStringLiteral("%1, at 32 x 24").arg(QLatin1String(name))))
                << fixture(file) << QSize(32, 24);
        }
    }

    void uncompressedFramesComeOutUpright()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        reader.setFrameSize(size);
        const QSize expected = size.isEmpty() ? QSize(64, 48) : size;
        const auto upright = [&expected](const QImage& image) {
            const QColor top = image.pixelColor(image.width() / 2, 4);
            const QColor bottom = image.pixelColor(image.width() / 2, image.height() - 5);
            return image.size() == expected && top.red() > 200 && top.blue() < 60 && bottom.blue() > 200 &&
                   bottom.red() < 60;
        };
        QVERIFY(upright(reader.previewImage()));
        reader.setPosition(0);
        VideoFrame frame;
        int frames = 0;
        while (reader.readVideoFrame(&frame, false) == MediaReader::Ok) {
            QVERIFY2(upright(frame.image), qPrintable(QStringLiteral("frame %1").arg(frames)));
            ++frames;
        }
        QCOMPARE(frames, 3);
    }

    // The size asked for is of the upright picture: a quarter-turned video is converted to the
    // size turned back, then turned.
    void aFrameSizeIsOfTheUprightPicture()
    {
        FFmpegMediaReader reader(fixture("video_h264_rotated.mp4"));
        QVERIFY(reader.open());
        reader.setFrameSize(QSize(60, 80));
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Ok);
        QCOMPARE(frame.image.size(), QSize(60, 80));
    }

    // The audio reader routes video packets to the queue the video side decodes from, and at
    // the end of the file has the video decoder give its last frames too.
    void aSharedReaderQueuesVideoPackets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("H.264 and AAC") << fixture("video_h264_audio.mp4");
        QTest::newRow("VP8 and Opus") << fixture("video_vp8_audio.webm");
    }

    void aSharedReaderQueuesVideoPackets()
    {
        QFETCH(QByteArray, bytes);
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, true), MediaReader::NoData);
        QVERIFY(frame.image.isNull());
        QCOMPARE(readAllAudio(reader).errors, 0);
        QCOMPARE(readAllFrames(reader, true).size(), 50);
        QCOMPARE(reader.readVideoFrame(&frame, true), MediaReader::EndOfStream);
    }

    void audioOnlyReadsVideoToTheEnd()
    {
        FFmpegMediaReader reader(fixture("voice.ogg"));
        QVERIFY(reader.open());
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::EndOfStream);
        QVERIFY(reader.previewImage().isNull());
    }

    void seekingAudio()
    {
        FFmpegMediaReader reader(fixture("tone_s16_stereo_48k.wav"));
        QVERIFY(reader.open());
        reader.setPosition(750);
        const AudioRun run = readAllAudio(reader);
        QVERIFY2(qAbs(run.samples - 12000) <= 960, qPrintable(QString::number(run.samples)));
        reader.setPosition(0);
        QVERIFY(qAbs(readAllAudio(reader).samples - 48000) <= 960);
    }

    void seekingVideoStartsAtTheTarget_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("withSound");
        QTest::newRow("silent H.264") << fixture("video_h264_silent.mp4") << false;
        QTest::newRow("H.264 with sound") << fixture("video_h264_audio.mp4") << true;
        QTest::newRow("VP8 with sound") << fixture("video_vp8_audio.webm") << true;
    }

    void seekingVideoStartsAtTheTarget()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withSound);
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        reader.setPosition(1200);
        if (withSound) {
            QByteArray pcm;
            qint64 samples = 0;
            while (reader.readAudio(pcm, samples) == MediaReader::Ok) {
            }
        }
        const QList<double> times = readAllFrames(reader, withSound);
        QVERIFY(!times.isEmpty());
        // Decoding forward stops at the target packet, which comes out first.
        QVERIFY2(times.first() >= 1.15 && times.first() <= 1.25, qPrintable(QString::number(times.first())));
        QVERIFY2(times.size() >= 18 && times.size() <= 21, qPrintable(QString::number(times.size())));
    }

    void previewIsTheMiddleFrame()
    {
        FFmpegMediaReader reader(fixture("video_vp8_silent.webm"));
        QVERIFY(reader.open());
        const QImage preview = reader.previewImage();
        QCOMPARE(preview.size(), QSize(160, 120));
        QCOMPARE(reader.previewImage(), preview);
    }

    void readsFromADevice()
    {
        QFile file(fixturePath("video_h264_audio.mp4"));
        FFmpegMediaReader reader(&file);
        QVERIFY(reader.open());
        QVERIFY(reader.hasVideo() && reader.hasAudio());
        QCOMPARE(readAllAudio(reader).errors, 0);
        QCOMPARE(readAllFrames(reader, true).size(), 50);
    }

    void closeAndOpenAgain()
    {
        FFmpegMediaReader reader(fixture("video_h264_silent.mp4"));
        QVERIFY(reader.open());
        QCOMPARE(readAllFrames(reader, false).size(), 50);
        reader.close();
        QVERIFY(!reader.hasVideo());
        QVERIFY(!reader.isAnimation());
        QCOMPARE(reader.duration(), qint64(2000));
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::NotOpened);
        QVERIFY(reader.open());
        QCOMPARE(readAllFrames(reader, false).size(), 50);
    }

    void unreadableSourcesAreLogged()
    {
        LogCapture log;
        FFmpegMediaReader empty{QByteArray()};
        QVERIFY(!empty.open());
        QVERIFY(log.contains("ERROR", "mmedia", QStringLiteral("FFmpeg: both data and device are null")));
        QFile missing(QStringLiteral("/nonexistent/media.mp4"));
        FFmpegMediaReader fromDevice(&missing);
        QVERIFY(!fromDevice.open());
        QVERIFY(log.contains("ERROR", "mmedia", QStringLiteral("FFmpeg: unable to open device")));
        QByteArray pcm;
        qint64 samples = 0;
        QCOMPARE(fromDevice.readAudio(pcm, samples), MediaReader::NotOpened);
        // FFmpeg's own refusals are the reader's lines too, not the call recorder's.
        FFmpegMediaReader notMedia(QByteArray(3000, '\x7f'));
        QVERIFY(!notMedia.open());
        QVERIFY2(
            log.contains("ERROR", "mmedia",
                         QStringLiteral("FFmpeg: avformat_open_input (AV errno: 0x-41444e49) Invalid data "
                                        "found when processing input")),
            qPrintable(log.lines().join(QString())));
    }
};

QTEST_GUILESS_MAIN(TestFFmpegMediaReader)
#include "tst_ffmpegmediareader.moc"
