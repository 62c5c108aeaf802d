#pragma once

#include "mmedia/mediareader.h"

#include <QObject>
#include <QSize>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace cvd::mmedia {

class VideoFrameQueue;

// Keeps the current track's frame ring full on a thread of its own, scaling each frame to the
// size the video is shown at. For a video without sound it also reports the state, the progress
// and the end, and seeks; with sound the audio worker does, and frames come from the reader's
// packet queue. Deletes itself when its thread finishes.
class VideoPlayWorker : public QObject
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

    static constexpr int ReadIntervalMs = 16;

    VideoPlayWorker(QThread* thread, VideoFrameQueue* frameQueue, ReaderSource readerSource);
    ~VideoPlayWorker() override;

    // Called by the player's frame timer on the GUI thread: drops the frame shown when a newer one
    // is ready and returns a copy of the one to show, Empty when none.
    VideoFrame nextFrame();
    // The frame nextFrame would return, the ring left as it is, and the ring's generation, which
    // a seek moves.
    VideoFrame upcomingFrame(quint64* generation) const;
    // Set before the thread starts when no audio worker plays the reader's sound (the output device
    // is not open): the frames then come from the file itself and this worker ends the playback.
    void setWithoutSound(bool withoutSound) { m_withoutSound = withoutSound; }

signals:
    void stateChanged(int state);
    void progress(qint64 progress);
    void canReadPausedVideoFrame();
    // The frame readPausedFrame read.
    void pausedFrameRead(const VideoFrame& frame);
    void finished();

public slots:
    void play(int type, bool paused);
    void pause();
    void resume();
    void stop();
    void setPosition(qint64 position);
    void setScalingHint(const QSize& scalingHint);
    void videoReadTimerShot();
    // While paused: reads the frame at the position a seek left, for the player to show.
    void readPausedFrame();

private:
    void setState(int state);
    bool readFrame(MediaReader::ReadResult& result, VideoFrame* target);
    // The audio worker feeds the reader's packet queue and ends the playback.
    bool soundLeads() const { return !m_withoutSound && m_reader->hasAudio(); }

    std::shared_ptr<MediaReader> m_reader;
    ReaderSource m_readerSource;
    QTimer m_timer;
    int m_state = Stopped;
    // Written by nextFrame on the GUI thread, reset by the slots.
    std::atomic<double> m_lastProgress{0.0};
    int m_trackType = -1;
    VideoFrameQueue* m_frameQueue;
    // A picture the reader gave at a size other than the one shown, scaled into the frame.
    QImage m_scratch;
    QSize m_scalingHint;
    bool m_withoutSound = false;
};

} // namespace cvd::mmedia
