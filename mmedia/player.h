#pragma once

#include "core/cvsingleton.h"
#include "mmedia/framepacer.h"
#include "mmedia/videoattributes.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QSize>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <optional>

namespace cvd::mmedia {

class AudioPlayDevice;
class AudioPlayWorker;
class GifPlayWorker;
class MediaReader;
class MediaTrackBase;
class VideoPlayWorker;

// The client's one media player: plays one audio or video track at a time through an audio and a
// video worker on threads of their own, started once the track's reader is open on the open
// thread (a pause, seek or volume asked meanwhile is what they start with; a stop, a reset or
// another track drops the open), animates any number of GIF tracks, plays the built-in sounds and
// probes media files. Used from the GUI thread only.
class Player : public QObject, public CVSingleton<Player>
{
    Q_OBJECT

public:
    enum Sound
    {
        RingTone = 0,
        CallDisconnect = 1,
        CallReconnecting = 2,
        NewMessage = 3,
        Cat = 4,
        Shutter = 5,
    };

    ~Player() override;

    void play(const QSharedPointer<MediaTrackBase>& track, bool paused = false);
    // Whether audio tracks play: without an output device they do not start (videos play silent).
    bool canPlayAudio() const;
    void pause();
    void resume(qint32 fadeInDurationMs);
    void stop(const QSharedPointer<MediaTrackBase>& track);
    void setPosition(qint64 ms);
    void setVolume(float volume);
    float volume() const;
    void setVideoScalingHint(const QSize& size);
    bool hasVideoOutput() const;
    void releaseAnimations();
    std::shared_ptr<MediaReader> currentReader() const;
    void reset();

    QSharedPointer<MediaTrackBase> currentTrack() const { return m_currentTrack; }
    QSharedPointer<MediaTrackBase> waitingTrack() const { return m_waitingTrack; }
    GifPlayWorker* gifWorker() const { return m_gifWorker.get(); }

    // Readies the output device and the built-in sounds, which open with the first sound or track
    // played; the client goes on without sound when either fails.
    static bool initAudioPlayback();
    static void releaseAudioPlayback();

    void playSound(qint32 index, bool loop);
    void playSoundDelayed(qint32 index, qint64 delayMs);
    void stopSound(qint32 index);

    static qint64 getDuration(const QByteArray& data);
    static qint64 getDuration(const QString& path);
    static VideoAttributes getVideoAttributes(const QByteArray& data);
    static VideoAttributes getVideoAttributes(const QString& path);
    static bool isAnimation(const QByteArray& data);
    static bool hasAudio(const QByteArray& data);

signals:
    void playCmd(int type, bool paused);
    void pauseCmd();
    void resumeCmd(qint32 fadeInDurationMs);
    void muteCmd(qint32 durationMs);
    void unmuteCmd();
    void setPositionCmd(qint64 positionMs);
    void setVolumeCmd(float volume);
    void setScalingHint(const QSize& scalingHint);
    void stopCmd(bool justNow);
    void finished();

public slots:
    void onWorkerStateChanged(int state);
    void onWorkerProgress(qint64 time);
    void showVideoFrameTimerShot();
    void readPausedVideoFrame();
    void checkAwaitingPlayback();

private:
    friend class CVSingleton<Player>;
    Player();

    // Opens the current track's reader on the open thread; its workers start once it is open.
    void openReader(const std::shared_ptr<MediaReader>& reader, bool paused);
    void startWorkers(const std::shared_ptr<MediaReader>& reader, bool opened);
    void stopWorkers();
    // The track whose reader still opens ends as the stop of its workers would end it.
    void endOpening();
    template <typename Worker> void connectReports(Worker* worker, bool pausedFrames);
    // Starts the current track; a track that cannot start fails, and the waiting one goes next.
    void startCurrentTrack(bool paused, const char* noDataMessage);
    void scheduleAwaitTimer();
    void playSoundNow(qint32 index, bool loop);
    static VideoAttributes attributesOf(MediaReader* reader);

    AudioPlayDevice* m_device;
    std::shared_ptr<MediaReader> m_reader;
    QSharedPointer<MediaTrackBase> m_currentTrack;
    QSharedPointer<MediaTrackBase> m_waitingTrack;
    // Each playback's workers run on threads made for it: an object moved to a QThread that ran
    // before and has not started again keeps that run's binding state (Qt 6.4), freed with the
    // run's thread, and reads it in its timers' start.
    AudioPlayWorker* m_audioWorker = nullptr;
    std::unique_ptr<QThread> m_audioThread;
    VideoPlayWorker* m_videoWorker = nullptr;
    std::unique_ptr<QThread> m_videoThread;
    std::unique_ptr<GifPlayWorker> m_gifWorker;
    QTimer m_frameTimer;
    FramePacer m_pacer;
    // The frame ring's generation the pacer follows: a seek's frames start it again.
    quint64 m_pacedGeneration = 0;
    QTimer m_awaitTimer;
    QMap<int, qint64> m_pendingSounds;
    // Counts the playbacks, so that late reports of ended workers and late opens are known.
    quint64 m_playback = 0;
    // While the current track's reader opens, what its workers start with.
    bool m_opening = false;
    bool m_openPaused = false;
    qint64 m_openPosition = -1;
    std::optional<float> m_openVolume;
    QThreadPool m_openThread;
};

} // namespace cvd::mmedia
