/*
 * Copies a call's audio, encoded video or raw video frames out of the running streams and hands
 * them as events to the gate. tapAudio and tapEncodedVideo put probes on pads, while raw frames
 * come in through videoFrame; setMode decides which of them are delivered. Under one setting a
 * stream's video goes out either encoded or raw, not both, and the probes let the buffers flow on
 * unchanged.
 */
#include "calls/rtclib/recordtaps.h"

#include "calls/rtclib/gsthelpers.h"
#include "calls/rtclib/liblog.h"
#include "calls/rtclib/vp8frames.h"

#include <gst/audio/audio.h>

namespace cvd::rtclib::detail {

namespace {

constexpr const char* StreamKey = "cvd-stream";

} // namespace

RecordTaps::RecordTaps(EventGatePtr gate)
    : m_gate(std::move(gate))
{}

void RecordTaps::setMode(int32_t mode, bool encoded)
{
    // Written before m_mode, so a streaming thread that sees a newly started recording also sees
    // which form of video it wants.
    m_encoded = encoded;
    m_mode = mode;
}

bool RecordTaps::recording(int32_t stream) const
{
    const int32_t mode = m_mode.load();
    // Stream 0 is the local video and any other number the remote one. Audio is not asked about
    // here: onAudio delivers in every mode but Off.
    return mode != record::Off && (mode & (stream == 0 ? record::LocalVideo : record::RemoteVideo));
}

void RecordTaps::tapAudio(GstPad* pad, int32_t source)
{
    // The probe's user data is already this, so the number travels on the pad, which can carry
    // only one such number.
    g_object_set_data(G_OBJECT(pad), StreamKey, GINT_TO_POINTER(source));
    // The probe holds a bare pointer, so this object must outlive the flow of buffers through the
    // pad.
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &RecordTaps::onAudio, this, nullptr);
}

void RecordTaps::tapEncodedVideo(GstPad* pad, int32_t stream)
{
    g_object_set_data(G_OBJECT(pad), StreamKey, GINT_TO_POINTER(stream));
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &RecordTaps::onEncodedVideo, this, nullptr);
}

GstPadProbeReturn RecordTaps::onAudio(GstPad* pad, GstPadProbeInfo* info, gpointer self)
{
    auto* taps = static_cast<RecordTaps*>(self);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (taps->m_mode.load() == record::Off || !buffer) {
        return GST_PAD_PROBE_OK;
    }
    // Read for each buffer, as the format may change in mid-stream; a buffer without a known
    // format is not recorded.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    GstAudioInfo audio;
    const bool known = caps && gst_audio_info_from_caps(&audio, caps);
    if (caps) {
        gst_caps_unref(caps);
    }
    GstMapInfo map;
    if (!known || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return GST_PAD_PROBE_OK;
    }
    auto data = std::make_shared<AudioData>();
    data->source = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(pad), StreamKey));
    data->sampleRate = GST_AUDIO_INFO_RATE(&audio);
    data->channels = GST_AUDIO_INFO_CHANNELS(&audio);
    data->timestampUs = timestampUs(buffer);
    const auto* samples = reinterpret_cast<const int16_t*>(map.data);
    // Interleaved 16-bit samples: 3840 bytes become 1920 values, which is 960 for each of two
    // channels.
    data->samples.assign(samples, samples + map.size / 2);
    gst_buffer_unmap(buffer, &map);
    AudioDataPtr shared = data;
    taps->m_gate->deliver([&](IRtcConnectionEvents& events) { events.onAudioData(shared); });
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn RecordTaps::onEncodedVideo(GstPad* pad, GstPadProbeInfo* info, gpointer self)
{
    auto* taps = static_cast<RecordTaps*>(self);
    const int32_t stream = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(pad), StreamKey));
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    // Mapping comes last, so an early return leaves nothing to unmap.
    if (!buffer || !taps->recording(stream) || !taps->m_encoded.load() ||
        !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return GST_PAD_PROBE_OK;
    }
    auto record = std::make_shared<VideoRecord>();
    record->stream = stream;
    record->timestampUs = timestampUs(buffer);
    record->data.assign(map.data, map.data + map.size);
    const Vp8Header header = readVp8Header(map.data, map.size);
    record->keyFrame = header.keyFrame;
    record->width = header.width;
    record->height = header.height;
    gst_buffer_unmap(buffer, &map);
    VideoRecordPtr shared = record;
    taps->m_gate->deliver([&](IRtcConnectionEvents& events) { events.onRecordEvent(shared); });
    return GST_PAD_PROBE_OK;
}

bool RecordTaps::wantsVideoFrames(int32_t stream) const
{
    return recording(stream) && !m_encoded.load();
}

void RecordTaps::videoFrame(int32_t stream, const uint8_t* data, int32_t width, int32_t height,
                            int32_t stride, int64_t timestampUs)
{
    // Asked again here, as the mode may have changed since the caller looked.
    if (!wantsVideoFrames(stream)) {
        return;
    }
    if (!isFrameSizeInRange(width, height)) {
        // exchange gives the previous value, so a run of refused frames logs one warning, not one
        // each.
        if (!m_sizeRefused.exchange(true)) {
            logWarning("rtclib: the recording of stream " + std::to_string(stream) + " drops frames of " +
                       std::to_string(width) + " x " + std::to_string(height) +
                       " and of any other size out of range");
        }
        return;
    }
    auto frame = std::make_shared<VideoFrame>();
    frame->stream = stream;
    frame->width = width;
    frame->height = height;
    frame->stride = stride;
    frame->timestampUs = timestampUs;
    // Padding at the row ends is copied too, so data must hold stride times height bytes: 2560 by
    // 480 makes 1228800.
    frame->data.assign(data, data + size_t(stride) * size_t(height));
    VideoFramePtr shared = frame;
    m_gate->deliver([&](IRtcConnectionEvents& events) { events.onVideoFrame(shared); });
}

} // namespace cvd::rtclib::detail
