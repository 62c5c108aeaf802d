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
    for (auto& frame : m_frames) {
        frame.reset();
    }
}

void VideoFrameQueue::reset()
{
    QMutexLocker locker(&m_mutex);
    if (m_allocated) {
        m_readIndex = 0;
        m_writeIndex = 0;
    }
}

qint32 VideoFrameQueue::fill(const std::function<bool(VideoFrame*)>& callback)
{
    if (!callback) {
        return MediaReader::NoData;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_allocated) {
        return MediaReader::Error;
    }
    if (m_writeIndex == m_readIndex + Size) {
        return MediaReader::EndOfStream;
    }
    VideoFrame* frame = m_frames[m_writeIndex % Size].get();
    if (frame == nullptr || !callback(frame)) {
        return MediaReader::NoData;
    }
    frame->state = VideoFrame::Ready;
    ++m_writeIndex;
    return MediaReader::Ok;
}

void VideoFrameQueue::advance()
{
    QMutexLocker locker(&m_mutex);
    if (m_allocated && m_readIndex + 1 < m_writeIndex &&
        m_frames[m_readIndex % Size]->state == VideoFrame::Ready) {
        ++m_readIndex;
    }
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
