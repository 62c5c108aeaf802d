#include "manualclock.h"
#include "openalbackend.h"
#include "testcapture.h"

#include "gui/history/audiovoicerecorder.h"
#include "mmedia/audiorecorder.h"

#include <QSignalSpy>
#include <QTest>

using cvd::gui::AudioVoiceRecorder;
using cvd::gui::VoiceRecorder;
using cvd::mmedia::AudioRecorder;

// The composer's recorder over the process's audio recorder, with a microphone the test feeds.
class TestAudioVoiceRecorder : public QObject
{
    Q_OBJECT

private:
    OpenAlBackend m_backend{"null"};

private slots:
    void recordsThroughTheAudioRecorder_data()
    {
        QTest::addColumn<bool>("needData");
        QTest::newRow("kept") << true;
        QTest::newRow("dropped") << false;
    }

    void recordsThroughTheAudioRecorder()
    {
        QFETCH(bool, needData);
        TestCapture capture;
        ManualMediaClock clock;
        AudioVoiceRecorder recorder(AudioRecorder::instance(), nullptr);
        QVERIFY(recorder.canCapture());
        QSignalSpy recording(&recorder, &VoiceRecorder::recording);
        QSignalSpy stopped(&recorder, &VoiceRecorder::stopped);
        QSignalSpy progress(&recorder, &VoiceRecorder::progress);
        QSignalSpy data(&recorder, &VoiceRecorder::dataReady);

        QVERIFY(!recorder.isRecording());
        QCOMPARE(recorder.durationMs(), qint64(0));
        recorder.startRecording();
        QVERIFY(recording.wait());
        QVERIFY(recorder.isRecording());
        clock.now += 1500;
        QCOMPARE(recorder.durationMs(), qint64(1500));
        capture.feed(96000);
        QVERIFY(progress.wait());
        recorder.stopRecording(needData);
        QVERIFY(stopped.wait());
        QVERIFY(!recorder.isRecording());
        QCOMPARE(recorder.durationMs(), qint64(0));
        if (needData) {
            QTRY_COMPARE(data.count(), 1);
            QVERIFY(!data.at(0).at(0).toByteArray().isEmpty());
            QCOMPARE(data.at(0).at(1).toLongLong(), qint64(2000));
        } else {
            // Another recording's end proves nothing more was coming from this one.
            recorder.startRecording();
            QVERIFY(recording.wait());
            recorder.stopRecording(false);
            QVERIFY(stopped.wait());
            QCOMPARE(data.count(), 0);
        }
    }

    // Last: the audio recorder is deleted as the program does at its end.
    void aDeletedAudioRecorderRecordsNothing()
    {
        TestCapture capture;
        AudioVoiceRecorder recorder(AudioRecorder::instance(), nullptr);
        delete AudioRecorder::instance();
        QVERIFY(!recorder.canCapture());
        QVERIFY(!recorder.isRecording());
        QCOMPARE(recorder.durationMs(), qint64(0));
        recorder.startRecording();
        recorder.stopRecording(true);
    }
};

QTEST_MAIN(TestAudioVoiceRecorder)
#include "tst_audiovoicerecorder.moc"
