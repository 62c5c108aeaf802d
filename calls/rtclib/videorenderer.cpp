#include "calls/rtclib/videorenderer.h"

#include "calls/rtclib/gsthelpers.h"
#include "calls/rtclib/liblog.h"

#include <gst/app/gstappsink.h>
#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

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

void configureSink(GstElement* appsink, const char* format)
{
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, nullptr);
    g_object_set(appsink, "caps", caps, "sync", FALSE, "max-buffers", 1, "drop", TRUE, "emit-signals", TRUE,
                 nullptr);
    gst_caps_unref(caps);
}

// libyuv's coefficients for the frame's colours; BT.601 where the caps name no other.
const libyuv::YuvConstants* yuvConstants(const GstVideoInfo* info)
{
    const bool full = GST_VIDEO_INFO_COLORIMETRY(info).range == GST_VIDEO_COLOR_RANGE_0_255;
    switch (GST_VIDEO_INFO_COLORIMETRY(info).matrix) {
    case GST_VIDEO_COLOR_MATRIX_BT709:
        return full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
    case GST_VIDEO_COLOR_MATRIX_BT2020:
        return &libyuv::kYuv2020Constants;
    default:
        return full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
    }
}

// The element before element's one input, inside bin; null at a source, a junction or the bin's edge.
GstElement* feeder(GstElement* element, GstElement* bin)
{
    GstPad* input = nullptr;
    GST_OBJECT_LOCK(element);
    if (element->numsinkpads == 1) {
        input = GST_PAD(gst_object_ref(element->sinkpads->data));
    }
    GST_OBJECT_UNLOCK(element);
    GstPad* peer = input ? gst_pad_get_peer(input) : nullptr;
    if (input) {
        gst_object_unref(input);
    }
    GstElement* previous = peer ? gst_pad_get_parent_element(peer) : nullptr;
    if (peer) {
        gst_object_unref(peer);
    }
    if (previous) {
        // The bin holds it.
        gst_object_unref(previous);
    }
    return previous && GST_OBJECT_PARENT(previous) == GST_OBJECT(bin) ? previous : nullptr;
}

} // namespace

VideoRenderer::VideoRenderer(VideoRendererType type, std::function<void()> firstFrame, FrameTap tap)
    : m_type(type)
    , m_appsink(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", nullptr))))
    , m_firstFrame(std::move(firstFrame))
    , m_tap(std::move(tap))
{
    configureSink(m_appsink, "I420");
    g_signal_connect(m_appsink, "new-sample", G_CALLBACK(&VideoRenderer::onSample), this);
    if (m_tap.frame) {
        m_tapSink = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", nullptr)));
        configureSink(m_tapSink, "BGRx");
        g_signal_connect(m_tapSink, "new-sample", G_CALLBACK(&VideoRenderer::onTapSample), this);
    }
}

VideoRenderer::~VideoRenderer()
{
    // A replaced renderer's elements may still carry data.
    if (m_tapPad) {
        gst_pad_remove_probe(m_tapPad, m_tapProbe);
        gst_object_unref(m_tapPad);
    }
    g_signal_handlers_disconnect_by_data(m_appsink, this);
    gst_object_unref(m_appsink);
    if (m_tapSink) {
        g_signal_handlers_disconnect_by_data(m_tapSink, this);
        gst_object_unref(m_tapSink);
    }
}

void VideoRenderer::link(GstElement* bin, GstElement* upstream, bool async)
{
    std::vector<GstObject*> path{GST_OBJECT(m_appsink)};
    for (GstElement* element = upstream; element; element = feeder(element, bin)) {
        path.push_back(GST_OBJECT(element));
    }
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
        path.push_back(GST_OBJECT(tee));
    }
    // The frame is made on the thread that brings it (the source's, or the decoder's): the sink
    // hands it over without waiting, and a thread of its own would only add a wake-up per frame.
    // The cameras, the screens and the decoder give I420, which the converter passes through.
    GstElement* converter = make(bin, "videoconvert");
    gst_bin_add(GST_BIN(bin), m_appsink);
    gst_element_link_many(upstream, converter, m_appsink, nullptr);
    path.push_back(GST_OBJECT(converter));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = std::move(path);
}

bool VideoRenderer::carries(GstObject* element)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_path.begin(), m_path.end(),
                       [element](GstObject* on) { return gst_object_has_as_ancestor(element, on); });
}

void VideoRenderer::reportError(const std::string& description)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sink) {
        m_sink->onError(description);
    }
}

void VideoRenderer::setSink(IVideoFrameSink* sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = m_stopped ? nullptr : sink;
}

void VideoRenderer::setFrameSize(int32_t width, int32_t height)
{
    if (!isFrameSizeInRange(width, height)) {
        width = 0;
        height = 0;
    }
    std::lock_guard<std::mutex> lock(m_sizeMutex);
    m_width = width;
    m_height = height;
}

void VideoRenderer::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    m_sink = nullptr;
}

bool VideoRenderer::takesSize(int32_t width, int32_t height)
{
    if (isFrameSizeInRange(width, height)) {
        return true;
    }
    if (!m_sizeRefused.exchange(true)) {
        logWarning("rtclib: video renderer " + std::to_string(m_type) + " drops frames of " +
                   std::to_string(width) + " x " + std::to_string(height) +
                   " and of any other size out of range");
    }
    return false;
}

GstPadProbeReturn VideoRenderer::onTapBuffer(GstPad* pad, GstPadProbeInfo*, gpointer self)
{
    auto* renderer = static_cast<VideoRenderer*>(self);
    if (!renderer->m_tap.wanted || !renderer->m_tap.wanted()) {
        return GST_PAD_PROBE_DROP;
    }
    // The branch converts what passes here.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    GstVideoInfo info;
    const bool known = caps && gst_video_info_from_caps(&info, caps);
    if (caps) {
        gst_caps_unref(caps);
    }
    return known && renderer->takesSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info))
               ? GST_PAD_PROBE_OK
               : GST_PAD_PROBE_DROP;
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
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_I420) {
        return;
    }
    const int32_t sourceWidth = GST_VIDEO_INFO_WIDTH(&info);
    const int32_t sourceHeight = GST_VIDEO_INFO_HEIGHT(&info);
    // The peer chooses its stream's size: nothing is made of a frame out of range.
    if (!takesSize(sourceWidth, sourceHeight)) {
        return;
    }
    {
        // Once announced, a renderer without a sink has nothing to make.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped || (m_announced && !m_sink)) {
            return;
        }
    }
    GstVideoFrame source;
    if (!gst_video_frame_map(&source, &info, buffer, GST_MAP_READ)) {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    {
        std::lock_guard<std::mutex> lock(m_sizeMutex);
        width = m_width;
        height = m_height;
    }
    if (width <= 0 || height <= 0) {
        width = sourceWidth;
        height = sourceHeight;
    }
    const int32_t stride = width * 4;
    const size_t size = size_t(stride) * size_t(height);
    std::shared_ptr<uint8_t> shown = m_buffers->take(size);
    convert(&source, width, height, shown.get());
    gst_video_frame_unmap(&source);
    bool announce = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopped) {
            announce = !m_announced;
            m_announced = true;
            if (m_sink) {
                m_sink->onScaledFrame(shown.get(), size, width, height, stride, sourceWidth, sourceHeight,
                                      shown);
            }
        }
    }
    if (announce && m_firstFrame) {
        m_firstFrame();
    }
}

void VideoRenderer::convert(const GstVideoFrame* frame, int32_t width, int32_t height, uint8_t* out)
{
    const int32_t sourceWidth = GST_VIDEO_FRAME_WIDTH(frame);
    const int32_t sourceHeight = GST_VIDEO_FRAME_HEIGHT(frame);
    // Covered: the source scaled by the larger factor, what overflows cut evenly from both sides,
    // from an even line and column so that the half-sized colour planes start where the cut does.
    const double factor = std::max(double(width) / sourceWidth, double(height) / sourceHeight);
    const int32_t cutWidth = std::clamp(int32_t(std::lround(width / factor)), 1, sourceWidth);
    const int32_t cutHeight = std::clamp(int32_t(std::lround(height / factor)), 1, sourceHeight);
    const int32_t left = ((sourceWidth - cutWidth) / 2) & ~1;
    const int32_t top = ((sourceHeight - cutHeight) / 2) & ~1;
    const auto plane = [frame](int index, int32_t x, int32_t y) {
        return static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame, index)) +
               ptrdiff_t(y) * GST_VIDEO_FRAME_PLANE_STRIDE(frame, index) + x;
    };
    const uint8_t* y = plane(0, left, top);
    const uint8_t* u = plane(1, left / 2, top / 2);
    const uint8_t* v = plane(2, left / 2, top / 2);
    const int strideY = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
    const int strideU = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 1);
    const int strideV = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 2);
    const libyuv::YuvConstants* colours = yuvConstants(&frame->info);
    const int32_t stride = width * 4;
    if (cutWidth == width && cutHeight == height) {
        libyuv::I420ToARGBMatrix(y, strideY, u, strideU, v, strideV, out, stride, colours, width, height);
    } else if (int64_t(width) * height < int64_t(cutWidth) * cutHeight) {
        // Shown smaller: fewer pixels to convert once scaled.
        const int32_t chromaWidth = (width + 1) / 2;
        const size_t lumaSize = size_t(width) * size_t(height);
        const size_t chromaSize = size_t(chromaWidth) * size_t((height + 1) / 2);
        m_between.resize(lumaSize + 2 * chromaSize);
        uint8_t* scaledY = m_between.data();
        uint8_t* scaledU = scaledY + lumaSize;
        uint8_t* scaledV = scaledU + chromaSize;
        libyuv::I420Scale(y, strideY, u, strideU, v, strideV, cutWidth, cutHeight, scaledY, width, scaledU,
                          chromaWidth, scaledV, chromaWidth, width, height, libyuv::kFilterBox);
        libyuv::I420ToARGBMatrix(scaledY, width, scaledU, chromaWidth, scaledV, chromaWidth, out, stride,
                                 colours, width, height);
    } else {
        // Shown larger: converted at the cut's size, then enlarged.
        m_between.resize(size_t(cutWidth) * 4 * size_t(cutHeight));
        libyuv::I420ToARGBMatrix(y, strideY, u, strideU, v, strideV, m_between.data(), cutWidth * 4, colours,
                                 cutWidth, cutHeight);
        libyuv::ARGBScale(m_between.data(), cutWidth * 4, cutWidth, cutHeight, out, stride, width, height,
                          libyuv::kFilterBilinear);
    }
}

} // namespace cvd::rtclib::detail
