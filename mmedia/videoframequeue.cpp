/*
 * Passes decoded frames from one filling thread to the readers through two growing indices: an
 * index modulo Size is its slot, and their difference is the number of frames held. fill publishes
 * a frame by moving the write index, current and upcoming copy frames out, and advance gives a
 * slot back by moving the read index. allocate must come first; without it fill answers Error and
 * the readers get an empty frame.
 */
#include "mmedia/videoframequeue.h"

#include <QMutexLocker>

namespace cvd::mmedia {

void VideoFrameQueue::allocate()
{
    QMutexLocker locker(&m_mutex);
    if (m_allocated) {
        return;
    }
    m_readIndex = 0;
    m_writeIndex = 0;
    ++m_generation;
    for (auto& frame : m_frames) {
        frame = std::make_unique<VideoFrame>();
    }
    m_allocated = true;
}

void VideoFrameQueue::release()
{
    QMutexLocker locker(&m_mutex);
    if (!m_allocated) {
        return;
    }
    m_allocated = false;
    m_readIndex = 0;
    m_writeIndex = 0;
    ++m_generation;
    for (auto& frame : m_frames) {
        frame.reset();
    }
}

// The slots keep their frames, so their pictures can be decoded into again; only the indices make
// them unreachable.
void VideoFrameQueue::reset()
{
    QMutexLocker locker(&m_mutex);
    if (m_allocated) {
        m_readIndex = 0;
        m_writeIndex = 0;
        ++m_generation;
    }
}

qint32 VideoFrameQueue::fill(const std::function<bool(VideoFrame*)>& callback)
{
    if (!callback) {
        return MediaReader::NoData;
    }
    VideoFrame frame;
    quint32 slot = 0;
    quint64 generation = 0;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_allocated) {
            return MediaReader::Error;
        }
        // With the read index at 3 and the write index at 8 all five slots are held, and 8 % 5 = 3
        // is the slot still on show.
        if (m_writeIndex == m_readIndex + Size) {
            return MediaReader::EndOfStream;
        }
        // No one shows the slot at the write index: its picture is decoded into again.
        slot = m_writeIndex % Size;
        frame = std::move(*m_frames[slot]);
        generation = m_generation;
    }
    // Read and decoded without the lock, so that the frame step on the GUI thread never waits.
    const bool decoded = callback(&frame);
    // release() may have run during the callback and left the slots null, so the ring is checked
    // again before one is written.
    QMutexLocker locker(&m_mutex);
    if (!m_allocated) {
        return MediaReader::Error;
    }
    if (generation != m_generation) {
        // Reset meanwhile: the frame is of the time before the seek.
        return decoded ? MediaReader::Ok : MediaReader::NoData;
    }
    // After a failed decode the picture still goes back to its slot for reuse, but the write index
    // stays, so no reader sees it.
    frame.state = decoded ? VideoFrame::Ready : VideoFrame::Empty;
    *m_frames[slot] = std::move(frame);
    if (!decoded) {
        return MediaReader::NoData;
    }
    ++m_writeIndex;
    return MediaReader::Ok;
}

void VideoFrameQueue::advance()
{
    QMutexLocker locker(&m_mutex);
    // The last frame is never dropped: with indices 4 and 5 nothing moves, so a picture stays on
    // show while decoding lags.
    if (m_allocated && m_readIndex + 1 < m_writeIndex &&
        m_frames[m_readIndex % Size]->state == VideoFrame::Ready) {
        ++m_readIndex;
    }
}

VideoFrame VideoFrameQueue::upcoming(quint64* generation) const
{
    QMutexLocker locker(&m_mutex);
    *generation = m_generation;
    if (!m_allocated || m_readIndex >= m_writeIndex) {
        return {};
    }
    // The same test as in advance; the two must change together, or the frame announced would not
    // be the one shown next.
    const bool newer =
        m_readIndex + 1 < m_writeIndex && m_frames[m_readIndex % Size]->state == VideoFrame::Ready;
    const VideoFrame* frame = m_frames[(newer ? m_readIndex + 1 : m_readIndex) % Size].get();
    return frame->state == VideoFrame::Ready ? *frame : VideoFrame();
}

VideoFrame VideoFrameQueue::current() const
{
    QMutexLocker locker(&m_mutex);
    if (!m_allocated || m_readIndex >= m_writeIndex) {
        return {};
    }
    const VideoFrame* frame = m_frames[m_readIndex % Size].get();
    return frame->state == VideoFrame::Ready ? *frame : VideoFrame();
}

bool VideoFrameQueue::isAllocated() const
{
    QMutexLocker locker(&m_mutex);
    return m_allocated;
}

quint32 VideoFrameQueue::count() const
{
    QMutexLocker locker(&m_mutex);
    return m_writeIndex - m_readIndex;
}

} // namespace cvd::mmedia
