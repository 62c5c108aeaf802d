#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>

namespace cvd::mmedia {

class AudioRecorderWorker;

// Records voice messages from the microphone, on a thread of its own (GUI thread interface).
// A recording reports recording() when it runs and stopped() when it ends; a stop that asks for
// the data ends with dataReady (an Ogg Opus file and its length in ms) when anything was encoded.
class AudioRecorder : public QObject
{
    Q_OBJECT

public:
    ~AudioRecorder() override;

    // The process-wide recorder, made on first use on the GUI thread.
    static AudioRecorder* instance();
    // Deletes the recorder and ends its thread; the next instance() makes a new one.
    static void deleteInstance();

    // Ends a running recording without data (the user logs out).
    void cancelRecording();
    bool isRecording() const { return m_recording; }
    // Milliseconds since the recording began; 0 while none runs.
    qint64 recordingTime() const;
    // Whether the default capture device can be opened; a positive or negative answer is kept.
    static bool isCaptureAvailable();

signals:
    void startWorkerAsync();
    void stopWorkerAsync(bool needData);
    void recording();
    void stopped();
    void progress();
    void dataReady(QByteArray data, qint64 durationMs);

public slots:
    void startRecording();
    void stopRecording(bool needData);
    void onWorkerStateChanged(qint32 state);

private:
    AudioRecorder();

    void createWorker();

    QThread m_thread;
    AudioRecorderWorker* m_worker = nullptr;
    bool m_recording = false;
    qint64 m_startedAt = 0;
};

} // namespace cvd::mmedia
