// The voice recorder at the end of an account and of the program.
#include "app/apphost.h"
#include "app/cvapp.h"
#include "app/defaultstartupsteps.h"
#include "mmedia/audiorecorder.h"
#include "recordingsteps.h"
#include "tests/mmedia/testcapture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;

class TestVoiceRecordingReset : public QObject
{
    Q_OBJECT

private:
    // Qt's application classes keep referring to argc and argv, so these are members and outlive
    // the application made in the test. The array of 8 holds the seven letters and the closing
    // zero.
    int m_argc = 1;
    char m_program[8] = "corvani";
    char* m_argv[2] = {m_program, nullptr};

private slots:
    // Logging out drops a voice message being recorded; the clean-up deletes the recorder and
    // ends its thread.
    void logoutDropsTheRecording()
    {
        RecordingSteps steps;
        CVApp app(m_argc, m_argv, &steps);
        TestCapture capture;
        AppHost host(&app);
        // The QPointer turns null by itself when the recorder is deleted, which is how the
        // clean-up is checked below.
        QPointer<mmedia::AudioRecorder> recorder = mmedia::AudioRecorder::instance();
        QSignalSpy recording(recorder.data(), &mmedia::AudioRecorder::recording);
        QSignalSpy stopped(recorder.data(), &mmedia::AudioRecorder::stopped);
        QSignalSpy data(recorder.data(), &mmedia::AudioRecorder::dataReady);
        recorder->startRecording();
        QVERIFY(recording.wait());
        capture.feed(48000);

        host.resetMedia();
        QVERIFY(stopped.wait());
        QVERIFY(!recorder->isRecording());
        // The samples fed before the reset must not come out as a finished recording.
        QCOMPARE(data.count(), 0);

        DefaultStartupSteps program;
        program.cleanUp(StartupSteps::Cleanup::PlayerAndRecorder);
        QVERIFY(recorder.isNull());
        // instance() makes a new recorder after the clean-up, so the test has to delete that one
        // too.
        QVERIFY(mmedia::AudioRecorder::instance() != nullptr);
        mmedia::AudioRecorder::deleteInstance();
    }
};

QTEST_APPLESS_MAIN(TestVoiceRecordingReset)
#include "tst_voicerecordingreset.moc"
