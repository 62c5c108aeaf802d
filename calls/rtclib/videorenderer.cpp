#include "calls/rtclib/videorenderer.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace cvd::rtclib::detail {

namespace {

// The frame mapped for as long as a holder keeps it; the mapping holds a reference of the buffer.
std::shared_ptr<GstVideoFrame> mapFrame(GstVideoInfo* info, GstBuffer* buffer)
{
    auto* frame = new GstVideoFrame;
    if (!gst_video_frame_map(frame, info, buffer, GST_MAP_READ)) {
        delete frame;
        return {};
    }
    return std::shared_ptr<GstVideoFrame>(frame, [](GstVideoFrame* mapped) {
        gst_video_frame_unmap(mapped);
        delete mapped;
    });
}

} // namespace

VideoRenderer::VideoRenderer(VideoRendererType type, std::function<void()> firstFrame, FrameTap tap)
    : m_type(type)
    , m_appsink(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", nullptr))))
    , m_firstFrame(std::move(firstFrame))
    , m_tap(std::move(tap))
{
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(m_appsink, "caps", caps, "sync", FALSE, "max-buffers", 1, "drop", TRUE, "emit-signals", TRUE,
                 nullptr);
    gst_caps_unref(caps);
    g_signal_connect(m_appsink, "new-sample", G_CALLBACK(&VideoRenderer::onSample), this);
}

VideoRenderer::~VideoRenderer()
{
    g_signal_handlers_disconnect_by_data(m_appsink, this);
    gst_object_unref(m_appsink);
}

void VideoRenderer::setSink(IVideoFrameSink* sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = m_stopped ? nullptr : sink;
}

void VideoRenderer::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    m_sink = nullptr;
}

GstFlowReturn VideoRenderer::onSample(GstElement* appsink, gpointer self)
{
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(appsink));
    if (sample) {
        static_cast<VideoRenderer*>(self)->handle(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

void VideoRenderer::handle(GstSample* sample)
{
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
        return;
    }
    const std::shared_ptr<GstVideoFrame> frame = mapFrame(&info, buffer);
    if (!frame) {
        return;
    }
    const auto* data = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame.get(), 0));
    const int32_t width = GST_VIDEO_FRAME_WIDTH(frame.get());
    const int32_t height = GST_VIDEO_FRAME_HEIGHT(frame.get());
    const int32_t stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame.get(), 0);
    const size_t offset = GST_VIDEO_FRAME_PLANE_OFFSET(frame.get(), 0);
    const size_t size = frame->map[0].size > offset ? frame->map[0].size - offset : 0;
    bool announce = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopped) {
            announce = !m_announced;
            m_announced = true;
            if (m_sink) {
                m_sink->onHeldFrame(data, size, width, height, stride, frame);
            }
        }
    }
    if (announce && m_firstFrame) {
        m_firstFrame();
    }
    if (m_tap) {
        m_tap(data, width, height, stride);
    }
}

} // namespace cvd::rtclib::detail
