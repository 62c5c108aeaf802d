/*
 * Checks the OpenAL output device: first WAV parsing and format choice, which need no open device,
 * then sounds, the ring of streamed chunks and its sample counts on OpenAL Soft's null back end,
 * and last a module that is unusable or absent. The slots share one process-wide device and run in
 * the order of their declaration, so many rely on the state left before them: closed at first,
 * open from opensOnTheNullBackendPaused on, closed again by closingForgetsEverything. A slot added
 * between them must leave the device as it found it.
 */
#include "../support/logcapture.h"
#include "../support/programaway.h"
#include "mmedia/audioplaydevice.h"
#include "mmedia/mediaerrors.h"
#include "mmedia/openalmodule.h"
#include "openalbackend.h"

#include <AL/al.h>
#include <AL/alc.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace cvd::mmedia;

namespace {

// The length is passed to append because the bytes may be zero, which would end a C string early.
void putLe16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void putLe32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Four characters of id, the body's size, then the body. No pad byte follows an odd body, so after
// the 3-byte LIST chunk below the next chunk starts at an odd offset.
QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray out(id, 4);
    putLe32(out, quint32(body.size()));
    return out + body;
}

QByteArray formatChunk(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    // Bytes per frame over all channels: 2 channels of 16 bits give 4, and at 48000 Hz a byte rate
    // of 192000.
    const quint16 align = quint16(channels * bits / 8);
    QByteArray body;
    putLe16(body, tag);
    putLe16(body, channels);
    putLe32(body, rate);
    putLe32(body, align * rate);
    putLe16(body, align);
    putLe16(body, bits);
    return chunk("fmt ", body);
}

QByteArray riff(const QByteArray& chunks)
{
    QByteArray out("RIFF");
    // The size covers "WAVE" and the chunks but not the 8 bytes before them, so it is the file's
    // length less 8.
    putLe32(out, quint32(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

// The headers take 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the data chunk's id
// and size. The samples follow.
QByteArray wav(quint16 channels, quint32 rate, quint16 bits, qsizetype pcmBytes)
{
    return riff(formatChunk(1, channels, rate, bits) + chunk("data", QByteArray(pcmBytes, '\x10')));
}

} // namespace

class TestAudioPlayDevice : public QObject
{
    Q_OBJECT

private:
    // Built with the test object, before any slot runs, so the environment names the null back end
    // by the time the first device opens.
    OpenAlBackend m_backend{"null"};
    QTemporaryDir m_sounds;
    AudioPlayDevice* device() { return AudioPlayDevice::instance(); }

private slots:
    void wavFilesParse_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<quint32>("alFormat");
        QTest::addColumn<int>("pcmBytes");

        QTest::newRow("16-bit stereo")
            << wav(2, 48000, 16, 400) << true << quint32(AL_FORMAT_STEREO16) << 400;
        QTest::newRow("8-bit mono") << wav(1, 44100, 8, 30) << true << quint32(AL_FORMAT_MONO8) << 30;
        QTest::newRow("8-bit stereo") << wav(2, 44100, 8, 30) << true << quint32(AL_FORMAT_STEREO8) << 30;
        QTest::newRow("16-bit mono") << wav(1, 22050, 16, 30) << true << quint32(AL_FORMAT_MONO16) << 30;
        QTest::newRow("other chunks skipped")
            << riff(chunk("LIST", "abc") + formatChunk(1, 1, 8000, 16) + chunk("data", QByteArray(6, 'x')))
            << true << quint32(AL_FORMAT_MONO16) << 6;
        QTest::newRow("24-bit") << wav(2, 48000, 24, 60) << false << quint32(0) << 0;
        QTest::newRow("float tag") << riff(formatChunk(3, 2, 48000, 16) + chunk("data", QByteArray(8, 'x')))
                                   << false << quint32(0) << 0;
        QTest::newRow("rate 0") << riff(formatChunk(1, 1, 0, 16) + chunk("data", QByteArray(8, 'x'))) << false
                                << quint32(0) << 0;
        QTest::newRow("data before format")
            << riff(chunk("data", QByteArray(8, 'x')) + formatChunk(1, 1, 8000, 16)) << false << quint32(0)
            << 0;
        // The header still says 44, which fits the 52 bytes wav made; the extra byte makes the
        // file 53 long.
        QByteArray wrongSize = wav(1, 8000, 16, 8);
        wrongSize.append('\0');
        QTest::newRow("riff size not the length") << wrongSize << false << quint32(0) << 0;
        QByteArray longChunk = wav(1, 8000, 16, 8);
        // Offset 40 holds the data chunk's size, after 12 bytes of RIFF header, 24 of format chunk
        // and 4 of id. It now claims 9000 bytes where 8 follow.
        qToLittleEndian<quint32>(9000, longChunk.data() + 40);
        QTest::newRow("chunk past the end") << longChunk << false << quint32(0) << 0;
        QTest::newRow("short") << QByteArray("RIFF") << false << quint32(0) << 0;
        QTest::newRow("no data chunk") << riff(formatChunk(1, 1, 8000, 16)) << false << quint32(0) << 0;
    }

    void wavFilesParse()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, parses);
        QFETCH(quint32, alFormat);
        QFETCH(int, pcmBytes);
        WavFormat format;
        QByteArray pcm;
        quint32 chosen = 0;
        QCOMPARE(AudioPlayDevice::parseWav(file, &format, &pcm, &chosen), parses);
        // The outputs are compared only for files that parse; what a refused file leaves in them
        // is not laid down here.
        if (parses) {
            QCOMPARE(chosen, alFormat);
            QCOMPARE(pcm.size(), pcmBytes);
        }
    }

    void soundDurationsLeaveTwelveMilliseconds_data()
    {
        QTest::addColumn<qint64>("pcmBytes");
        QTest::addColumn<quint32>("byteRate");
        QTest::addColumn<qint32>("ms");
        // The rows fit 12 bytes, rather than 12 ms, taken off before the division: 192000 - 12
        // bytes at 192000 a second last 999.9 ms, cut to 999.
        QTest::newRow("one second at 48 kHz stereo") << qint64(192000) << quint32(192000) << 999;
        QTest::newRow("fewer than 12 ms") << qint64(11) << quint32(1000) << 0;
        QTest::newRow("empty") << qint64(0) << quint32(192000) << 0;
        QTest::newRow("rate 0") << qint64(1000) << quint32(0) << 0;
        // The byte count fits in 32 unsigned bits but a thousand times it does not, so this row
        // needs the product taken in 64 bits.
        QTest::newRow("past 4 GiB in 32 bits") << qint64(3000000000) << quint32(192000) << 15624999;
    }

    void soundDurationsLeaveTwelveMilliseconds()
    {
        QFETCH(qint64, pcmBytes);
        QFETCH(quint32, byteRate);
        QFETCH(qint32, ms);
        QCOMPARE(AudioPlayDevice::pcmDurationMs(pcmBytes, byteRate), ms);
    }

    void outputFormats_data()
    {
        QTest::addColumn<quint64>("layout");
        QTest::addColumn<int>("sampleFormat");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<quint32>("alFormat");
        QTest::addColumn<int>("frameBytes");
        // In direct rows the frame size is channels times bytes per sample, here 2 * 1. The other
        // rows expect 16-bit stereo as the format to convert to.
        QTest::newRow("stereo u8") << quint64(AV_CH_LAYOUT_STEREO) << int(AV_SAMPLE_FMT_U8) << 44100 << true
                                   << quint32(AL_FORMAT_STEREO8) << 2;
        QTest::newRow("stereo s16") << quint64(AV_CH_LAYOUT_STEREO) << int(AV_SAMPLE_FMT_S16) << 48000 << true
                                    << quint32(AL_FORMAT_STEREO16) << 4;
        // With a single channel, planar and packed samples lie in memory alike, so planar mono can
        // be played directly.
        QTest::newRow("mono u8 planar") << quint64(AV_CH_LAYOUT_MONO) << int(AV_SAMPLE_FMT_U8P) << 48000
                                        << true << quint32(AL_FORMAT_MONO8) << 1;
        QTest::newRow("mono s16 planar") << quint64(AV_CH_LAYOUT_MONO) << int(AV_SAMPLE_FMT_S16P) << 44100
                                         << true << quint32(AL_FORMAT_MONO16) << 2;
        // Planar stereo keeps each channel in a plane of its own and has to be interleaved first.
        QTest::newRow("stereo planar") << quint64(AV_CH_LAYOUT_STEREO) << int(AV_SAMPLE_FMT_S16P) << 48000
                                       << false << quint32(AL_FORMAT_STEREO16) << -1;
        QTest::newRow("22050 Hz") << quint64(AV_CH_LAYOUT_MONO) << int(AV_SAMPLE_FMT_S16) << 22050 << false
                                  << quint32(AL_FORMAT_STEREO16) << -1;
        QTest::newRow("float") << quint64(AV_CH_LAYOUT_STEREO) << int(AV_SAMPLE_FMT_FLT) << 48000 << false
                               << quint32(AL_FORMAT_STEREO16) << -1;
        QTest::newRow("5.1") << quint64(AV_CH_LAYOUT_5POINT1) << int(AV_SAMPLE_FMT_S16) << 48000 << false
                             << quint32(AL_FORMAT_STEREO16) << -1;
    }

    void outputFormats()
    {
        QFETCH(quint64, layout);
        QFETCH(int, sampleFormat);
        QFETCH(int, rate);
        QFETCH(bool, direct);
        QFETCH(quint32, alFormat);
        QFETCH(int, frameBytes);
        quint32 format = 0;
        // Starts at the -1 the indirect rows expect, so they pass when the call leaves the frame
        // size alone.
        qint32 bytes = -1;
        QCOMPARE(AudioPlayDevice::alFormat(layout, sampleFormat, rate, &format, &bytes), direct);
        QCOMPARE(format, alFormat);
        QCOMPARE(bytes, frameBytes);
    }

    // Needs the device still closed, so it must come before the first slot that opens it. Index -1
    // asks for the stream's source, and a state of -1 means there is none.
    void closedDeviceDoesNothing()
    {
        QVERIFY(!device()->isOpened());
        QVERIFY(!device()->playSound(0, false));
        QCOMPARE(device()->sourceState(-1), -1);
        QVERIFY(!device()->prepareStream());
        QCOMPARE(device()->playedSamples(), qint64(-1));
        QCOMPARE(device()->streamGain(), -1.f);
    }

    void opensOnTheNullBackendPaused()
    {
        QVERIFY(device()->open());
        // Opening an open device succeeds too, so callers need not ask first.
        QVERIFY(device()->open());
        QVERIFY(device()->isOpened());
        QVERIFY(device()->isDevicePaused());
        QVERIFY(!checkAlError("after a good call"));
    }

    void alErrorsAreLoggedWithTheirCode()
    {
        LogCapture log;
        // A negative count is invalid and sets AL_INVALID_VALUE, 0xa003, in the context the
        // previous slot opened.
        alGenSources(-1, nullptr);
        QVERIFY(checkAlError("AudioPlayDevice: alGenSources"));
        QVERIFY(log.contains("ERROR", "mmedia:recoder",
                             QStringLiteral("AudioPlayDevice: alGenSources (AL errno: 0x%1)")
                                 .arg(QString::number(AL_INVALID_VALUE, 16))));
        // Reading an OpenAL error clears it, so the second check finds nothing.
        QVERIFY(!checkAlError("cleared"));
    }

    void pauseAndResumeOnlyChangeTheState()
    {
        device()->pauseDevice();
        device()->pauseDevice();
        QVERIFY(device()->isDevicePaused());
        // One resume undoes two pauses: the calls set a state and are not counted.
        device()->resumeDevice();
        QVERIFY(!device()->isDevicePaused());
        device()->resumeDevice();
        QVERIFY(!device()->isDevicePaused());
        device()->pauseDevice();
        QVERIFY(device()->isDevicePaused());
    }

    void soundsLoadAndPlay()
    {
        QMap<int, QString> sounds;
        for (int i = 0; i < 6; ++i) {
            const QString path = m_sounds.filePath(QStringLiteral("sound%1.wav").arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sound 3 is not a WAV and is skipped; the others last one second.
            file.write(i == 3 ? QByteArray("not a sound") : wav(2, 48000, 16, 192000));
            file.close();
            sounds.insert(i, path);
        }
        // One unreadable file does not fail the whole load. A second load is refused while the
        // sounds are there.
        QVERIFY(device()->loadSounds(sounds));
        QVERIFY(!device()->loadSounds(sounds));
        QCOMPARE(device()->soundDuration(0), 999);
        QCOMPARE(device()->soundDuration(3), 0);
        // Sound 6 was not in the map; an unknown index gives a length of 0, a state of -1 and
        // false from play and stop, like a sound that did not load.
        QCOMPARE(device()->soundDuration(6), 0);
        QVERIFY(!device()->playSound(6, false));
        QCOMPARE(device()->sourceState(6), -1);
        QVERIFY(!device()->isAnySoundPlaying());

        QVERIFY(device()->playSound(1, true));
        // The device was left paused, so playing a sound has to resume it.
        QVERIFY(!device()->isDevicePaused());
        QCOMPARE(device()->sourceState(1), 1);
        QVERIFY(device()->isAnySoundPlaying());
        QVERIFY(device()->stopSound(1));
        // State 1 is playing and 3 is stopped.
        QCOMPARE(device()->sourceState(1), 3);
        QVERIFY(!device()->stopSound(6));
    }

    void refusedChunksAreNotCounted()
    {
        QVERIFY(device()->open());
        const QByteArray pcm(9600, '\x20');
        // Three faulty chunks in turn: a format of 0, no data, and a sample count of 0.
        QVERIFY(!device()->queueStream(pcm.constData(), qint32(pcm.size()), 0, 48000, 2400));
        QVERIFY(!device()->queueStream(nullptr, 10, AL_FORMAT_STEREO16, 48000, 2400));
        QVERIFY(!device()->queueStream(pcm.constData(), qint32(pcm.size()), AL_FORMAT_STEREO16, 48000, 0));
        QCOMPARE(device()->queuedSamples(), qint64(0));
        // With the ring full and nothing played, OpenAL refuses a fourth chunk, which takes
        // nothing of the count of the three on the source.
        for (qint64 samples : {2400, 2000, 1600}) {
            // The byte size is the same each time, so the sum of 2400 + 2000 + 1600 = 6000 shows
            // that the count comes from the samples argument.
            QVERIFY(device()->queueStream(pcm.constData(), qint32(pcm.size()), AL_FORMAT_STEREO16, 48000,
                                          samples));
        }
        QCOMPARE(device()->queuedSamples(), qint64(6000));
        QVERIFY(!device()->queueStream(pcm.constData(), qint32(pcm.size()), AL_FORMAT_STEREO16, 48000, 1000));
        QCOMPARE(device()->queuedSamples(), qint64(6000));
        // Stopped before it ever played, the source gives its buffers back for new chunks.
        QVERIFY(device()->stopStream());
        QCOMPARE(device()->queuedSamples(), qint64(0));
        QVERIFY(device()->queueStream(pcm.constData(), qint32(pcm.size()), AL_FORMAT_STEREO16, 48000, 2400));
        QCOMPARE(device()->queuedSamples(), qint64(2400));
        QVERIFY(device()->stopStream());
    }

    void theStreamRingCountsPlayedSamples()
    {
        // Two chunks of 50 ms; once the first has played, queueing takes it off and counts it.
        const QByteArray first(2400 * 4, '\x20');
        // At 48 kHz the first chunk lasts 50 ms and this one 100 ms, which gives the polling below
        // time to look while it is still playing.
        const QByteArray second(4800 * 4, '\x20');
        QVERIFY(
            device()->queueStream(first.constData(), qint32(first.size()), AL_FORMAT_STEREO16, 48000, 2400));
        QVERIFY(device()->queueStream(second.constData(), qint32(second.size()), AL_FORMAT_STEREO16, 48000,
                                      4800));
        QCOMPARE(device()->queuedSamples(), qint64(7200));
        QVERIFY(device()->playStream());
        QCOMPARE(device()->sourceState(-1), 1);
        // More than 2400 played samples means the second chunk has begun, so fewer than its 4800
        // are left to play.
        QTRY_VERIFY(device()->playedSamples() > 2400);
        const qint64 queued = device()->queuedSamples();
        QVERIFY2(queued < 4800 && queued > 0, qPrintable(QString::number(queued)));
        // playedSamples already passed 2400 while this stays 0: it counts a chunk only once its
        // buffer is taken off the source, which the next queueStream does.
        QCOMPARE(device()->unqueuedSamples(), qint64(0));
        QVERIFY(
            device()->queueStream(first.constData(), qint32(first.size()), AL_FORMAT_STEREO16, 48000, 2400));
        QCOMPARE(device()->unqueuedSamples(), qint64(2400));
        QVERIFY(device()->setStreamGain(0.5f));
        QCOMPARE(device()->streamGain(), 0.5f);
        QVERIFY(device()->stopStream());
        QCOMPARE(device()->unqueuedSamples(), qint64(0));
        QCOMPARE(device()->queuedSamples(), qint64(0));
        QCOMPARE(device()->sourceState(-1), 3);
    }

    // The player's frame timer reads the stream's clock on the GUI thread while the audio worker
    // queues chunks and seeks stop and refill the ring on its own: every reading counts a ring of
    // at most three chunks. The two sides run on threads of the test's own, which the thread
    // sanitizer watches from end to end.
    void theClockIsReadWhileTheWorkerQueuesAndSeeks()
    {
        QVERIFY(device()->open());
        constexpr qint64 Chunk = 2400;
        const QByteArray pcm(Chunk * 4, '\x20');
        constexpr int Seeks = 300;
        std::atomic<bool> played{false};
        std::atomic<int> readings{0};
        std::thread worker([&] {
            for (int seek = 0; seek < Seeks; ++seek) {
                // Taken before queueing, so the wait below lasts until the clock thread has made
                // at least one reading in this round. That is also why readings reaches Seeks by
                // the end.
                const int before = readings.load();
                for (int i = 0; i < 3; ++i) {
                    device()->queueStream(pcm.constData(), qint32(pcm.size()), AL_FORMAT_STEREO16, 48000,
                                          Chunk);
                }
                device()->playStream();
                device()->playedSamples();
                // Each seek comes once the clock was read while the ring played.
                while (readings.load() == before) {
                    std::this_thread::yield();
                }
                device()->stopStream();
            }
            played = true;
        });
        // Written by the clock thread alone and read after both joins, so it needs no lock.
        QList<qint64> wrong;
        std::thread clock([&] {
            while (!played.load()) {
                const qint64 queued = device()->queuedSamples();
                ++readings;
                // Three chunks of 2400 make 7200 the most the ring can hold.
                if (queued < 0 || queued > 3 * Chunk) {
                    wrong.append(queued);
                }
            }
        });
        // Both threads are joined before any check, because a failing check returns from the slot
        // and destroying a thread still joinable ends the program. The worker sets played as it
        // finishes, which lets the clock thread stop.
        worker.join();
        clock.join();
        QVERIFY(readings.load() >= Seeks);
        QCOMPARE(wrong, QList<qint64>());
        QCOMPARE(device()->queuedSamples(), qint64(0));
    }

    void closingForgetsEverything()
    {
        device()->close();
        QVERIFY(!device()->isOpened());
        // Sound 0 was loaded by soundsLoadAndPlay; reopening does not bring it back. The slot
        // leaves the device closed, as the first-use tests need.
        QCOMPARE(device()->soundDuration(0), 0);
        QVERIFY(device()->open());
        QCOMPARE(device()->soundDuration(0), 0);
        device()->close();
    }

    void aFileThatIsNoModuleIsRefusedOnce()
    {
        QTemporaryDir program;
        QVERIFY(program.isValid());
        const QString builtModule = OpenAlModule::instance().path();
        QVERIFY(!builtModule.isEmpty());
        // Takes the real module's file name, so that a module looking in this folder finds the
        // junk.
        QFile junk(program.filePath(QFileInfo(builtModule).fileName()));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a library");
        junk.close();
        OpenAlModule module(program.path());
        LogCapture log;
        QVERIFY(module.api() == nullptr);
        // The second call gives null again without trying or logging anew, so one line stands in
        // the log.
        QVERIFY(module.api() == nullptr);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().contains(QLatin1String("OpenAL module does not load")),
                 qPrintable(log.lines().first()));
        QVERIFY(log.lines().first().contains(QLatin1String("no sound is played or recorded")));
    }

    // A program away from the module plays and records nothing, and goes on.
    void withoutTheModuleNothingPlaysAndNothingCrashes()
    {
        // A separate program runs this, since the module may already be loaded in this process.
        // The last 0 says that checkAlError reports no error without a module.
        QCOMPARE(cvd::testing::runAwayFromBuildTree(QStringLiteral(CVD_OPENAL_ABSENT_PROBE)),
                 QByteArray("module 0 opened 0 played 0 streamed 0 recorded 0 error 0\n"));
    }

    void opensAtTheFirstUse_data()
    {
        QTest::addColumn<int>("use");
        // The numbers select the case in opensAtTheFirstUse; 4 falls to its default.
        QTest::newRow("asked whether open") << 0;
        QTest::newRow("a sound played") << 1;
        QTest::newRow("a sound's length") << 2;
        QTest::newRow("the stream readied") << 3;
        QTest::newRow("the stream fed") << 4;
    }

    // A device put off opens nothing until it is first used, then opens with its sounds loaded;
    // closed before that, it stays closed.
    void opensAtTheFirstUse()
    {
        QFETCH(int, use);
        const QString path = m_sounds.filePath(QStringLiteral("first-use.wav"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wav(2, 48000, 16, 192000));
        file.close();
        const QMap<int, QString> sounds{{0, path}};

        device()->openOnFirstUse(sounds);
        device()->close();
        // Asking isOpened counts as a first use, as case 0 shows, so false here proves that close
        // dropped the postponed opening.
        QVERIFY(!device()->isOpened());
        QVERIFY(alcGetCurrentContext() == nullptr);

        device()->openOnFirstUse(sounds);
        // OpenAL is asked directly because isOpened would itself open the device.
        QVERIFY(alcGetCurrentContext() == nullptr);
        const QByteArray silence(4 * 480, '\0');
        switch (use) {
        case 0:
            QVERIFY(device()->isOpened());
            break;
        case 1:
            QVERIFY(device()->playSound(0, false));
            break;
        case 2:
            QCOMPARE(device()->soundDuration(0), 999);
            break;
        case 3:
            QVERIFY(device()->prepareStream());
            break;
        default:
            QVERIFY(device()->queueStream(silence.constData(), qint32(silence.size()), AL_FORMAT_STEREO16,
                                          48000, 480));
            break;
        }
        QVERIFY(alcGetCurrentContext() != nullptr);
        // Whichever use came first, the sounds were loaded along with the opening. The close after
        // it gives the next row a closed device.
        QCOMPARE(device()->soundDuration(0), 999);
        device()->close();
    }
};

QTEST_GUILESS_MAIN(TestAudioPlayDevice)
#include "tst_audioplaydevice.moc"
