#pragma once

#include "base/calls/ivideorenderer.h"

#include <QHash>
#include <QList>
#include <QRecursiveMutex>
#include <QSize>

namespace cvd::gui {

// The one sink of a library renderer, which takes a single sink, handing each frame and error to
// every wrapper that shows the renderer: the call screen's tile and the recording's copy of the
// call both see the same video. The renderer scales its frames to the largest size a sink asks for, or
// keeps the source's size while any sink asks for none or the sinks ask for different shapes. Attach, detach
// and sizes on the GUI thread; frames come on library threads.
class VideoSinkFanOut : public rtclib::IVideoFrameSink
{
public:
    static void attach(const rtclib::VideoRendererPtr& renderer, rtclib::IVideoFrameSink* sink);
    // After it returns, the sink gets no further frame of the renderer.
    static void detach(const rtclib::VideoRendererPtr& renderer, rtclib::IVideoFrameSink* sink);
    // The size the sink shows the renderer's frames at; empty for the source's own size.
    static void setFrameSize(const rtclib::VideoRendererPtr& renderer, rtclib::IVideoFrameSink* sink,
                             const QSize& size);

    void onFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride) override;
    void onHeldFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                     const std::shared_ptr<const void>& hold) override;
    void onScaledFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                       int32_t sourceWidth, int32_t sourceHeight,
                       const std::shared_ptr<const void>& hold) override;
    void onError(const std::string& description) override;

private:
    VideoSinkFanOut() = default;
    void applyFrameSize(rtclib::IVideoRenderer* renderer) const;

    // Recursive: a test's source hands frames out on the GUI thread, whose handlers may attach.
    QRecursiveMutex m_mutex;
    QList<rtclib::IVideoFrameSink*> m_sinks;
    // GUI thread only.
    QHash<rtclib::IVideoFrameSink*, QSize> m_sizes;
};

} // namespace cvd::gui
