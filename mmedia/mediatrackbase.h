#pragma once

#include "mmedia/videoframequeue.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace cvd::mmedia {

// A playable item: its identity, kind, duration, playback state and position, the still frame to
// show and the ring of decoded frames. Only the player and its workers change state and frames;
// everything but the ring lives on the GUI thread.
class MediaTrackBase
{
public:
    enum Kind
    {
        Unset = -1,
        Video = 0,
        Audio = 1,
        Gif = 2,
        GifLikeVideo = 3,
    };
    enum State
    {
        None = -1,
        Playing = 0,
        Paused = 1,
        Stopped = 2,
        Failed = 3,
    };

    MediaTrackBase(qint64 id, qint32 durationSeconds, const QString& name);
    virtual ~MediaTrackBase();
    MediaTrackBase(const MediaTrackBase&) = delete;
    MediaTrackBase& operator=(const MediaTrackBase&) = delete;

    // The identity of the media played; tracks of the same media compare equal by it.
    virtual const void* mediaKey() const = 0;
    virtual bool isDownloading() const = 0;
    virtual bool isUploading() const = 0;
    virtual bool isDownloaded() const = 0;
    virtual bool mediaStatusFlag() const = 0;
    virtual bool isValid() const = 0;
    // The whole media file; empty when it cannot be loaded.
    virtual QByteArray data() const = 0;
    // The file that holds the media, when it is in one: the player reads it there, off the GUI
    // thread, instead of taking data.
    virtual QString filePath() const { return {}; }
    virtual void cancelDownload() = 0;

    qint64 id() const { return m_id; }
    qint64 duration() const { return m_duration; }
    qint32 kind() const { return m_kind; }
    QString name() const { return m_name; }
    bool isAudio() const { return m_kind == Audio; }
    bool isAnimation() const { return m_kind == Gif || m_kind == GifLikeVideo; }
    bool isVideo() const { return m_isVideo; }
    bool hasAudio() const { return m_hasAudio; }
    qint32 state() const { return m_state; }
    bool isPlaying() const { return m_state == Playing; }
    bool isPaused() const { return m_state == Paused; }
    bool isStopped() const { return m_state == None || m_state == Stopped; }
    qint64 position() const { return m_position; }
    float progress() const;
    QSize displaySize() const { return m_displaySize; }
    qint64 frameCounter() const { return m_frameCounter; }
    // The frame to show; taking it marks it seen.
    QImage currentFrame();
    // Whether the frame set last was taken since (a track shown paints each): false for a track
    // out of view. True before any frame.
    bool isFrameSeen() const { return m_seenCounter == m_frameCounter; }
    VideoFrameQueue* frameQueue() { return &m_frameQueue; }

    void setState(qint32 state);
    void setPosition(qint64 ms);
    void setCurrentFrame(const QImage& image);
    void setVideoFrame(const VideoFrame& frame);
    void clearFrame();
    void frameReady();
    void setDisplaySize(const QSize& size);

protected:
    // Called before a new state is stored.
    virtual void onStateChanged(qint32 oldState, qint32 newState) = 0;
    // Called after the position, the frame or the state changed.
    virtual void changed() = 0;

    void setKind(qint32 kind) { m_kind = kind; }
    void setIsVideo(bool video) { m_isVideo = video; }
    void setHasAudio(bool audio) { m_hasAudio = audio; }

private:
    bool m_isVideo = false;
    bool m_hasAudio = false;
    qint32 m_kind = Unset;
    qint64 m_id;
    qint64 m_duration;
    QString m_name;
    qint32 m_state = None;
    qint64 m_position = 0;
    QSize m_displaySize;
    QImage m_frame;
    VideoFrameQueue m_frameQueue;
    qint64 m_frameCounter = 0;
    qint64 m_seenCounter = 0;
};

} // namespace cvd::mmedia
