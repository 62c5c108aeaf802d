/*
 * Runs a microphone source through conversion to audioCaps into a fakesink, where a pad probe
 * measures each buffer and hands its peak to the level sink. start first stops an earlier run and
 * then builds a new pipeline. stop, which the destructor and the failures in start also use, takes
 * the pipeline down and reports a level of 0.
 */
#include "calls/rtclib/microphonemonitor.h"

#include "calls/rtclib/gsthelpers.h"
#include "calls/rtclib/liblog.h"

namespace cvd::rtclib::detail {

MicrophoneMonitor::MicrophoneMonitor(LevelSink sink)
    : m_sink(std::move(sink))
{}

MicrophoneMonitor::~MicrophoneMonitor()
{
    stop();
}

bool MicrophoneMonitor::start(GstElement* source)
{
    stop();
    m_pipeline = gst_pipeline_new("cvd-microphone-monitor");
    // The pipeline takes over the floating reference, so a failed start frees the source with the
    // rest.
    gst_bin_add(GST_BIN(m_pipeline), source);
    GstElement* convert = make(m_pipeline, "audioconvert");
    GstElement* resample = make(m_pipeline, "audioresample");
    GstElement* filter = make(m_pipeline, "capsfilter");
    setCaps(filter, audioCaps());
    GstElement* sink = make(m_pipeline, "fakesink");
    if (!convert || !resample || !filter || !sink) {
        stop();
        return false;
    }
    // The level is wanted as soon as a buffer arrives, so the sink neither waits for the clock nor
    // holds up the change to playing.
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_element_link_many(source, convert, resample, filter, sink, nullptr);
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &MicrophoneMonitor::onBuffer, this, nullptr);
    gst_object_unref(pad);
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        logError("rtclib: microphone monitoring did not start");
        stop();
        return false;
    }
    logInfo("rtclib: microphone monitoring started");
    return true;
}

void MicrophoneMonitor::stop()
{
    if (m_pipeline) {
        // No buffer reaches the probe once the pipeline is down.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        m_sink(0.f);
    }
}

GstPadProbeReturn MicrophoneMonitor::onBuffer(GstPad*, GstPadProbeInfo* info, gpointer self)
{
    // A negative result is passed over, so the level sink gets no value below 0.
    if (const float level = peakLevel(GST_PAD_PROBE_INFO_BUFFER(info)); level >= 0.f) {
        static_cast<MicrophoneMonitor*>(self)->m_sink(level);
    }
    return GST_PAD_PROBE_OK;
}

} // namespace cvd::rtclib::detail
