/*
 * Checks audio recording at two levels. Most tests drive the worker by hand on the test thread:
 * start it, feed samples to a fake capture device, call timerShot() in place of a timer, then stop
 * it and look at its signals. One test goes through the singleton recorder, which runs its worker
 * on another thread, and so waits for signals. Worker state 0 is recording and 1 is idle, and
 * dataReady carries the encoded file and its length in ms.
 */
#include "containerprobe.h"
#include "manualclock.h"
#include "openalbackend.h"
#include "testcapture.h"

#include "mmedia/audiorecorder.h"
#include "mmedia/audiorecorderworker.h"
#include "tests/support/logcapture.h"

#include <QSignalSpy>
#include <QTest>

using cvd::mmedia::AudioRecorder;
using cvd::mmedia::AudioRecorderWorker;

class TestAudioRecorder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs slots in the order of declaration, so this one comes before a test has put a
    // fake capture device in place.
    void noCaptureDevice();
    void recordingOfAFedSource_data();
    void recordingOfAFedSource();
    void failedWriteStopsWithoutData();
    void failedCaptureStopsWithoutData();
    void progressEveryFifthTick();
    void recorderOnItsThread();
    void restartDropsTheIncompleteFrame();

private:
    OpenAlBackend m_backend{"null"};
};

// Without a microphone nothing is available and a start reports nothing.
void TestAudioRecorder::noCaptureDevice()
{
    QVERIFY(!AudioRecorder::isCaptureAvailable());
    LogCapture log;
    AudioRecorderWorker worker;
    QSignalSpy states(&worker, &AudioRecorderWorker::stateChanged);
    worker.start();
    // State 1 is also where a worker begins. A failed open never leaves it, hence no state signal,
    // and the log line is the sole trace.
    QCOMPARE(worker.state(), 1);
    QCOMPARE(states.count(), 0);
    QVERIFY(log.lines().join(QString()).contains(QStringLiteral("mmedia:recoder - unable to open device:")));
}

void TestAudioRecorder::recordingOfAFedSource_data()
{
    QTest::addColumn<qint32>("perTick");
    QTest::addColumn<qint32>("ticks");
    QTest::addColumn<qint64>("durationMs");
    // 4800 samples are 100 ms at 48 kHz, and 25 of them make 2500 ms.
    QTest::newRow("2.5 s in 100 ms ticks") << 4800 << 25 << qint64(2500);
    // 25 * 4830 = 120750 samples are 125 whole frames of 960 and 750 left over. The remainder is
    // not counted, so the length is 125 * 20 = 2500 ms, not 2515.
    QTest::newRow("an incomplete last frame") << 4830 << 25 << qint64(2500);
    // 50 * 60000 = 3000000 samples, or 62500 ms.
    QTest::newRow("over 45 s") << 60000 << 50 << qint64(62500);
}

// The duration travels with the data, the file decodes to as much sound, and its packets carry
// timestamps.
void TestAudioRecorder::recordingOfAFedSource()
{
    QFETCH(qint32, perTick);
    QFETCH(qint32, ticks);
    QFETCH(qint64, durationMs);
    TestCapture capture;
    AudioRecorderWorker worker;
    QSignalSpy states(&worker, &AudioRecorderWorker::stateChanged);
    QSignalSpy data(&worker, &AudioRecorderWorker::dataReady);
    worker.start();
    QCOMPARE(worker.state(), 0);
    // One tick fewer than the feeds: the last portion is still in the device when stop() is
    // called, and the full duration comes out only if stop() collects it.
    for (qint32 i = 0; i < ticks - 1; ++i) {
        capture.feed(perTick);
        worker.timerShot();
    }
    capture.feed(perTick);
    worker.stop(true);
    QCOMPARE(worker.state(), 1);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(1).at(0).toInt(), 1);
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(1).toLongLong(), durationMs);

    const QList<StreamProbe> streams = probeMediaData(data.at(0).at(0).toByteArray());
    QCOMPARE(streams.size(), 1);
    QCOMPARE(streams[0].codec, QStringLiteral("opus"));
    QCOMPARE(streams[0].sampleRate, 48000);
    QVERIFY(streams[0].timestampsInOrder);
    // Samples are converted to ms at 48 kHz. The tolerance of 20 ms is one frame of 960 samples.
    QVERIFY2(qAbs(streams[0].decodedSamples * 1000 / 48000 - durationMs) <= 20,
             qPrintable(QString::number(streams[0].decodedSamples)));
    QVERIFY2(qAbs(streams[0].spanMs - durationMs) <= 30, qPrintable(QString::number(streams[0].spanMs)));
}

// A file that cannot be written in full ends the recording without data.
void TestAudioRecorder::failedWriteStopsWithoutData()
{
    TestCapture capture;
    AudioRecorderWorker worker;
    worker.setMaxOutputSize(12000);
    QSignalSpy states(&worker, &AudioRecorderWorker::stateChanged);
    QSignalSpy data(&worker, &AudioRecorderWorker::dataReady);
    worker.start();
    // Feeds 5 s against a small output limit. Ticks and the stop that come after the failure must
    // stay quiet, so the states are still just the start and one end.
    for (int i = 0; i < 50; ++i) {
        capture.feed(4800);
        worker.timerShot();
    }
    worker.stop(true);
    QCOMPARE(data.count(), 0);
    QCOMPARE(states.count(), 2);
    QCOMPARE(worker.state(), 1);
}

void TestAudioRecorder::failedCaptureStopsWithoutData()
{
    TestCapture capture;
    AudioRecorderWorker worker;
    QSignalSpy states(&worker, &AudioRecorderWorker::stateChanged);
    QSignalSpy data(&worker, &AudioRecorderWorker::dataReady);
    worker.start();
    // 200 ms are recorded properly before the failure, which shows that sound already captured is
    // discarded too.
    capture.feed(9600);
    worker.timerShot();
    capture.failNextQuery();
    // The failing tick ends the recording by itself. The later stop(true) then finds an idle
    // worker and adds neither a state nor data.
    worker.timerShot();
    QCOMPARE(worker.state(), 1);
    QCOMPARE(states.count(), 2);
    worker.stop(true);
    QCOMPARE(data.count(), 0);
    QCOMPARE(states.count(), 2);
}

void TestAudioRecorder::progressEveryFifthTick()
{
    TestCapture capture;
    AudioRecorderWorker worker;
    QSignalSpy progress(&worker, &AudioRecorderWorker::progress);
    worker.start();
    for (int i = 1; i <= 12; ++i) {
        worker.timerShot();
        // Integer division gives the expected count: 0 up to tick 4, 1 from tick 5, 2 from tick 10
        // to 12. Nothing is fed, so progress depends on ticks and not on sound.
        QCOMPARE(progress.count(), i / 5);
    }
    worker.stop(false);
}

// The singleton drives its worker on its own thread: recording, then stopped with the data, or
// without it when not asked.
void TestAudioRecorder::recorderOnItsThread()
{
    TestCapture capture;
    ManualMediaClock clock;
    AudioRecorder* recorder = AudioRecorder::instance();
    QSignalSpy recording(recorder, &AudioRecorder::recording);
    QSignalSpy stopped(recorder, &AudioRecorder::stopped);
    QSignalSpy data(recorder, &AudioRecorder::dataReady);

    recorder->startRecording();
    QVERIFY(recording.wait());
    QVERIFY(recorder->isRecording());
    clock.now += 1500;
    // The running time comes from the clock, which was moved by 1500 ms, while the length sent
    // with the data comes from the samples: 96000 / 48000 = 2 s.
    QCOMPARE(recorder->recordingTime(), qint64(1500));
    capture.feed(96000);
    recorder->stopRecording(true);
    QVERIFY(stopped.wait());
    // The data may arrive after the stopped signal, so it is waited for separately.
    QTRY_COMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(1).toLongLong(), qint64(2000));
    QVERIFY(!recorder->isRecording());
    QCOMPARE(recorder->recordingTime(), qint64(0));

    recorder->startRecording();
    QVERIFY(recording.wait());
    capture.feed(48000);
    recorder->stopRecording(false);
    QVERIFY(stopped.wait());
    QCOMPARE(data.count(), 1);

    recorder->startRecording();
    QVERIFY(recording.wait());
    recorder->cancelRecording();
    QVERIFY(stopped.wait());
    // All three endings, with data, without data and cancelled, report stopped once.
    QCOMPARE(stopped.count(), 3);
}

// Starting while recording ends the running recording without data; what it had not encoded is
// not part of the next.
void TestAudioRecorder::restartDropsTheIncompleteFrame()
{
    TestCapture capture;
    AudioRecorderWorker worker;
    QSignalSpy states(&worker, &AudioRecorderWorker::stateChanged);
    QSignalSpy data(&worker, &AudioRecorderWorker::dataReady);
    worker.start();
    // 5300 samples are five whole frames of 960 and 500 samples that do not fill a sixth.
    capture.feed(4800 + 500);
    worker.timerShot();
    worker.start();
    // Start, end of the first recording, start of the second: 0, 1, 0. The capture device is
    // opened anew for the second.
    QCOMPARE(states.count(), 3);
    QCOMPARE(data.count(), 0);
    QCOMPARE(capture.opened(), 2);
    capture.feed(960 * 10);
    worker.stop(true);
    QCOMPARE(data.count(), 1);
    // Ten frames of 20 ms, all from the second recording. The 100 ms encoded before the restart
    // are not in it.
    QCOMPARE(data.at(0).at(1).toLongLong(), qint64(200));
}

QTEST_GUILESS_MAIN(TestAudioRecorder)
#include "tst_audiorecorder.moc"
