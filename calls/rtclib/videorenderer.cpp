#include "calls/rtclib/videorenderer.h"

#include "calls/rtclib/gsthelpers.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>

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

void configureSink(GstElement* appsink)
{
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(appsink, "caps", caps, "sync", FALSE, "max-buffers", 1, "drop", TRUE, "emit-signals", TRUE,
                 nullptr);
    gst_caps_unref(caps);
}

} // namespace

VideoRenderer::VideoRenderer(VideoRendererType type, std::function<void()> firstFrame, FrameTap tap)
    : m_type(type)
    , m_crop(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("videocrop", nullptr))))
    , m_shrunk(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("capsfilter", nullptr))))
    , m_filter(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("capsfilter", nullptr))))
    , m_appsink(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", nullptr))))
    , m_firstFrame(std::move(firstFrame))
    , m_tap(std::move(tap))
{
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(m_filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    configureSink(m_appsink);
    g_signal_connect(m_appsink, "new-sample", G_CALLBACK(&VideoRenderer::onSample), this);
    if (m_tap.frame) {
        m_tapSink = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", nullptr)));
        configureSink(m_tapSink);
        g_signal_connect(m_tapSink, "new-sample", G_CALLBACK(&VideoRenderer::onTapSample), this);
    }
}

VideoRenderer::~VideoRenderer()
{
    // A replaced renderer's elements may still carry data.
    for (const auto& [pad, probe] : {std::pair(m_cropPad, m_cropProbe), std::pair(m_tapPad, m_tapProbe)}) {
        if (pad) {
            gst_pad_remove_probe(pad, probe);
            gst_object_unref(pad);
        }
    }
    g_signal_handlers_disconnect_by_data(m_appsink, this);
    gst_object_unref(m_appsink);
    gst_object_unref(m_filter);
    gst_object_unref(m_shrunk);
    gst_object_unref(m_crop);
    if (m_tapSink) {
        g_signal_handlers_disconnect_by_data(m_tapSink, this);
        gst_object_unref(m_tapSink);
    }
}

void VideoRenderer::link(GstElement* bin, GstElement* upstream, bool async)
{
    if (!async) {
        g_object_set(m_appsink, "async", FALSE, nullptr);
    }
    if (m_tapSink) {
        GstElement* tee = make(bin, "tee");
        gst_element_link(upstream, tee);
        upstream = tee;
        GstElement* queue = make(bin, "queue");
        g_object_set(queue, "leaky", 2, "max-size-buffers", 2, nullptr);
        m_tapPad = gst_element_get_static_pad(queue, "sink");
        m_tapProbe = gst_pad_add_probe(m_tapPad, GST_PAD_PROBE_TYPE_BUFFER, &VideoRenderer::onTapBuffer, this,
                                       nullptr);
        GstElement* convert = make(bin, "videoconvert");
        // Its frames come only while they are wanted: waiting for one would hold the pipeline.
        g_object_set(m_tapSink, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(bin), m_tapSink);
        gst_element_link_many(tee, queue, convert, m_tapSink, nullptr);
    }
    GstElement* queue = make(bin, "queue");
    g_object_set(queue, "leaky", 2, "max-size-buffers", 2, nullptr);
    gst_bin_add_many(GST_BIN(bin), m_crop, m_shrunk, m_filter, m_appsink, nullptr);
    // A frame shown smaller is scaled before its conversion, one shown larger after it: each pass
    // then works on the fewer pixels and the converter's own fast path converts them. Scaling and
    // converting in one pass of the converter takes more than both apart, either way.
    GstElement* shrinker = make(bin, "videoscale");
    GstElement* converter = make(bin, "videoconvert");
    GstElement* enlarger = make(bin, "videoscale");
    g_object_set(converter, "chroma-mode", 3, "dither", 0, nullptr);
    // A size a rounding step off the source's aspect is stretched by that step, not bordered.
    for (GstElement* scaler : {shrinker, enlarger}) {
        g_object_set(scaler, "add-borders", FALSE, nullptr);
    }
    gst_element_link_many(upstream, queue, m_crop, shrinker, m_shrunk, converter, enlarger, m_filter,
                          m_appsink, nullptr);
    // The cut and the sizes change on the streaming thread, before the crop takes new caps or the
    // next frame: changed amid the branch's negotiation, its elements would refuse the stream.
    m_cropPad = gst_element_get_static_pad(m_crop, "sink");
    m_cropProbe =
        gst_pad_add_probe(m_cropPad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                          GST_PAD_PROBE_TYPE_EVENT_UPSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
                          &VideoRenderer::onCropInput, this, nullptr);
}

GstPadProbeReturn VideoRenderer::onCropInput(GstPad*, GstPadProbeInfo* info, gpointer self)
{
    auto* renderer = static_cast<VideoRenderer*>(self);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        std::lock_guard<std::mutex> lock(renderer->m_sizeMutex);
        if (renderer->m_sizePending) {
            renderer->m_sizePending = false;
            renderer->applySize();
        }
        return GST_PAD_PROBE_OK;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    // The branch takes any size of the source: a new size asks nothing of upstream, whose
    // renegotiation would query the branch from its own thread amid the change.
    if (GST_EVENT_TYPE(event) == GST_EVENT_RECONFIGURE) {
        return GST_PAD_PROBE_DROP;
    }
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        GstVideoInfo source;
        if (caps && gst_video_info_from_caps(&source, caps)) {
            std::lock_guard<std::mutex> lock(renderer->m_sizeMutex);
            renderer->m_sourceWidth = GST_VIDEO_INFO_WIDTH(&source);
            renderer->m_sourceHeight = GST_VIDEO_INFO_HEIGHT(&source);
            renderer->m_sizePending = false;
            renderer->applySize();
        }
    }
    return GST_PAD_PROBE_OK;
}

void VideoRenderer::applySize()
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    // The size before the conversion: the asked one when smaller, else the cut's, so that the
    // scaler before the converter never enlarges.
    int convertedWidth = 0;
    int convertedHeight = 0;
    bool shrunk = false;
    const bool scaled = m_width > 0 && m_sourceWidth > 0 && m_sourceHeight > 0;
    if (scaled) {
        // Covered: the source scaled by the larger factor, what overflows cut evenly from both sides.
        const double factor = std::max(double(m_width) / m_sourceWidth, double(m_height) / m_sourceHeight);
        const int shownWidth = std::clamp(int(std::lround(m_width / factor)), 1, m_sourceWidth);
        const int shownHeight = std::clamp(int(std::lround(m_height / factor)), 1, m_sourceHeight);
        left = (m_sourceWidth - shownWidth) / 2;
        right = m_sourceWidth - shownWidth - left;
        top = (m_sourceHeight - shownHeight) / 2;
        bottom = m_sourceHeight - shownHeight - top;
        shrunk = int64_t(m_width) * m_height < int64_t(shownWidth) * shownHeight;
        convertedWidth = shrunk ? m_width : shownWidth;
        convertedHeight = shrunk ? m_height : shownHeight;
    }
    // Only a change renegotiates the branch.
    const std::array<int, 8> applied{left,           right,          top, bottom, m_width, m_height,
                                     convertedWidth, convertedHeight};
    if (applied == m_applied) {
        return;
    }
    m_applied = applied;
    g_object_set(m_crop, "left", left, "right", right, "top", top, "bottom", bottom, nullptr);
    GstCaps* before = gst_caps_new_empty_simple("video/x-raw");
    if (convertedWidth > 0) {
        gst_caps_set_simple(before, "width", G_TYPE_INT, convertedWidth, "height", G_TYPE_INT,
                            convertedHeight, nullptr);
    }
    if (shrunk) {
        gst_caps_set_simple(before, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    }
    g_object_set(m_shrunk, "caps", before, nullptr);
    gst_caps_unref(before);
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    if (m_width > 0) {
        gst_caps_set_simple(caps, "width", G_TYPE_INT, m_width, "height", G_TYPE_INT, m_height,
                            "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    }
    g_object_set(m_filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

void VideoRenderer::setSink(IVideoFrameSink* sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = m_stopped ? nullptr : sink;
}

void VideoRenderer::setFrameSize(int32_t width, int32_t height)
{
    if (width < 32 || height < 32 || width > 4096 || height > 3072) {
        width = 0;
        height = 0;
    }
    std::lock_guard<std::mutex> lock(m_sizeMutex);
    if (width == m_width && height == m_height) {
        return;
    }
    m_width = width;
    m_height = height;
    m_sizePending = true;
}

void VideoRenderer::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    m_sink = nullptr;
}

GstPadProbeReturn VideoRenderer::onTapBuffer(GstPad*, GstPadProbeInfo*, gpointer self)
{
    const auto* renderer = static_cast<VideoRenderer*>(self);
    return renderer->m_tap.wanted && renderer->m_tap.wanted() ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

GstFlowReturn VideoRenderer::onTapSample(GstElement* appsink, gpointer self)
{
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(appsink));
    if (sample) {
        static_cast<VideoRenderer*>(self)->handleTap(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

void VideoRenderer::handleTap(GstSample* sample)
{
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
        return;
    }
    const std::shared_ptr<GstVideoFrame> frame = mapFrame(&info, buffer);
    if (frame) {
        m_tap.frame(static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame.get(), 0)),
                    GST_VIDEO_FRAME_WIDTH(frame.get()), GST_VIDEO_FRAME_HEIGHT(frame.get()),
                    GST_VIDEO_FRAME_PLANE_STRIDE(frame.get(), 0), clockTimeUs(m_tapSink, buffer));
    }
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
    int32_t sourceWidth = width;
    int32_t sourceHeight = height;
    if (GstCaps* caps = m_cropPad ? gst_pad_get_current_caps(m_cropPad) : nullptr) {
        GstVideoInfo source;
        if (gst_video_info_from_caps(&source, caps)) {
            sourceWidth = GST_VIDEO_INFO_WIDTH(&source);
            sourceHeight = GST_VIDEO_INFO_HEIGHT(&source);
        }
        gst_caps_unref(caps);
    }
    bool announce = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopped) {
            announce = !m_announced;
            m_announced = true;
            if (m_sink) {
                m_sink->onScaledFrame(data, size, width, height, stride, sourceWidth, sourceHeight, frame);
            }
        }
    }
    if (announce && m_firstFrame) {
        m_firstFrame();
    }
}

} // namespace cvd::rtclib::detail
