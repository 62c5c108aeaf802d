#include "containerprobe.h"
#include "workerhold.h"

#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/callsrecorderworker.h"
#include "tests/support/logcapture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using cvd::calls::AudioData;
using cvd::calls::CallsRecorder;
using cvd::calls::EncodedVideoFrame;
using cvd::calls::RawVideoFrame;

namespace {

struct Pcm
{
    explicit Pcm(qint64 samples, qint32 source, qint16 value = 1000)
        : values(size_t(samples * 2), value)
    {
        block = {source, reinterpret_cast<const quint8*>(values.data()), samples * 4, samples, 2, 2, 48000};
    }
    std::vector<qint16> values;
    AudioData block;
};

struct Picture
{
    Picture(qint32 track, qint32 width, qint32 height)
        : bytes(size_t(width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2)), 128)
    {
        frame.trackType = track;
        frame.width = width;
        frame.height = height;
        frame.data = bytes.data();
        frame.strideY = width;
        frame.strideU = (width + 1) / 2;
        frame.strideV = (width + 1) / 2;
        frame.size = bytes.size();
    }
    std::vector<quint8> bytes;
    RawVideoFrame frame;
};

QStringList recordings(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.mkv")}, QDir::Files, QDir::Name);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The buffers a recorder copies sound blocks and video frames into; what finds them all taken is lost.
constexpr qsizetype AudioBuffers = 128;
constexpr qsizetype VideoBuffers = 16;

// Waits, without sleeping, until the worker has taken most of what was queued: no more than a
// quarter of the buffers stay taken.
void throttle(CallsRecorder* recorder, qsizetype buffers)
{
    while (recorder->queuedRecords() > buffers / 4) {
        std::this_thread::yield();
    }
}

} // namespace

class TestCallsRecorder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void instances();
    void initRefusals();
    void audioQueue();
    void videoQueue();
    void trackRules();
    void fileName();
    void producersWriteAValidWebm();
    void resetWhileProducersRun();
    void nothingRecordedLeavesNoFile_data();
    void nothingRecordedLeavesNoFile();
    void fullDiskFailsTheRecording_data();
    void fullDiskFailsTheRecording();
    void bitRates_data();
    void bitRates();

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

void TestCallsRecorder::init()
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag() != nullptr) {
        name += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
    }
    m_folder = m_dir.filePath(name);
}

void TestCallsRecorder::cleanup()
{
    for (qint32 i = 0; i < CallsRecorder::Count; ++i) {
        CallsRecorder::instance(i)->reset();
    }
}

void TestCallsRecorder::instances()
{
    QVERIFY(CallsRecorder::instance(4) == nullptr);
    QVERIFY(CallsRecorder::instance(-1) == nullptr);
    QVERIFY(CallsRecorder::instance(3) != nullptr);
    QCOMPARE(CallsRecorder::instance(3), CallsRecorder::instance(3));
    QCOMPARE(CallsRecorder::instance(2)->index(), 2);
}

void TestCallsRecorder::initRefusals()
{
    LogCapture log(1);
    CallsRecorder* audio = CallsRecorder::instance(0);
    QVERIFY(!audio->init(QString(), nullptr, true));
    QVERIFY(log.contains("ERROR", "calls:recoder", QStringLiteral("init() locationPath is empty")));
    QVERIFY(audio->init(m_folder, nullptr, false));
    QVERIFY(QDir(m_folder).exists());
    QVERIFY(!audio->init(m_folder, nullptr, true));
    QVERIFY(log.contains(
        "ERROR", "calls:recoder",
        QStringLiteral("init() external audio encoding mode is incompatible with audio only mode")));
    QVERIFY(!audio->init(m_folder, nullptr, false));
    QVERIFY(log.contains("ERROR", "calls:recoder", QStringLiteral("init() already initialized")));
    QVERIFY(audio->isInitialized());
    log.clear();
    CallsRecorder::instance(3)->reset();
    QVERIFY(log.lines().isEmpty());

    // A reset ends the worker and its thread; the next init makes a new one.
    QSignalSpy gone(audio->worker(), &QObject::destroyed);
    audio->reset();
    QCOMPARE(gone.count(), 1);
    QVERIFY(audio->worker() == nullptr);
}

void TestCallsRecorder::audioQueue()
{
    LogCapture log(1);
    CallsRecorder* recorder = CallsRecorder::instance(0);
    Pcm ten(480, 0);
    QVERIFY(!recorder->recordAudioData(ten.block));
    QVERIFY(log.contains("ERROR", "calls:recoder",
                         QStringLiteral("recordAudioData() recorder is not initialized")));
    QVERIFY(recorder->init(m_folder, nullptr, false));
    {
        WorkerHold hold(recorder);
        std::vector<quint8> big(3841);
        AudioData tooLong{0, big.data(), 3841, 960, 2, 2, 48000};
        QVERIFY(!recorder->recordAudioData(tooLong));
        QVERIFY(
            log.contains("ERROR", "calls:recoder",
                         QStringLiteral("CallsRecorder::recordAudioData() audio data enqueue is failed")));
        AudioData lowRate = ten.block;
        lowRate.sampleRate = 8000;
        QVERIFY(!recorder->recordAudioData(lowRate));
        QCOMPARE(recorder->queuedRecords(), 0);
        for (int i = 0; i < 129; ++i) {
            QVERIFY(recorder->recordAudioData(ten.block));
        }
        QCOMPARE(recorder->queuedRecords(), 129);
        QVERIFY(log.contains("WARN", "calls:recoder",
                             QStringLiteral("CallsRecorder::recordAudioData() audio buffers queue is full")));
    }
    QTRY_COMPARE(recorder->queuedRecords(), 0);
}

void TestCallsRecorder::videoQueue()
{
    LogCapture log(1);
    CallsRecorder* recorder = CallsRecorder::instance(3);
    QVERIFY(recorder->init(m_folder, nullptr, false));
    WorkerHold hold(recorder);
    Picture small(0, 64, 36);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(recorder->recordRawVideoFrame(small.frame));
    }
    QCOMPARE(recorder->queuedRecords(), 3);
    // A frame of a new size replaces the queue and what was queued in it.
    Picture large(1, 96, 54);
    QVERIFY(recorder->recordRawVideoFrame(large.frame));
    QCOMPARE(recorder->queuedRecords(), 1);
    QVERIFY(log.contains(
        "INFO", "calls:recoder",
        QStringLiteral("CallsRecorder::enqueueVideoRecord() video buffers resized to 7776 bytes")));
    RawVideoFrame invalid = large.frame;
    invalid.size -= 1;
    QVERIFY(!recorder->recordRawVideoFrame(invalid));
    QVERIFY(log.contains("ERROR", "calls:recoder",
                         QStringLiteral("CallsRecorder::enqueueVideoRecord() invalid video frame")));

    // Encoded frames share the queue of 16: it fills, then one break stands for what is lost.
    std::vector<quint8> bytes(100, 1);
    EncodedVideoFrame encoded;
    encoded.trackType = 0;
    encoded.codec = 1;
    encoded.data = bytes.data();
    encoded.size = 100;
    for (int i = 0; i < 15; ++i) {
        QVERIFY(recorder->recordVideoFrame(encoded));
    }
    QCOMPARE(recorder->queuedRecords(), 16);
    QVERIFY(recorder->recordVideoFrame(encoded));
    QCOMPARE(recorder->queuedRecords(), 17);
    QVERIFY(recorder->recordVideoFrame(encoded));
    QCOMPARE(recorder->queuedRecords(), 17);
    hold.release();
    QTRY_COMPARE(recorder->queuedRecords(), 0);
}

void TestCallsRecorder::trackRules()
{
    LogCapture log;
    CallsRecorder* local = CallsRecorder::instance(1);
    QVERIFY(local->init(m_folder, nullptr, true));
    Picture remote(1, 64, 36);
    QVERIFY(!local->recordRawVideoFrame(remote.frame));
    QVERIFY(
        log.contains("ERROR", "calls:recoder", QStringLiteral("recordVideoFrame() incorrect record mode")));
    Picture camera(0, 64, 36);
    QVERIFY(local->recordRawVideoFrame(camera.frame));
    std::vector<quint8> bytes(10, 1);
    EncodedVideoFrame encoded;
    encoded.codec = 1;
    encoded.data = bytes.data();
    encoded.size = 10;
    QVERIFY(!local->recordVideoFrame(encoded));
    QVERIFY(log.contains(
        "ERROR", "calls:recoder",
        QStringLiteral("CallsRecorder::recordVideoFrame() failed since external audio encoding mode "
                       "is incompatible with encoded video recording (only raw video)")));
    Pcm pcm(480, 0);
    QVERIFY(!local->recordAudioData(pcm.block));
}

// Two recordings started within the same second keep both files.
void TestCallsRecorder::fileName()
{
    QVERIFY(QDir().mkpath(m_folder));
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 2; ++s) {
        QFile earlier(m_folder + QStringLiteral("/Call Record %1 (Video remote).mkv")
                                     .arg(now.addSecs(s).toString(QStringLiteral("yyyy.MM.dd hh.mm.ss"))));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    CallsRecorder* recorder = CallsRecorder::instance(2);
    QVERIFY(recorder->init(m_folder, nullptr, true));
    const QString path = recorder->worker()->filePath();
    QVERIFY2(path.endsWith(QStringLiteral(" (Video remote) (2).mkv")), qPrintable(path));
    QVERIFY(path.startsWith(m_folder + QDir::separator() + QStringLiteral("Call Record ")));
    recorder->reset();
    for (const QString& name : recordings(m_folder)) {
        if (!name.endsWith(QStringLiteral(" (2).mkv"))) {
            QCOMPARE(fileBytes(m_folder + QLatin1Char('/') + name), QByteArray("earlier"));
        }
    }
}

// Producer threads feed the audio recording and the local video recording at once; FFmpeg reads
// both files back.
void TestCallsRecorder::producersWriteAValidWebm()
{
    CallsRecorder* audio = CallsRecorder::instance(0);
    CallsRecorder* video = CallsRecorder::instance(1);
    QVERIFY(audio->init(m_folder, nullptr, false));
    QVERIFY(video->init(m_folder, nullptr, true));
    constexpr int blocks = 500; // 10 ms each
    Picture picture(0, 160, 120);
    RawVideoFrame first = picture.frame;
    QVERIFY(video->recordRawVideoFrame(first));
    QTRY_COMPARE(video->queuedRecords(), 0);
    // The two sources keep pace with each other, as a call's do.
    std::atomic<int> produced[2] = {0, 0};
    auto speaker = [&](qint32 source) {
        Pcm pcm(480, source, qint16(source == 0 ? 2000 : -1000));
        for (int i = 0; i < blocks; ++i) {
            while (produced[1 - source].load() < i - 4) {
                std::this_thread::yield();
            }
            throttle(audio, AudioBuffers);
            audio->recordAudioData(pcm.block);
            produced[source].store(i + 1);
        }
    };
    std::thread local(speaker, 0);
    std::thread remote(speaker, 1);
    std::thread camera([&] {
        for (int n = 1; n <= blocks / 10; ++n) {
            while (produced[0].load() < n * 10) {
                std::this_thread::yield();
            }
            RawVideoFrame frame = picture.frame;
            frame.renderTimeMs = n * 100;
            throttle(video, VideoBuffers);
            video->recordRawVideoFrame(frame);
        }
    });
    local.join();
    remote.join();
    camera.join();
    QTRY_COMPARE(audio->queuedRecords(), 0);
    QTRY_COMPARE(video->queuedRecords(), 0);
    video->reset();
    audio->reset();

    const QStringList files = recordings(m_folder);
    QCOMPARE(files.size(), 2);
    const QString audioFile = files.filter(QStringLiteral("(Audio only)")).value(0);
    const QString videoFile = files.filter(QStringLiteral("(Video local)")).value(0);
    QList<StreamProbe> streams = probeMediaFile(m_folder + QLatin1Char('/') + audioFile);
    QCOMPARE(streams.size(), 1);
    QCOMPARE(streams[0].codec, QStringLiteral("opus"));
    QVERIFY(streams[0].timestampsInOrder);
    // The audio of a partly filled last encoder frame is not written.
    QVERIFY2(qAbs(streams[0].spanMs - blocks * 10) <= 40, qPrintable(QString::number(streams[0].spanMs)));
    QVERIFY2(qAbs(streams[0].decodedSamples * 1000 / 48000 - blocks * 10) <= 40,
             qPrintable(QString::number(streams[0].decodedSamples)));

    streams = probeMediaFile(m_folder + QLatin1Char('/') + videoFile);
    QCOMPARE(streams.size(), 2);
    QCOMPARE(streams[0].codec, QStringLiteral("opus"));
    QCOMPARE(streams[1].codec, QStringLiteral("vp8"));
    QCOMPARE(streams[1].width, 160);
    QCOMPARE(streams[1].height, 120);
    QVERIFY2(streams[1].packets >= blocks / 10 - 2, qPrintable(QString::number(streams[1].packets)));
    QVERIFY2(qAbs(streams[0].spanMs - blocks * 10) <= 100, qPrintable(QString::number(streams[0].spanMs)));
    QVERIFY2(qAbs(streams[1].spanMs - blocks * 10) <= 300, qPrintable(QString::number(streams[1].spanMs)));
}

// Resetting and starting again while producers keep feeding leaves whole files behind.
void TestCallsRecorder::resetWhileProducersRun()
{
    CallsRecorder* audio = CallsRecorder::instance(0);
    CallsRecorder* video = CallsRecorder::instance(2);
    QVERIFY(audio->init(m_folder, nullptr, false));
    QVERIFY(video->init(m_folder, nullptr, true));
    std::atomic<bool> running{true};
    std::atomic<int> fed{0};
    auto speaker = [&](qint32 source) {
        Pcm pcm(480, source);
        while (running.load()) {
            throttle(audio, AudioBuffers);
            if (audio->recordAudioData(pcm.block)) {
                ++fed;
            }
        }
    };
    // Frames that change size make the recorder replace its video queue while the worker reads.
    Picture pictures[2] = {Picture(1, 64, 36), Picture(1, 48, 32)};
    std::thread local(speaker, 0);
    std::thread remote(speaker, 1);
    std::thread screen([&] {
        qint64 time = 0;
        for (int n = 0; running.load(); ++n) {
            RawVideoFrame frame = pictures[(n / 3) % 2].frame;
            frame.renderTimeMs = time += 40;
            video->recordRawVideoFrame(frame);
            std::this_thread::yield();
        }
    });
    // Long enough for the audio recording to hold packets: a file without any is not readable.
    auto recordAWhile = [&] {
        fed.store(0);
        while (fed.load() < 400 || audio->queuedRecords() > 64) {
            std::this_thread::yield();
        }
    };
    for (int round = 0; round < 4; ++round) {
        recordAWhile();
        audio->reset();
        video->reset();
        QVERIFY(audio->init(m_folder, nullptr, false));
        QVERIFY(video->init(m_folder, nullptr, true));
    }
    recordAWhile();
    running.store(false);
    local.join();
    remote.join();
    screen.join();
    audio->reset();
    video->reset();
    const QStringList files = recordings(m_folder);
    QCOMPARE(files.size(), 10);
    for (const QString& name : files) {
        const QString path = m_folder + QLatin1Char('/') + name;
        if (name.contains(QStringLiteral("(Audio only)"))) {
            const QList<StreamProbe> streams = probeMediaFile(path);
            QCOMPARE(streams.size(), 1);
            QCOMPARE(streams[0].codec, QStringLiteral("opus"));
        }
    }
}

void TestCallsRecorder::nothingRecordedLeavesNoFile_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("nothing at all") << 0 << QStringList{};
    // The remote video never came: only the sound is a recording.
    QTest::newRow("sound without pictures") << 100 << QStringList{QStringLiteral("(Audio only)")};
}

// A recording that never got as far as its header leaves no empty file behind, and is no failure.
void TestCallsRecorder::nothingRecordedLeavesNoFile()
{
    QFETCH(int, blocks);
    QFETCH(QStringList, left);
    CallsRecorder* audio = CallsRecorder::instance(0);
    CallsRecorder* video = CallsRecorder::instance(2);
    QSignalSpy audioFailed(audio, &CallsRecorder::recordingFailed);
    QSignalSpy videoFailed(video, &CallsRecorder::recordingFailed);
    QVERIFY(audio->init(m_folder, nullptr, false));
    QVERIFY(video->init(m_folder, nullptr, true));
    QCOMPARE(recordings(m_folder).size(), 2);
    Pcm pcm(480, 0);
    for (int i = 0; i < blocks; ++i) {
        throttle(audio, AudioBuffers);
        QVERIFY(audio->recordAudioData(pcm.block));
    }
    QTRY_COMPARE(audio->queuedRecords(), 0);
    video->reset();
    audio->reset();
    const QStringList files = recordings(m_folder);
    QCOMPARE(files.size(), left.size());
    for (int i = 0; i < left.size(); ++i) {
        QVERIFY2(files[i].contains(left[i]), qPrintable(files[i]));
        QVERIFY(QFileInfo(m_folder + QLatin1Char('/') + files[i]).size() > 0);
    }
    QCOMPARE(audioFailed.count(), 0);
    QCOMPARE(videoFailed.count(), 0);
}

void TestCallsRecorder::fullDiskFailsTheRecording_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("failsWhileRecording");
    // Half a part of 128 KiB goes to disk once the window is full: about 16 s of sound.
    QTest::newRow("a part moving to disk") << 3000 << true;
    // A short recording reaches the disk only with the last write, at the end.
    QTest::newRow("the last write") << 100 << false;
}

// The recording's file is on a full disk (/dev/full stands in for it): the failure is reported,
// once, while recording or at the end, and no empty file stays among the recordings.
void TestCallsRecorder::fullDiskFailsTheRecording()
{
    QFETCH(int, blocks);
    QFETCH(bool, failsWhileRecording);
    LogCapture log;
    CallsRecorder* audio = CallsRecorder::instance(0);
    QSignalSpy failed(audio, &CallsRecorder::recordingFailed);
    QVERIFY(audio->init(m_folder, nullptr, false));
    const QString path = audio->worker()->filePath();
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    // Noise, which the encoder cannot squeeze below its bit rate.
    Pcm pcm(480, 0);
    quint32 seed = 1;
    for (qint16& value : pcm.values) {
        seed = seed * 1103515245u + 12345u;
        value = qint16(seed >> 16);
    }
    for (int i = 0; i < blocks; ++i) {
        throttle(audio, AudioBuffers);
        QVERIFY(audio->recordAudioData(pcm.block));
    }
    QTRY_COMPARE(audio->queuedRecords(), 0);
    QCOMPARE(failed.count(), failsWhileRecording ? 1 : 0);
    audio->reset();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), path);
    QVERIFY(log.contains("ERROR", "calls:recoder", QStringLiteral("recording failed: ") + path));
    QVERIFY(!QFileInfo::exists(path));
}

void TestCallsRecorder::bitRates_data()
{
    QTest::addColumn<qint32>("width");
    QTest::addColumn<qint32>("height");
    QTest::addColumn<qint32>("fps");
    QTest::addColumn<qint64>("rate");
    QTest::newRow("720p at 30") << 1280 << 720 << 30 << qint64(2000000);
    QTest::newRow("720p at 15") << 1280 << 720 << 15 << qint64(1000000);
    QTest::newRow("720p at 10") << 1280 << 720 << 10 << qint64(888889);
    QTest::newRow("720p at 31") << 1280 << 720 << 31 << qint64(4000000);
    QTest::newRow("720p at 120") << 1280 << 720 << 120 << qint64(6000000);
    QTest::newRow("beyond the table") << 4000 << 2200 << 30 << qint64(0);
    QTest::newRow("no rate") << 1280 << 720 << 0 << qint64(0);
}

void TestCallsRecorder::bitRates()
{
    QFETCH(qint32, width);
    QFETCH(qint32, height);
    QFETCH(qint32, fps);
    QFETCH(qint64, rate);
    QVERIFY(qAbs(cvd::calls::CallsRecorderWorker::videoBitRate(width, height, fps) - rate) <= 1);
}

QTEST_GUILESS_MAIN(TestCallsRecorder)
#include "tst_callsrecorder.moc"
