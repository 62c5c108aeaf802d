#include "calls/rtclib/soundplayer.h"

#include "calls/rtclib/gsthelpers.h"
#include "calls/rtclib/liblog.h"
#include "calls/rtclib/taskthread.h"

#include <gst/app/gstappsrc.h>

namespace cvd::rtclib::detail {

namespace {

constexpr int SampleRate = 44100;
// How often a playing sound looks whether it was replaced or the player ends.
constexpr GstClockTime PollInterval = 100 * GST_MSECOND;

} // namespace

SoundPlayer::SoundPlayer()
    : m_thread(std::make_unique<TaskThread>())
{}

SoundPlayer::~SoundPlayer()
{
    m_stopping.store(true);
    m_thread.reset();
}

void SoundPlayer::play(GstElement* sink, std::vector<uint8_t> pcm)
{
    const unsigned generation = ++m_generation;
    gst_object_ref_sink(sink);
    m_thread->post([this, sink, pcm = std::move(pcm), generation] {
        run(sink, pcm, generation);
        gst_object_unref(sink);
    });
}

void SoundPlayer::run(GstElement* sink, const std::vector<uint8_t>& pcm, unsigned generation)
{
    if (m_generation.load() != generation || m_stopping.load()) {
        return;
    }
    GstElement* pipeline = gst_pipeline_new("cvd-sound");
    GstElement* source = make(pipeline, "appsrc");
    GstElement* convert = make(pipeline, "audioconvert");
    GstElement* resample = make(pipeline, "audioresample");
    gst_bin_add(GST_BIN(pipeline), GST_ELEMENT(gst_object_ref(sink)));
    if (!source || !convert || !resample) {
        gst_object_unref(pipeline);
        return;
    }
    GstCaps* caps =
        gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, SampleRate,
                            "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr);
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
    gst_caps_unref(caps);
    gst_element_link_many(source, convert, resample, sink, nullptr);

    const size_t usable = pcm.size() & ~size_t(1);
    GstBuffer* buffer = gst_buffer_new_memdup(pcm.data(), usable);
    GST_BUFFER_PTS(buffer) = 0;
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(usable / 2, GST_SECOND, SampleRate);
    gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    gst_app_src_end_of_stream(GST_APP_SRC(source));

    bool ended = false;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        logError("rtclib: the sound did not start");
    } else {
        GstBus* bus = gst_element_get_bus(pipeline);
        while (!ended && m_generation.load() == generation && !m_stopping.load()) {
            GstMessage* message = gst_bus_timed_pop_filtered(
                bus, PollInterval, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            if (!message) {
                continue;
            }
            ended = true;
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                logInfo("rtclib: sound played");
            } else {
                logError("rtclib: the sound failed");
            }
            gst_message_unref(message);
        }
        gst_object_unref(bus);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

} // namespace cvd::rtclib::detail
