/*
 * Small helpers for building and linking GStreamer pipelines, naming audio formats and reading
 * times and levels from buffers. They keep no state; failures to create an element or link pads
 * are logged here, and callers see only the result.
 */
#include "calls/rtclib/gsthelpers.h"

#include "calls/rtclib/liblog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace cvd::rtclib::detail {

GstElement* make(GstElement* bin, const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element) {
        // The bin takes over the floating reference, so the returned pointer is borrowed and lives
        // as long as the bin keeps the element.
        gst_bin_add(GST_BIN(bin), element);
    } else {
        logError(std::string("rtclib: no element ") + factory);
    }
    return element;
}

void setCaps(GstElement* filter, GstCaps* caps)
{
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

GstCaps* audioCaps()
{
    return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, 48000,
                               "channels", G_TYPE_INT, 1, nullptr);
}

GstCaps* voiceCaps()
{
    return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, 16000,
                               "channels", G_TYPE_INT, 1, nullptr);
}

int64_t timestampUs(GstBuffer* buffer)
{
    return GST_BUFFER_PTS_IS_VALID(buffer) ? int64_t(GST_BUFFER_PTS(buffer) / GST_USECOND) : 0;
}

int64_t clockTimeUs(GstElement* element, GstBuffer* buffer)
{
    if (!GST_BUFFER_PTS_IS_VALID(buffer)) {
        return 0;
    }
    return int64_t((gst_element_get_base_time(element) + GST_BUFFER_PTS(buffer)) / GST_USECOND);
}

float peakLevel(GstBuffer* buffer)
{
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return -1.f;
    }
    const auto* samples = reinterpret_cast<const int16_t*>(map.data);
    int peak = 0;
    for (size_t i = 0; i < map.size / 2; ++i) {
        // Widening to int first lets -32768 become 32768, which gives exactly 1; a peak sample of
        // -16384 gives 0.5, and an empty buffer gives 0.
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    gst_buffer_unmap(buffer, &map);
    return float(peak) / 32768.f;
}

bool linkPads(GstPad* source, GstPad* sink)
{
    const GstPadLinkReturn result = gst_pad_link(source, sink);
    if (result == GST_PAD_LINK_OK) {
        return true;
    }
    gchar* from = gst_object_get_path_string(GST_OBJECT(source));
    gchar* to = gst_object_get_path_string(GST_OBJECT(sink));
    logWarning(std::string("rtclib: cannot link ") + from + " to " + to + ": " +
               gst_pad_link_get_name(result));
    g_free(from);
    g_free(to);
    return false;
}

void addReceiveBin(GstElement* pipeline, GstPad* pad, GstElement* bin, GstElement* first)
{
    GstPad* target = gst_element_get_static_pad(first, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
    // The ghost pad keeps its own reference to the target.
    gst_object_unref(target);
    gst_bin_add(GST_BIN(pipeline), bin);
    // The bin needs its parent before it can follow the parent's state, and it is brought to that
    // state before linking so that data from pad doesn't meet a bin that isn't running yet. A
    // failed link is only logged, and the bin stays in the pipeline.
    gst_element_sync_state_with_parent(bin);
    if (pad) {
        GstPad* sink = gst_element_get_static_pad(bin, "sink");
        linkPads(pad, sink);
        gst_object_unref(sink);
    }
}

} // namespace cvd::rtclib::detail
