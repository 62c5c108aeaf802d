/*
 * Shares one renderer among several sinks through a map with one fan-out per renderer. The first
 * attach creates the fan-out and hands it to the renderer; the last detach takes it back and
 * destroys it. Frames and errors run through the sink list under the mutex on the delivering
 * thread. Attaching, detaching or changing a size makes applyFrameSize work out again what the
 * renderer should scale to.
 */
#include "gui/calls/videosinkfanout.h"

#include <QMutexLocker>

#include <map>
#include <memory>

namespace cvd::gui {

namespace {

// Renderers with a sink attached, by renderer; GUI thread only.
std::map<const rtclib::IVideoRenderer*, std::unique_ptr<VideoSinkFanOut>>& fanOuts()
{
    static std::map<const rtclib::IVideoRenderer*, std::unique_ptr<VideoSinkFanOut>> map;
    return map;
}

} // namespace

// The map is keyed by the bare pointer and doesn't keep the renderer alive, so sinks must detach
// before the renderer is destroyed.
void VideoSinkFanOut::attach(const rtclib::VideoRendererPtr& renderer, rtclib::IVideoFrameSink* sink)
{
    if (!renderer || sink == nullptr) {
        return;
    }
    auto& map = fanOuts();
    auto it = map.find(renderer.get());
    if (it == map.end()) {
        it = map.emplace(renderer.get(), std::unique_ptr<VideoSinkFanOut>(new VideoSinkFanOut())).first;
        // No lock is needed yet: the renderer learns of the fan-out only in setSink below, when
        // the sink and its size are in place for the first frame.
        it->second->m_sinks.append(sink);
        it->second->applyFrameSize(renderer.get());
        renderer->setSink(it->second.get());
        return;
    }
    {
        const QMutexLocker lock(&it->second->m_mutex);
        // Attaching a sink twice keeps one entry, so it gets each frame once.
        if (!it->second->m_sinks.contains(sink)) {
            it->second->m_sinks.append(sink);
        }
    }
    it->second->applyFrameSize(renderer.get());
}

void VideoSinkFanOut::detach(const rtclib::VideoRendererPtr& renderer, rtclib::IVideoFrameSink* sink)
{
    auto& map = fanOuts();
    const auto it = renderer ? map.find(renderer.get()) : map.end();
    if (it == map.end()) {
        return;
    }
    bool last = false;
    {
        // A frame being handed out holds the lock, so none reaches the sink after this.
        const QMutexLocker lock(&it->second->m_mutex);
        it->second->m_sinks.removeAll(sink);
        last = it->second->m_sinks.isEmpty();
    }
    it->second->m_sizes.remove(sink);
    if (last) {
        // Outside the lock: the renderer delivers under a lock of its own.
        renderer->setSink(nullptr);
        // Erasing destroys the fan-out, so the renderer has to let go of it first.
        map.erase(it);
    } else {
        it->second->applyFrameSize(renderer.get());
    }
}

void VideoSinkFanOut::setFrameSize(const rtclib::VideoRendererPtr& renderer, rtclib::IVideoFrameSink* sink,
                                   const QSize& size)
{
    auto& map = fanOuts();
    const auto it = renderer ? map.find(renderer.get()) : map.end();
    if (it == map.end()) {
        return;
    }
    if (size.isEmpty()) {
        it->second->m_sizes.remove(sink);
    } else {
        it->second->m_sizes.insert(sink, size);
    }
    it->second->applyFrameSize(renderer.get());
}

// Reads the sinks without the lock, as the list is changed on this same thread. Shapes count as
// equal when the cross products differ by at most a fiftieth of the largest area. After 320 by
// 180, a sink asking for 640 by 360 differs by 0 and becomes the largest; one asking for 400 by
// 300 differs by 24000, above 57600 / 50 = 1152, and sends the renderer back to the source's size.
void VideoSinkFanOut::applyFrameSize(rtclib::IVideoRenderer* renderer) const
{
    QSize largest;
    for (rtclib::IVideoFrameSink* sink : m_sinks) {
        // A sink that never set a size yields an invalid QSize, which counts as empty.
        const QSize size = m_sizes.value(sink);
        // A sink that wants the source's size gets it; so do sinks that show frames of different
        // shapes, each cut from the source in its own shape.
        const bool sameShape = largest.isEmpty() || qAbs(qint64(size.width()) * largest.height() -
                                                         qint64(largest.width()) * size.height()) <=
                                                        qint64(largest.width()) * largest.height() / 50;
        if (size.isEmpty() || !sameShape) {
            renderer->setFrameSize(0, 0);
            return;
        }
        if (qint64(size.width()) * size.height() > qint64(largest.width()) * largest.height()) {
            largest = size;
        }
    }
    renderer->setFrameSize(largest.width(), largest.height());
}

void VideoSinkFanOut::onFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride)
{
    const QMutexLocker lock(&m_mutex);
    // Goes by index and reads the size each round: the recursive lock lets a handler attach a sink
    // on this thread, which could invalidate iterators.
    for (qsizetype i = 0; i < m_sinks.size(); ++i) {
        m_sinks[i]->onFrame(data, size, width, height, stride);
    }
}

void VideoSinkFanOut::onScaledFrame(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                    int32_t stride, int32_t sourceWidth, int32_t sourceHeight,
                                    const std::shared_ptr<const void>& hold)
{
    const QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_sinks.size(); ++i) {
        m_sinks[i]->onScaledFrame(data, size, width, height, stride, sourceWidth, sourceHeight, hold);
    }
}

void VideoSinkFanOut::onHeldFrame(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                  int32_t stride, const std::shared_ptr<const void>& hold)
{
    const QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_sinks.size(); ++i) {
        m_sinks[i]->onHeldFrame(data, size, width, height, stride, hold);
    }
}

void VideoSinkFanOut::onError(const std::string& description)
{
    const QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_sinks.size(); ++i) {
        m_sinks[i]->onError(description);
    }
}

} // namespace cvd::gui
