#include "../support/heapfragments.h"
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

#include <algorithm>
#include <cmath>
#include <memory>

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
    qint64 bytes = 0;
    qint64 largestRead = 0;
    int errors = 0;
    MediaReader::ReadResult last = MediaReader::Ok;
    // The 16-bit stereo PCM, when kept.
    QByteArray pcm;
};

AudioRun readAllAudio(MediaReader& reader, bool keep = false)
{
    AudioRun run;
    QByteArray pcm;
    for (int i = 0; i < 100000 && run.last != MediaReader::EndOfStream; ++i) {
        run.last = reader.readAudio(pcm, run.samples);
        run.errors += run.last == MediaReader::Error ? 1 : 0;
        run.bytes += pcm.size();
        run.largestRead = qMax<qint64>(run.largestRead, pcm.size());
        if (keep) {
            run.pcm += pcm;
        }
        pcm.clear();
    }
    return run;
}

qint64 bytesPerFrame(quint32 alFormat)
{
    switch (alFormat) {
    case AL_FORMAT_MONO8:
        return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        return 2;
    default:
        return 4;
    }
}

qint64 peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) / 1024;
}

// One channel of 16-bit stereo PCM from a frame on, for a number of frames: its level and the
// frequency its zero crossings give.
struct Tone
{
    double rms = 0;
    double hertz = 0;
};

Tone toneOf(const QByteArray& pcm, int channel, qsizetype from, qsizetype frames, int rate)
{
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    double sum = 0;
    int crossings = 0;
    for (qsizetype i = from; i < from + frames; ++i) {
        const qint16 value = samples[i * 2 + channel];
        sum += double(value) * value;
        if (i > from && (value >= 0) != (samples[(i - 1) * 2 + channel] >= 0)) {
            ++crossings;
        }
    }
    return {std::sqrt(sum / double(frames)), crossings / 2.0 / (double(frames) / rate)};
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

// A picture at most 160 pixels wide, averaged down.
QImage thumbnail(const QImage& image)
{
    return image.width() <= 160 ? image.copy()
                                : image.scaled(160, image.height() * 160 / image.width(),
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Every frame of a video read from its start, with its time, as a thumbnail.
QList<QPair<double, QImage>> framesFromTheStart(const QByteArray& bytes)
{
    FFmpegMediaReader reader(bytes);
    QList<QPair<double, QImage>> frames;
    VideoFrame frame;
    while (reader.open() && frames.size() < 10000 &&
           reader.readVideoFrame(&frame, false) == MediaReader::Ok) {
        frames.append({frame.pts, thumbnail(frame.image)});
    }
    return frames;
}

// The same picture, within a decoder's rounding.
bool samePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) {
        return false;
    }
    qint64 difference = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const uchar*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const uchar*>(b.constScanLine(y));
        for (int x = 0; x < a.width() * 4; ++x) {
            difference += qAbs(int(left[x]) - int(right[x]));
        }
    }
    return difference <= qint64(a.width()) * a.height() * 4 * 2;
}

// Where a seek lands, read as the player reads: the sound from it to its end (so its start is the
// length less what is left), then the first frame from the packets the sound's reads queued.
struct Landing
{
    double soundMs = -1;
    double pictureMs = -1;
    QImage picture;
};

Landing landingOf(MediaReader& reader, qint64 positionMs, qint64 totalSamples)
{
    reader.setPosition(positionMs);
    Landing landing;
    if (reader.hasAudio()) {
        const AudioRun run = readAllAudio(reader);
        landing.soundMs = double(totalSamples - run.samples) * 1000.0 / reader.sampleRate();
    }
    VideoFrame frame;
    if (reader.hasVideo() && reader.readVideoFrame(&frame, reader.hasAudio()) == MediaReader::Ok) {
        landing.pictureMs = frame.pts * 1000.0;
        landing.picture = thumbnail(frame.image);
    }
    return landing;
}
} // namespace

class TestFFmpegMediaReader : public QObject
{
    Q_OBJECT

private:
    OpenAlBackend m_backend{"null"};

    // Seeks to the middle, near the end and back to the start land within a frame for the
    // pictures (at the first one when it comes after the target), each the one decoding from the
    // start gives, and within 100 ms for the sound, counted from the file's start, whatever time
    // its packets start at.
    static void checkSeeks(const QByteArray& bytes)
    {
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        const QList<QPair<double, QImage>> frames =
            reader.hasVideo() ? framesFromTheStart(bytes) : QList<QPair<double, QImage>>();
        QVERIFY(!reader.hasVideo() || frames.size() > 2);
        const double frameMs = frames.size() > 2 ? (frames[2].first - frames[1].first) * 1000.0 : 0;
        // The first picture may come after the first sound, by less than two frames.
        const double firstMs = frames.isEmpty() ? 0 : frames.first().first * 1000.0;
        QVERIFY2(frames.isEmpty() || firstMs < 2 * frameMs, qPrintable(QString::number(firstMs)));
        qint64 totalSamples = 0;
        if (reader.hasAudio()) {
            FFmpegMediaReader whole(bytes);
            QVERIFY(whole.open());
            totalSamples = readAllAudio(whole).samples;
        }
        const qint64 length = reader.duration() > 0 ? reader.duration()
                              : reader.hasAudio()   ? totalSamples * 1000 / reader.sampleRate()
                                                    : qint64(frames.last().first * 1000.0);
        for (const qint64 target : {length / 2, length - 400, qint64(0)}) {
            const Landing landing = landingOf(reader, target, totalSamples);
            const QString where = QStringLiteral("a seek to %1 ms: sound at %2 ms, picture at %3 ms")
                                      .arg(target)
                                      .arg(landing.soundMs)
                                      .arg(landing.pictureMs);
            QVERIFY2(!reader.hasAudio() || qAbs(landing.soundMs - double(target)) <= 100, qPrintable(where));
            if (!reader.hasVideo()) {
                continue;
            }
            QVERIFY2(qAbs(landing.pictureMs - qMax(double(target), firstMs)) <= frameMs + 1,
                     qPrintable(where));
            const auto same = std::find_if(frames.cbegin(), frames.cend(), [&landing](const auto& frame) {
                return qAbs(frame.first * 1000.0 - landing.pictureMs) < 1;
            });
            QVERIFY2(same != frames.cend() && samePicture(same->second, landing.picture), qPrintable(where));
        }
    }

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
        // Seeks to the middle, near the end and back to the start land where they aim.
        QTest::addColumn<bool>("seeks");

        const QSize none(0, 0);
        QTest::newRow("16-bit stereo 48 kHz WAV")
            << fixture("tone_s16_stereo_48k.wav") << true << qint64(1000) << false << true << 0 << false
            << none << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("8-bit mono 44.1 kHz WAV")
            << fixture("tone_u8_mono_44k.wav") << true << qint64(1000) << false << true << 0 << false << none
            << quint32(AL_FORMAT_MONO8) << 44100 << true;
        QTest::newRow("22 kHz WAV resampled")
            << fixture("tone_s16_mono_22k.wav") << true << qint64(1000) << false << true << 0 << false << none
            << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("float WAV converted at 44.1 kHz")
            << fixture("tone_f32_stereo_44k.wav") << true << qint64(1000) << false << true << 0 << false
            << none << quint32(AL_FORMAT_STEREO16) << 44100 << true;
        QTest::newRow("Ogg Opus voice") << fixture("voice.ogg") << true << qint64(2000) << false << true << 0
                                        << false << none << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("H.264 with sound")
            << fixture("video_h264_audio.mp4") << true << qint64(2000) << true << true << 0 << false
            << QSize(160, 120) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("silent H.264") << fixture("video_h264_silent.mp4") << true << qint64(2000) << true
                                      << false << 0 << true << QSize(160, 120) << quint32(0) << 0 << true;
        QTest::newRow("rotated H.264") << fixture("video_h264_rotated.mp4") << true << qint64(1000) << true
                                       << false << 90 << true << QSize(120, 160) << quint32(0) << 0 << true;
        QTest::newRow("silent H.264 at the size limit")
            << fixture("video_h264_silent.mp4").leftJustified(10485760, '\0') << true << qint64(2000) << true
            << false << 0 << true << QSize(160, 120) << quint32(0) << 0 << false;
        QTest::newRow("silent H.264 one byte past the limit")
            << fixture("video_h264_silent.mp4").leftJustified(10485761, '\0') << true << qint64(2000) << true
            << false << 0 << false << QSize(160, 120) << quint32(0) << 0 << false;
        QTest::newRow("VP8 with sound")
            << fixture("video_vp8_audio.webm") << true << qint64(2000) << true << true << 0 << false
            << QSize(160, 120) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("silent VP8") << fixture("video_vp8_silent.webm") << true << qint64(2000) << true
                                    << false << 0 << false << QSize(160, 120) << quint32(0) << 0 << true;
        // MPEG-TS has no index: a seek to the middle lands past the clip's one key frame. Its sound
        // ends a frame early.
        QTest::newRow("H.264 in MPEG-TS with one key frame")
            << fixture("video_h264_aac_one_key.ts") << true << qint64(-1) << true << true << 0 << false
            << QSize(160, 120) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        // A browser's recordings have no length in their header: it is the last packet's end.
        QTest::newRow("browser's Opus voice note")
            << fixture("voice_live.webm") << true << qint64(3014) << false << true << 0 << false << none
            << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("browser's VP8 and Opus screen recording")
            << fixture("screen_live.webm") << true << qint64(3014) << true << true << 0 << false
            << QSize(160, 120) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        // Fifteen copies joined: its sound's samples and times part at each join, so its seeks are
        // the shorter recordings'.
        QTest::newRow("browser's screen recording of 45 s")
            << fixture("screen_live_long.webm") << true << qint64(45042) << true << true << 0 << false
            << QSize(160, 120) << quint32(AL_FORMAT_STEREO16) << 48000 << false;
        QTest::newRow("anamorphic H.264, 720 x 576 at 64:45")
            << fixture("video_h264_anamorphic.mp4") << true << qint64(200) << true << false << 0 << true
            << QSize(1024, 576) << quint32(0) << 0 << false;
        QTest::newRow("AAC at 7,350 Hz")
            << fixture("tone_aac_7350.m4a") << true << qint64(1000) << false << true << 0 << false << none
            << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("AAC alone in MP4")
            << fixture("song_aac.mp4") << true << qint64(1000) << false << true << 0 << false << none
            << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        // Where seeks land apart: Ogg and WebM voice notes, MPEG-TS whose times start at 1.4 s
        // with a key frame every three seconds, MPEG-PS, FLV1, Windows Media and a clip whose
        // times start at an hour.
        QTest::newRow("Opus voice note in WebM")
            << fixture("voice_opus.webm") << true << qint64(12000) << false << true << 0 << false << none
            << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("H.264 in MPEG-TS with few key frames")
            << fixture("video_h264_aac_few_keys.ts") << true << qint64(6000) << true << true << 0 << false
            << QSize(64, 48) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        // Its sound outlasts its pictures by 64 ms.
        QTest::newRow("MPEG-2 in MPEG-PS")
            << fixture("video_mpeg2_mp2_long.mpg") << true << qint64(-1) << true << true << 0 << false
            << QSize(64, 48) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("FLV1 with MP3")
            << fixture("video_flv1_mp3_long.flv") << true << qint64(4025) << true << true << 0 << false
            << QSize(64, 48) << quint32(AL_FORMAT_STEREO16) << 44100 << true;
        QTest::newRow("FLV1 with AAC")
            << fixture("video_flv1_aac.flv") << true << qint64(4020) << true << true << 0 << false
            << QSize(64, 48) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("WMV with WMA")
            << fixture("video_wmv_wma_long.wmv") << true << qint64(4040) << true << true << 0 << false
            << QSize(64, 48) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("WMA alone") << fixture("tone.wma") << true << qint64(4010) << false << true << 0
                                   << false << none << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        QTest::newRow("H.264 and AAC from an hour on")
            << fixture("video_h264_aac_late_start.mp4") << true << qint64(4010) << true << true << 0 << false
            << QSize(64, 48) << quint32(AL_FORMAT_STEREO16) << 48000 << true;
        // Decoded on several threads, whose frames come later than their packets.
        QTest::newRow("H.264 at 1080p") << fixture("video_h264_1080p.mp4") << true << qint64(2000) << true
                                        << false << 0 << true << QSize(1920, 1080) << quint32(0) << 0 << true;
        QTest::newRow("truncated MP4") << fixture("truncated.mp4") << false << qint64(0) << false << false
                                       << 0 << false << none << quint32(0) << 0 << false;
        QTest::newRow("lying WAV header") << lyingWav() << true << qint64(-1) << false << true << 0 << false
                                          << none << quint32(AL_FORMAT_STEREO16) << 48000 << false;
        QTest::newRow("lying AVI stream header") << lyingAvi() << true << qint64(0) << true << false << 0
                                                 << false << none << quint32(0) << 0 << false;
        QTest::newRow("not media") << QByteArray(3000, '\x7f') << false << qint64(0) << false << false << 0
                                   << false << none << quint32(0) << 0 << false;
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
        QFETCH(bool, seeks);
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
        if (seeks) {
            checkSeeks(bytes);
        }
    }

    // Every sample of the file comes out: decoders that want more input are not failures, and the
    // decoders are drained at the end.
    // The PCM holds as many bytes as the samples counted say, from the start and played again from
    // it, also where a conversion gives none: at 11,025 Hz the resampler keeps the first packets,
    // of one or two samples, whole, and the second of them comes out as 48,000 samples exactly.
    void audioDecodesToItsLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("samples");
        QTest::addColumn<qint64>("tolerance");
        // Within one 20 ms frame.
        const qint64 frame = 960;
        QTest::newRow("WAV") << fixture("tone_s16_stereo_48k.wav") << qint64(48000) << frame;
        QTest::newRow("resampled WAV") << fixture("tone_s16_mono_22k.wav") << qint64(48000) << frame;
        QTest::newRow("Opus") << fixture("voice.ogg") << qint64(96000) << frame;
        QTest::newRow("Vorbis") << fixture("voice_vorbis.ogg") << qint64(48000) << frame;
        QTest::newRow("AAC beside video") << fixture("video_h264_audio.mp4") << qint64(96000) << frame;
        QTest::newRow("Opus beside video") << fixture("video_vp8_audio.webm") << qint64(96000) << frame;
        QTest::newRow("lying WAV header") << lyingWav() << qint64(48000) << frame;
        QTest::newRow("MP3 whose channels change")
            << fixture("tone_mono_frame.mp3") << qint64(48000) << frame;
        QTest::newRow("DVD audio whose channels change")
            << fixture("tone_pcm_dvd_mono_packet.mpg") << qint64(24000) << frame;
        QTest::newRow("11,025 Hz whose first packets hold one or two samples")
            << fixture("tiny_packets_11k.mkv") << qint64(11025) * 48000 / 11025 << qint64(0);
    }

    void audioDecodesToItsLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, samples);
        QFETCH(qint64, tolerance);
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        const AudioRun run = readAllAudio(reader);
        QCOMPARE(run.errors, 0);
        QCOMPARE(run.last, MediaReader::EndOfStream);
        QVERIFY2(qAbs(run.samples - samples) <= tolerance, qPrintable(QString::number(run.samples)));
        QCOMPARE(run.bytes, run.samples * bytesPerFrame(reader.audioFormat()));
        QByteArray pcm;
        qint64 more = 0;
        QCOMPARE(reader.readAudio(pcm, more), MediaReader::EndOfStream);
        QCOMPARE(more, qint64(0));
        // Played again from the start, after the conversion has held sound.
        reader.setPosition(0);
        const AudioRun again = readAllAudio(reader);
        QCOMPARE(again.errors, 0);
        QVERIFY2(qAbs(again.samples - samples) <= tolerance, qPrintable(QString::number(again.samples)));
        QCOMPARE(again.bytes, again.samples * bytesPerFrame(reader.audioFormat()));
    }

    // A header's rate a few hertz, or far above any file's, plays nothing, and says so: each sample
    // of 1 Hz would become 48,000. Telephone sound and studio rates play, to their length at
    // 48 kHz, a long frame over several reads. A frame that says a rate outside them ends the
    // sound there.
    void ratesOutsideThosePlayedAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<qint64>("samples");
        // The same 8,192 samples said to be at each rate.
        const auto at = [](qint32 rate) { return qint64(8192) * 48000 / rate; };
        const auto line = [](const char* codec, qint32 rate) {
            return QStringLiteral("FFmpeg: the audio stream of codec %1 at %2 Hz is not played here")
                .arg(QLatin1String(codec))
                .arg(rate);
        };
        for (const char* kind : {"wav", "mkv", "flac"}) {
            const char* codec = qstrcmp(kind, "flac") == 0 ? "flac" : "pcm_s16le";
            for (const qint32 rate : {1, 8, 8000, 384000}) {
                const QByteArray name =
                    QStringLiteral("rate_%1.%2").arg(rate).arg(QLatin1String(kind)).toUtf8();
                const bool played = rate >= 8000;
                QTest::newRow(name.constData())
                    << fixture(name.constData()) << (played ? QString() : line(codec, rate))
                    << (played ? at(rate) : 0);
            }
        }
        for (const qint32 rate : {3999, 768001}) {
            QTest::newRow(qPrintable(QStringLiteral("WAV at %1 Hz").arg(rate)))
                << fixture(qPrintable(QStringLiteral("rate_%1.wav").arg(rate))) << line("pcm_s16le", rate)
                << qint64(0);
        }
        // A voice recorder's rates and the lowest of AAC's table play.
        for (const qint32 rate : {4000, 5512, 6000, 7999, 768000}) {
            QTest::newRow(qPrintable(QStringLiteral("WAV at %1 Hz").arg(rate)))
                << fixture(qPrintable(QStringLiteral("rate_%1.wav").arg(rate))) << QString() << at(rate);
        }
        QTest::newRow("ADPCM at 2 Hz")
            << fixture("rate_2_adpcm.wav") << line("adpcm_ima_wav", 2) << qint64(0);
        // Five blocks of 2,041 samples.
        QTest::newRow("ADPCM at 8 kHz")
            << fixture("rate_8000_adpcm.wav") << QString() << at(8000) * 10205 / 8192;
        QTest::newRow("Matroska at 8 kHz, a minute in one block")
            << fixture("rate_8000_one_block.mkv") << QString() << qint64(60 * 48000);
        QTest::newRow("Matroska at 48 kHz, six seconds in one block")
            << fixture("rate_48000_one_block.mkv") << QString() << qint64(6 * 48000);
        // Four frames of 1,024 samples at 8,001 Hz, then one of 1 Hz.
        QTest::newRow("FLAC whose fifth frame says 1 Hz")
            << fixture("rate_1hz_frame.flac") << line("flac", 1) << qint64(4096) * 48000 / 8001;
    }

    void ratesOutsideThosePlayedAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refused);
        QFETCH(qint64, samples);
        QVERIFY(!bytes.isEmpty());
        // A first reader loads the module and FFmpeg's tables before the peak is taken.
        QVERIFY(FFmpegMediaReader(fixture("tone_s16_stereo_48k.wav")).open());
        LogCapture log;
        const qint64 before = peakMiB();
        FFmpegMediaReader reader(bytes);
        QCOMPARE(reader.open(), samples > 0);
        const AudioRun run = samples > 0 ? readAllAudio(reader) : AudioRun();
        const qint64 more = peakMiB() - before;
        QCOMPARE(run.errors, 0);
        // Within the resampler's rounding.
        QVERIFY2(qAbs(run.samples - samples) <= qMax<qint64>(samples / 100, 2),
                 qPrintable(QString::number(run.samples)));
        QCOMPARE(run.bytes, run.samples * 4);
        // A read converts at most 1 MiB, whatever the frame holds.
        QVERIFY2(run.largestRead <= (1 << 20) + 4096, qPrintable(QString::number(run.largestRead)));
        // A sanitizer's quarantine keeps what is freed, which no peak of the process then tells apart.
        if (HeapFragments::CLibraryHeap) {
            QVERIFY2(more < 16, qPrintable(QStringLiteral("%1 MiB more").arg(more)));
        }
        QCOMPARE(log.lines().size(), refused.isEmpty() ? 0 : 1);
        if (!refused.isEmpty()) {
            QVERIFY2(log.contains("ERROR", "mmedia", refused), qPrintable(log.lines().join(QString())));
        }
    }

    // The sound a frame's rate ends leaves the video playing to its end.
    void aRefusedRateEndsTheSoundOnly()
    {
        LogCapture log;
        FFmpegMediaReader reader(fixture("video_h264_flac_1hz_frame.mkv"));
        QVERIFY(reader.open());
        QVERIFY(reader.hasVideo() && reader.hasAudio());
        const AudioRun run = readAllAudio(reader);
        QCOMPARE(run.errors, 0);
        QVERIFY2(qAbs(run.samples - qint64(4096) * 48000 / 8001) <= 2,
                 qPrintable(QString::number(run.samples)));
        QCOMPARE(
            log.count("ERROR", "mmedia",
                      QStringLiteral("FFmpeg: the audio stream of codec flac at 1 Hz is not played here")),
            1);
        QCOMPARE(readAllFrames(reader, true).size(), 10);
    }

    // The conversion follows the frames: a change of layout at the same channel count, or of the
    // rate alone, is said once and mixed as the frames say, so that the tone after it plays in
    // both channels alike at its pitch (a centre channel taken for the left would leave the right
    // silent, a rate not followed would change the pitch).
    void aChangeOfTheAudioIsFollowed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("from");
        QTest::newRow("AC-3 from stereo to centre and LFE")
            << fixture("ac3_then_centre_lfe.mkv") << QStringLiteral("2 channels at 48000 Hz") << 0.6;
        QTest::newRow("AC-3 from 48 to 44.1 kHz")
            << fixture("ac3_then_stereo_44k.mkv") << QStringLiteral("2 channels at 44100 Hz") << 0.6;
        QTest::newRow("MP3 with a mono frame")
            << fixture("tone_mono_frame.mp3") << QStringLiteral("1 channels at 48000 Hz") << 0.1;
    }

    void aChangeOfTheAudioIsFollowed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        QFETCH(double, from);
        QVERIFY(!bytes.isEmpty());
        LogCapture log;
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        QCOMPARE(reader.audioFormat(), quint32(AL_FORMAT_STEREO16));
        const int rate = reader.sampleRate();
        QCOMPARE(rate, 48000);
        const AudioRun run = readAllAudio(reader, true);
        QCOMPARE(run.errors, 0);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.contains("ERROR", "mmedia", QStringLiteral("FFmpeg: the audio changes to %1").arg(line)));
        const qsizetype start = qsizetype(from * rate);
        const qsizetype frames = rate * 3 / 10;
        QVERIFY(run.pcm.size() >= (start + frames) * 4);
        const Tone left = toneOf(run.pcm, 0, start, frames, rate);
        const Tone right = toneOf(run.pcm, 1, start, frames, rate);
        QVERIFY2(left.rms > 500 && qAbs(right.rms / left.rms - 1) < 0.1,
                 qPrintable(QStringLiteral("%1 and %2").arg(left.rms).arg(right.rms)));
        for (const Tone& tone : {left, right}) {
            QVERIFY2(qAbs(tone.hertz - 440) < 10, qPrintable(QString::number(tone.hertz)));
        }
    }

    // A long frame is converted in parts, each from where the one before ended: twenty seconds of a
    // tone stepping up 100 Hz every second, in one block, come out each second at its own pitch,
    // and the sound's clock after each part is the time that part starts at.
    void aLongFrameIsConvertedInParts()
    {
        FFmpegMediaReader reader(fixture("steps_8000_one_block.mkv"));
        QVERIFY(reader.open());
        const int rate = reader.sampleRate();
        QCOMPARE(rate, 48000);
        QByteArray all;
        QByteArray pcm;
        qint64 samples = 0;
        int parts = 0;
        for (int i = 0; i < 1000; ++i) {
            const qint64 before = samples;
            const MediaReader::ReadResult result = reader.readAudio(pcm, samples);
            QVERIFY(result != MediaReader::Error);
            // The resampler's rest at the end, a few samples, moves no clock.
            if (samples - before > rate / 10) {
                ++parts;
                const double starts = double(before) / rate;
                QVERIFY2(qAbs(reader.audioClock() - starts) < 0.005,
                         qPrintable(QStringLiteral("part %1: %2 s, starts at %3 s")
                                        .arg(parts)
                                        .arg(reader.audioClock())
                                        .arg(starts)));
            }
            all += pcm;
            pcm.clear();
            if (result == MediaReader::EndOfStream) {
                break;
            }
        }
        QVERIFY2(parts >= 4, qPrintable(QString::number(parts)));
        QVERIFY(all.size() >= qsizetype(20) * rate * 4);
        for (int second = 0; second < 20; ++second) {
            const Tone tone = toneOf(all, 0, qsizetype(second) * rate + rate / 10, rate * 8 / 10, rate);
            QVERIFY2(qAbs(tone.hertz - (300 + 100 * second)) < 10,
                     qPrintable(QStringLiteral("second %1: %2 Hz").arg(second).arg(tone.hertz)));
        }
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

    // A playing video holds frames of at most DCI 4K: one of that size plays and previews whole, a
    // larger one up to 8K is converted down to as many pixels in its own shape, or straight to the
    // size asked.
    void framesPlayUpToTheLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("size");
        QTest::newRow("DCI 4K") << fixture("video_vp8_4k.webm") << QSize() << QSize(4096, 2160);
        QTest::newRow("past DCI 4K") << fixture("video_vp8_past_4k.webm") << QSize() << QSize(3964, 2230);
        QTest::newRow("5.3K") << fixture("video_h264_5k.mp4") << QSize() << QSize(3964, 2230);
        QTest::newRow("8K") << fixture("video_h264_8k.mp4") << QSize() << QSize(3964, 2230);
        QTest::newRow("8K, shown at 480 x 270")
            << fixture("video_h264_8k.mp4") << QSize(480, 270) << QSize(480, 270);
        // Pixels of 64:45 are shown square: the DVD's 16:9.
        QTest::newRow("anamorphic 720 x 576")
            << fixture("video_h264_anamorphic.mp4") << QSize() << QSize(1024, 576);
    }

    void framesPlayUpToTheLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, asked);
        QFETCH(QSize, size);
        QVERIFY(!bytes.isEmpty());
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        reader.setFrameSize(asked);
        VideoFrame frame;
        QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Ok);
        QCOMPARE(frame.image.size(), size);
        reader.setPosition(0);
        QCOMPARE(reader.previewImage().size(), size);
    }

    // An 8K clip with its sound plays within its budget, its sound read as the audio worker does
    // and its frames as the video worker does, six held as its track's ring and the one it scales
    // from, the frames converted down to DCI 4K: 512 MiB for those and the decoder's own pictures
    // (some 370 MiB decoding on one thread), and 256 MiB for the pictures of its frame threads.
    void anEightKClipPlaysWithinItsBudget()
    {
        if (!HeapFragments::CLibraryHeap) {
            QSKIP("a sanitizer's heap keeps what is freed");
        }
        constexpr size_t BudgetMiB = 512 + 256;
        const QByteArray bytes = fixture("video_h264_8k.mp4");
        QVERIFY(!bytes.isEmpty());
        const size_t before = HeapFragments::residentBytes();
        size_t most = before;
        FFmpegMediaReader reader(bytes);
        QVERIFY(reader.open());
        QList<VideoFrame> held(6);
        int frames = 0;
        QByteArray pcm;
        qint64 samples = 0;
        MediaReader::ReadResult audio = MediaReader::Ok;
        MediaReader::ReadResult video = MediaReader::Ok;
        while (video != MediaReader::EndOfStream && video != MediaReader::Error) {
            if (audio == MediaReader::Ok) {
                audio = reader.readAudio(pcm, samples);
                pcm.clear();
            }
            video = reader.readVideoFrame(&held[frames % held.size()], audio == MediaReader::Ok);
            frames += video == MediaReader::Ok ? 1 : 0;
            most = qMax(most, HeapFragments::residentBytes());
        }
        QCOMPARE(video, MediaReader::EndOfStream);
        QCOMPARE(frames, 6);
        QVERIFY(samples > 0);
        const size_t grownMiB = (most - before) >> 20;
        QVERIFY2(grownMiB <= BudgetMiB, qPrintable(QStringLiteral("%1 MiB").arg(grownMiB)));
        QCOMPARE(held.first().image.size(), QSize(3964, 2230));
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

    // A length that the header does not give is read from the file's end by a demuxer of its own:
    // the reader's place in its source stays, in memory or on a device, and the sound plays whole.
    void aLengthReadFromTheEndKeepsThePlace_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("onDevice");
        QTest::addColumn<qint64>("durationMs");
        for (const bool onDevice : {false, true}) {
            const char* where = onDevice ? "on a device" : "in memory";
            QTest::newRow(qPrintable(QStringLiteral("voice note %1").arg(QLatin1String(where))))
                << QStringLiteral("voice_live.webm") << onDevice << qint64(3014);
            QTest::newRow(qPrintable(QStringLiteral("45 s screen recording %1").arg(QLatin1String(where))))
                << QStringLiteral("screen_live_long.webm") << onDevice << qint64(45042);
        }
    }

    void aLengthReadFromTheEndKeepsThePlace()
    {
        QFETCH(QString, file);
        QFETCH(bool, onDevice);
        QFETCH(qint64, durationMs);
        QFile device(fixturePath(qPrintable(file)));
        const auto reader = onDevice ? std::make_unique<FFmpegMediaReader>(&device)
                                     : std::make_unique<FFmpegMediaReader>(fixture(qPrintable(file)));
        QVERIFY(reader->open());
        QVERIFY2(qAbs(reader->duration() - durationMs) <= 30,
                 qPrintable(QString::number(reader->duration())));
        const AudioRun run = readAllAudio(*reader);
        QCOMPARE(run.errors, 0);
        // Within half a second: each pass of the long one leaves its codec delay out.
        QVERIFY2(qAbs(run.samples - durationMs * 48) <= 24000, qPrintable(QString::number(run.samples)));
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
