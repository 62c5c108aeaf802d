#pragma once

#include "calls/rtclib/ivideorenderer.h"

#include <gst/gst.h>

#include <functional>
#include <mutex>

namespace cvd::rtclib::detail {

// The end of one video branch: an appsink taking frames in the order B, G, R, unused, handed to
// the sink that the program sets. The first frame announces the renderer; a tap sees every frame
// too (the recorder's copies).
class VideoRenderer : public IVideoRenderer
{
public:
    using FrameTap = std::function<void(const uint8_t* data, int32_t width, int32_t height, int32_t stride)>;

    VideoRenderer(VideoRendererType type, std::function<void()> firstFrame, FrameTap tap);
    ~VideoRenderer() override;

    VideoRendererType type() const override { return m_type; }
    void setSink(IVideoFrameSink* sink) override;
    void stop() override;

    // The appsink, owned by the renderer; the branch's pipeline holds it too.
    GstElement* element() const { return m_appsink; }

private:
    static GstFlowReturn onSample(GstElement* appsink, gpointer self);
    void handle(GstSample* sample);

    const VideoRendererType m_type;
    GstElement* m_appsink;
    std::function<void()> m_firstFrame;
    FrameTap m_tap;
    std::mutex m_mutex;
    IVideoFrameSink* m_sink = nullptr;
    bool m_stopped = false;
    bool m_announced = false;
};

} // namespace cvd::rtclib::detail
