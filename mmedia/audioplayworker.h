#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace cvd::mmedia {

class AudioPlayDevice;
class MediaReader;

// Plays the sound of the player's current track on the device's streaming source: decodes chunks
// of up to 1 MiB while less than four seconds remain unheard, reports state and position, and
// shapes every start, pause, seek, stop and duck with short gain ramps. Lives on the player's audio
// thread and serves one playback; it deletes itself when that thread finishes.
class AudioPlayWorker : public QObject
{
    Q_OBJECT

public:
    using ReaderSource = std::function<std::shared_ptr<MediaReader>()>;

    enum State
    {
        Playing = 0,
        Paused = 1,
        Stopped = 2,
        Failed = 3,
    };

    static constexpr int ReadIntervalMs = 100;
    static constexpr int FadeTickMs = 16;
    static constexpr int ChunkBytes = 1048576;

    // The reader source gives the playback reader when playing starts.
    AudioPlayWorker(QThread* thread, ReaderSource readerSource);
    ~AudioPlayWorker() override;

    // Read from the GUI thread.
    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    // Seconds: the time of the audio being heard.
    double audioClock() const;

signals:
    void stateChanged(int state);
    void progress(qint64 progress);
    void fadeOutFinished();
    void fadeInFinished();
    void canReadPausedVideoFrame();
    void finished();

public slots:
    void play(int type, bool paused);
    void pause();
    void resume(qint32 fadeInDurationMs);
    void muteAudio(qint32 durationMs);
    void unmuteAudio();
    void setPosition(qint64 position);
    void setVolume(float volume);
    void stop(bool justNow);
    void audioReadTimerShot();

private:
    void fadeOut(int durationMs);
    void fadeIn(int durationMs);
    void fadeTimerShot();
    void setPositionAfterFadeOut();
    void pauseAfterFadeOut();
    void pauseAudioJustNow();
    void stopAudioJustNow();
    void muteAfterFadeOut();
    void fadeInAfterMute();
    void onFadeOutFinished();
    void runAction(int delayMs, std::function<void()> action);
    void runNextAction();

    void setState(int state);
    bool refill();
    void seekTo(qint64 ms);
    bool deviceReady() const;

    AudioPlayDevice* m_device;
    ReaderSource m_readerSource;
    std::shared_ptr<MediaReader> m_reader;
    QTimer m_readTimer;
    int m_state = Stopped;
    bool m_reading = false;
    qint64 m_unreadSamples = 0;
    qint64 m_baseSamples = 0;
    qint64 m_pendingPosition = 0;
    std::atomic<float> m_volume{1.f};
    QTimer m_fadeTimer;
    float m_fadeGain = 1.f;
    float m_fadeStep = 0.f;
    float m_fadeFloor = 0.f;
    QTimer m_actionTimer;
    qint32 m_muteDuration = 0;
    qint64 m_lastProgressMs = 0;
    // The reader reported the end of its audio.
    bool m_readerEnded = false;
    // A decoded chunk the device refused, queued again on the next tick.
    QByteArray m_heldPcm;
    qint64 m_heldSamples = 0;
    // What the next fadeOutFinished runs.
    std::function<void()> m_afterFadeOut;
    // The delayed steps in the order they were asked for, each with its delay from the one before:
    // the action timer runs the first, so a pause or seek never drops a stop asked for earlier.
    QList<QPair<int, std::function<void()>>> m_actions;
};

} // namespace cvd::mmedia
