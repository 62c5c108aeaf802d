#pragma once

#include "mmedia/mediareader.h"

#include <QMutex>

#include <array>
#include <functional>
#include <memory>

namespace cvd::mmedia {

// The ring of five decoded frames a video track shows: the video worker fills it on its thread,
// the player and the views read it on the GUI thread. Every operation holds the ring's lock, but
// fill's callback runs without it.
class VideoFrameQueue
{
public:
    static constexpr quint32 Size = 5;

    VideoFrameQueue() = default;
    VideoFrameQueue(const VideoFrameQueue&) = delete;
    VideoFrameQueue& operator=(const VideoFrameQueue&) = delete;

    void allocate();
    void release();
    void reset();
    // Lets the callback decode into the frame of the slot at the write index, which is published
    // once it returns (dropped when the ring was reset meanwhile); one thread fills at a time. A
    // MediaReader::ReadResult: Error when not allocated, EndOfStream when full, NoData when the
    // callback fails, Ok.
    qint32 fill(const std::function<bool(VideoFrame*)>& callback);
    // Drops the current frame when a newer one is ready.
    void advance();
    // A copy of the frame advance would make current, and the ring's generation, which every
    // reset, release and allocation moves.
    VideoFrame upcoming(quint64* generation) const;
    // A copy of the frame to show, taken under the lock (the image shares its pixels until the
    // slot is written again); Empty when none is ready. A seek may reset the ring at any time.
    VideoFrame current() const;

    bool isAllocated() const;
    // Frames decoded and not yet dropped.
    quint32 count() const;

private:
    std::array<std::unique_ptr<VideoFrame>, Size> m_frames;
    bool m_allocated = false;
    quint32 m_readIndex = 0;
    quint32 m_writeIndex = 0;
    // Moved by every reset, release and allocation: a frame decoded across one is not published.
    quint64 m_generation = 0;
    mutable QMutex m_mutex;
};

} // namespace cvd::mmedia
