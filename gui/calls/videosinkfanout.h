#pragma once

#include "calls/rtclib/ivideorenderer.h"

#include <QList>
#include <QRecursiveMutex>

namespace cvd::gui {

// The one sink of a library renderer, which takes a single sink, handing each frame to every
// wrapper that shows the renderer: the call screen's tile and the recording's copy of the call
// both see the same video. Attach and detach on the GUI thread; frames come on library threads.
class VideoSinkFanOut : public rtclib::IVideoFrameSink
{
public:
    static void attach(const rtclib::VideoRendererPtr& renderer, rtclib::IVideoFrameSink* sink);
    // After it returns, the sink gets no further frame of the renderer.
    static void detach(const rtclib::VideoRendererPtr& renderer, rtclib::IVideoFrameSink* sink);

    void onFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride) override;
    void onHeldFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                     const std::shared_ptr<const void>& hold) override;

private:
    VideoSinkFanOut() = default;

    // Recursive: a test's source hands frames out on the GUI thread, whose handlers may attach.
    QRecursiveMutex m_mutex;
    QList<rtclib::IVideoFrameSink*> m_sinks;
};

} // namespace cvd::gui
