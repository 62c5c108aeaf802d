#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <memory>

namespace cvd::mmedia {

struct RecordingContext;

// Captures the microphone and encodes it into an Ogg Opus file in memory, on the recorder's
// thread. A recording ends with dataReady (the file and its length in ms) or without data.
class AudioRecorderWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 SampleRate = 48000;
    static constexpr qint32 CaptureBufferSamples = 9600;
    static constexpr qint32 TickMs = 100;

    AudioRecorderWorker();
    ~AudioRecorderWorker() override;

    qint32 state() const { return m_state; }
    // The largest file a recording may write; a recording that needs more ends without data.
    void setMaxOutputSize(qint32 bytes) { m_maxOutputSize = bytes; }

signals:
    void stateChanged(qint32 state);
    void progress();
    void dataReady(QByteArray data, qint64 durationMs);

public slots:
    void start();
    void stop(bool needData);
    void timerShot();

private:
    bool setUpContext();
    void releaseContext();
    // Takes what the device captured and encodes every whole frame; false when it stopped the
    // recording.
    bool captureAndEncode();
    bool encodeFrame(qsizetype offset, qsizetype bytes);
    void fail();

    std::unique_ptr<RecordingContext> m_context;
    QTimer m_timer;
    qint32 m_tick = 0;
    qint32 m_state = 1;
    QByteArray m_pcm;
    qint32 m_maxOutputSize = 0x7fffffff;
};

} // namespace cvd::mmedia
