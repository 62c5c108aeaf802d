#pragma once

#include "base/calls/ivideorenderer.h"
#include "calls/rtclib/framebuffers.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cvd::rtclib::detail {

// The end of one video branch: frames cut to the shape and scaled (shrunk before their conversion,
// enlarged after it) to the size the sink shows (setFrameSize), converted to the order B, G, R,
// unused, and handed to the sink that the program sets, in memory of the renderer's own. The first
// frame announces the renderer. A tap, when given, gets every frame at the source's size through a
// branch of its own, which converts only the frames it wants (the recorder's copies while it records).
class VideoRenderer : public IVideoRenderer
{
public:
    struct FrameTap
    {
        std::function<bool()> wanted;
        std::function<void(const uint8_t* data, int32_t width, int32_t height, int32_t stride,
                           int64_t timestampUs)>
            frame;
    };

    VideoRenderer(VideoRendererType type, std::function<void()> firstFrame, FrameTap tap = {});
    ~VideoRenderer() override;

    VideoRendererType type() const override { return m_type; }
    void setSink(IVideoFrameSink* sink) override;
    void setFrameSize(int32_t width, int32_t height) override;
    void stop() override;

    // Adds the renderer's elements to the bin and links them after upstream (a tee or an element
    // with one source pad). With async false the sinks join a playing pipeline without prerolling.
    void link(GstElement* bin, GstElement* upstream, bool async);

    // The appsink of the shown frames, owned by the renderer; the branch's pipeline holds it too.
    GstElement* element() const { return m_appsink; }

    // Whether the element, or a bin it lies in, is one the frames pass through: the renderer's own
    // and, in the bin it was linked in, those before it up to a source or a junction.
    bool carries(GstObject* element);
    // Tells the sink that the stream failed.
    void reportError(const std::string& description);

private:
    static GstFlowReturn onSample(GstElement* appsink, gpointer self);
    static GstFlowReturn onTapSample(GstElement* appsink, gpointer self);
    static GstPadProbeReturn onTapBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void handle(GstSample* sample);
    // The frame's middle in the shape of width by height, scaled to that size (zero: whole), into out.
    void convert(const GstVideoFrame* frame, int32_t width, int32_t height, uint8_t* out);
    void handleTap(GstSample* sample);
    // Whether frames of the size are made; the first refused size is logged, the others not.
    bool takesSize(int32_t width, int32_t height);

    const VideoRendererType m_type;
    GstElement* m_appsink;
    GstElement* m_tapSink = nullptr;
    GstPad* m_tapPad = nullptr;
    gulong m_tapProbe = 0;
    // The elements the frames pass through; not held, the pipeline holds them.
    std::vector<GstObject*> m_path;
    std::function<void()> m_firstFrame;
    FrameTap m_tap;
    std::atomic<bool> m_sizeRefused{false};
    std::mutex m_mutex;
    IVideoFrameSink* m_sink = nullptr;
    bool m_stopped = false;
    bool m_announced = false;
    std::mutex m_sizeMutex;
    int32_t m_width = 0;
    int32_t m_height = 0;
    const std::shared_ptr<FrameBuffers> m_buffers = std::make_shared<FrameBuffers>();
    // A frame between its scaling and its conversion; the streaming thread's alone.
    std::vector<uint8_t> m_between;
};

} // namespace cvd::rtclib::detail
