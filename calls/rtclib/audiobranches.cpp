/*
 * Builds and links the GStreamer elements for one connection's audio in both directions. After
 * setPipeline, buildPlayback prepares a chain that waits for the peer, and buildCapture follows,
 * since its processing looks up the echo probe by the name set there. receive later joins the
 * peer's stream to the waiting chain and adds the speaker. Pad probes around the volume element
 * measure the microphone before the mute and the sent sound after it. stopped forgets the
 * elements, so the same object can serve a new pipeline.
 */
#include "calls/rtclib/audiobranches.h"

#include "calls/rtclib/devicemanager.h"
#include "calls/rtclib/gsthelpers.h"
#include "calls/rtclib/liblog.h"
#include "calls/rtclib/opusdecoder.h"
#include "calls/rtclib/opusencoder.h"
#include "calls/rtclib/recordtaps.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace cvd::rtclib::detail {

AudioBranches::AudioBranches(const ConnectionOptions& options, DeviceManager& devices, RecordTaps& records)
    : m_options(options)
    , m_devices(devices)
    , m_records(records)
{}

void AudioBranches::mute(bool muted)
{
    // The element is null before buildCapture, without a microphone and after stopped; the call
    // then has no effect.
    if (m_volume) {
        g_object_set(m_volume, "mute", gboolean(muted), nullptr);
    }
}

void AudioBranches::stopped()
{
    // The pipeline's elements are gone; a new pipeline builds its own.
    m_volume = nullptr;
    m_playbackStart = nullptr;
    m_playbackEnd = nullptr;
    // The flag is set only once a microphone was added, so captureStopped is reported once for
    // each captureStarted, however often this runs.
    if (m_capturing) {
        m_capturing = false;
        m_devices.captureStopped();
    }
}

GstElement* AudioBranches::buildCapture()
{
    GstElement* microphone = m_devices.createMicrophoneSource();
    // Returns before anything is added, so a pipeline without a microphone gets no half-built
    // capture chain.
    if (!microphone) {
        return nullptr;
    }
    gst_bin_add(GST_BIN(m_pipeline), microphone);
    GstElement* convert = make(m_pipeline, "audioconvert");
    GstElement* resample = make(m_pipeline, "audioresample");
    GstElement* filter = make(m_pipeline, "capsfilter");
    setCaps(filter, voiceCaps());
    GstElement* processing = buildProcessing();
    m_volume = make(m_pipeline, "volume");
    GstElement* encoder = makeOpusEncoder(m_pipeline);
    GstElement* payloader = make(m_pipeline, "rtpopuspay");
    g_object_set(payloader, "pt", OpusPayload, nullptr);
    gst_element_link_many(microphone, convert, resample, filter, nullptr);
    // The processing element is optional, so the second half starts at it or, without it, at the
    // filter. With it the order is microphone, convert, resample, filter, webrtcdsp, volume,
    // encoder, payloader.
    gst_element_link_many(processing ? processing : filter, m_volume, encoder, payloader, nullptr);
    if (processing) {
        gst_element_link(filter, processing);
    }
    // Buffers on the sink pad have not passed the mute yet, so the input level still moves while
    // the user is muted. The probe receives this object as a plain pointer, which therefore has to
    // outlive the streaming.
    GstPad* volumeSink = gst_element_get_static_pad(m_volume, "sink");
    gst_pad_add_probe(volumeSink, GST_PAD_PROBE_TYPE_BUFFER, &AudioBranches::onMicrophoneLevel, this,
                      nullptr);
    gst_object_unref(volumeSink);
    GstPad* volumeSrc = gst_element_get_static_pad(m_volume, "src");
    gst_pad_add_probe(volumeSrc, GST_PAD_PROBE_TYPE_BUFFER, &AudioBranches::onSentLevel, nullptr, nullptr);
    // Taps the sound after the mute, so a recording holds silence where the peer was sent silence.
    // Index 0 is the user's own side; buildPlayback uses 1 for the peer's.
    m_records.tapAudio(volumeSrc, 0);
    gst_object_unref(volumeSrc);
    m_capturing = true;
    m_devices.captureStarted();
    return payloader;
}

// The peer's audio goes to the speaker whole, and at the microphone's rate, which the echo
// canceller takes its probe in, through the echo probe, so the canceller hears it; the chain
// waits unlinked for the peer's stream.
void AudioBranches::buildPlayback()
{
    m_playbackStart = make(m_pipeline, "audioconvert");
    GstElement* resample = make(m_pipeline, "audioresample");
    GstElement* filter = make(m_pipeline, "capsfilter");
    setCaps(filter, audioCaps());
    gst_element_link_many(m_playbackStart, resample, filter, nullptr);
    // The speaker is attached here by receive. It is the filter, or the tee below when there is an
    // echo probe.
    m_playbackEnd = filter;
    GstPad* tap = gst_element_get_static_pad(filter, "src");
    m_records.tapAudio(tap, 1);
    gst_object_unref(tap);
    // webrtcdsp finds its probe by name across the process, so the counter is shared by all
    // connections and no two get the same name.
    static std::atomic<int> probes{0};
    m_echoProbeName = "cvd-echo-probe-" + std::to_string(++probes);
    if (GstElement* probe = gst_element_factory_make("webrtcechoprobe", m_echoProbeName.c_str())) {
        GstElement* tee = make(m_pipeline, "tee");
        GstElement* voiceResample = make(m_pipeline, "audioresample");
        GstElement* voice = make(m_pipeline, "capsfilter");
        setCaps(voice, voiceCaps());
        gst_bin_add(GST_BIN(m_pipeline), probe);
        GstElement* heard = make(m_pipeline, "fakesink");
        // Without sync the sink does not pace the branch by the clock. Without async it does not
        // hold up the pipeline's state change while no audio has come from the peer.
        g_object_set(heard, "sync", FALSE, "async", FALSE, nullptr);
        // Only this branch is converted to the voice format; the speaker's branch leaves the tee
        // in the format of audioCaps.
        gst_element_link_many(filter, tee, voiceResample, voice, probe, heard, nullptr);
        m_playbackEnd = tee;
    } else {
        // An empty name makes buildProcessing leave echo cancellation off, even when the option
        // asks for it.
        m_echoProbeName.clear();
    }
}

// The switches of the options, when any is on and the element is there; null otherwise.
GstElement* AudioBranches::buildProcessing()
{
    const bool echo = m_options.echoCancellation && !m_echoProbeName.empty();
    if (!echo && !m_options.autoGainControl && !m_options.noiseSuppression && !m_options.highpassFilter) {
        logInfo("rtclib: no audio processing");
        return nullptr;
    }
    GstElement* dsp = gst_element_factory_make("webrtcdsp", nullptr);
    // Null makes buildCapture link the filter straight to the volume, so capture goes on
    // unprocessed.
    if (!dsp) {
        logWarning("rtclib: no audio processing element");
        return nullptr;
    }
    gst_bin_add(GST_BIN(m_pipeline), dsp);
    g_object_set(dsp, "echo-cancel", gboolean(echo), "gain-control", gboolean(m_options.autoGainControl),
                 "noise-suppression", gboolean(m_options.noiseSuppression), "high-pass-filter",
                 gboolean(m_options.highpassFilter), nullptr);
    if (echo) {
        g_object_set(dsp, "probe", m_echoProbeName.c_str(), nullptr);
    }
    logInfo(std::string("rtclib: audio processing: echo cancellation ") + (echo ? "on" : "off") +
            ", gain control " + (m_options.autoGainControl ? "on" : "off") + ", noise suppression " +
            (m_options.noiseSuppression ? "on" : "off") + ", high-pass filter " +
            (m_options.highpassFilter ? "on" : "off"));
    return dsp;
}

GstPadProbeReturn AudioBranches::onMicrophoneLevel(GstPad*, GstPadProbeInfo* info, gpointer self)
{
    if (const float level = peakLevel(GST_PAD_PROBE_INFO_BUFFER(info)); level >= 0.f) {
        static_cast<AudioBranches*>(self)->m_devices.setInputLevel(level);
    }
    return GST_PAD_PROBE_OK;
}

// The level after the mute on each buffer, which the payloader writes into the audio level
// extension: -dBov of the buffer's RMS, 0 the loudest and 127 silence.
GstPadProbeReturn AudioBranches::onSentLevel(GstPad*, GstPadProbeInfo* info, gpointer)
{
    // Metadata can be added only to a writable buffer. Making it writable may give a copy and use
    // up the old reference, so the probe info has to point to the result.
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return GST_PAD_PROBE_OK;
    }
    const auto* samples = reinterpret_cast<const int16_t*>(map.data);
    const size_t count = map.size / 2;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    gst_buffer_unmap(buffer, &map);
    // An RMS of 32768 gives 0, a tenth of that gives -20 * log10(0.1) = 20, and an empty or
    // all-zero buffer gives 127. The zero case is split off because its logarithm is not finite.
    const double rms = count > 0 ? std::sqrt(sum / double(count)) / 32768.0 : 0.0;
    const double level = rms > 0 ? std::clamp(-20.0 * std::log10(rms), 0.0, 127.0) : 127.0;
    gst_buffer_add_audio_level_meta(buffer, guint8(std::lround(level)), level < 127.0);
    return GST_PAD_PROBE_OK;
}

void AudioBranches::receive(GstPad* pad)
{
    GstPad* playback = m_playbackStart ? gst_element_get_static_pad(m_playbackStart, "sink") : nullptr;
    // A linked sink pad means that a first stream is already playing. Without a playback chain the
    // stream is dropped as well.
    const bool free = playback && !gst_pad_is_linked(playback);
    if (!free) {
        if (playback) {
            gst_object_unref(playback);
        }
        GstElement* bin = gst_bin_new(nullptr);
        // Even a dropped stream needs a sink, since pushing into an unlinked pad returns an error
        // to the elements upstream.
        addReceiveBin(m_pipeline, pad, bin, make(bin, "fakesink"));
        logWarning("rtclib: a second audio stream is dropped");
        return;
    }
    // The speaker first, so the decoded audio finds it playing.
    GstElement* queue = make(m_pipeline, "queue");
    GstElement* speaker = m_devices.createSpeakerSink();
    gst_bin_add(GST_BIN(m_pipeline), speaker);
    // The queue puts the speaker on a thread of its own, apart from the decoder and the echo
    // probe's branch.
    gst_element_link_many(m_playbackEnd, queue, speaker, nullptr);
    // Elements added to a running pipeline do not take its state by themselves. The sink goes
    // before the queue, so the queue has a ready element to push to.
    gst_element_sync_state_with_parent(speaker);
    gst_element_sync_state_with_parent(queue);

    GstElement* bin = gst_bin_new(nullptr);
    GstElement* depay = make(bin, "rtpopusdepay");
    GstElement* decoder = makeOpusDecoder(bin);
    gst_element_link(depay, decoder);
    GstPad* decoded = gst_element_get_static_pad(decoder, "src");
    // The decoder sits inside the bin, and the ghost pad is what lets its output be linked to an
    // element outside.
    gst_element_add_pad(bin, gst_ghost_pad_new("src", decoded));
    gst_object_unref(decoded);
    GstPad* source = gst_element_get_static_pad(bin, "src");
    // The stream's pad is left out here and linked last, once the decoder's output leads to the
    // speaker; otherwise the first buffers could meet an unlinked pad.
    addReceiveBin(m_pipeline, nullptr, bin, depay);
    linkPads(source, playback);
    gst_object_unref(source);
    gst_object_unref(playback);
    GstPad* sink = gst_element_get_static_pad(bin, "sink");
    linkPads(pad, sink);
    gst_object_unref(sink);
}

} // namespace cvd::rtclib::detail
