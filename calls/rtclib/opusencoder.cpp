/*
 * Defines a GStreamer audio encoder element around libopus and makes instances of it. setFormat
 * creates and tunes the libopus state and tells the base class to cut the input into 20 ms frames;
 * handleFrame then makes one packet of each frame. The two depend on each other, since libopus
 * takes only certain frame lengths and these follow from the rate. stop and finalize free the
 * state, and makeOpusEncoder registers the type once before an element is made from it.
 */
#include "calls/rtclib/opusencoder.h"

#include "calls/rtclib/gsthelpers.h"

#include <gst/audio/gstaudioencoder.h>
#include <opus/opus.h>

#include <mutex>

namespace cvd::rtclib::detail {

namespace {

// In bits a second: a 20 ms packet averages about 160 bytes, far below MaxPacketBytes.
constexpr opus_int32 Bitrate = 64000;
constexpr int Complexity = 10;
// RFC 7587's largest packet a receiver must take.
constexpr int MaxPacketBytes = 4000;

// parent comes first, as the casts from the base type need it. channels is kept to turn a buffer's
// bytes into a sample count in handleFrame.
struct CvdOpusEncoder
{
    GstAudioEncoder parent;
    OpusEncoder* state;
    int channels;
};

struct CvdOpusEncoderClass
{
    GstAudioEncoderClass parent;
};

GType cvd_opus_encoder_get_type();
G_DEFINE_TYPE(CvdOpusEncoder, cvd_opus_encoder, GST_TYPE_AUDIO_ENCODER)

CvdOpusEncoder* self(GstAudioEncoder* encoder)
{
    return reinterpret_cast<CvdOpusEncoder*>(encoder);
}

void release(CvdOpusEncoder* encoder)
{
    if (encoder->state) {
        opus_encoder_destroy(encoder->state);
        encoder->state = nullptr;
    }
}

gboolean stop(GstAudioEncoder* encoder)
{
    release(self(encoder));
    return TRUE;
}

gboolean setFormat(GstAudioEncoder* encoder, GstAudioInfo* info)
{
    CvdOpusEncoder* opus = self(encoder);
    // The old state cannot take on another rate or channel count, so new caps drop it, and a
    // failure below leaves none.
    release(opus);
    const int rate = GST_AUDIO_INFO_RATE(info);
    const int channels = GST_AUDIO_INFO_CHANNELS(info);
    int error = OPUS_OK;
    opus->state = opus_encoder_create(rate, channels, OPUS_APPLICATION_AUDIO, &error);
    if (!opus->state || error != OPUS_OK) {
        GST_ELEMENT_ERROR(encoder, LIBRARY, SETTINGS, (nullptr),
                          ("Opus encoder for %d Hz, %d channels: %s", rate, channels, opus_strerror(error)));
        opus->state = nullptr;
        return FALSE;
    }
    opus->channels = channels;
    opus_encoder_ctl(opus->state, OPUS_SET_BITRATE(Bitrate));
    opus_encoder_ctl(opus->state, OPUS_SET_BANDWIDTH(OPUS_BANDWIDTH_FULLBAND));
    opus_encoder_ctl(opus->state, OPUS_SET_VBR(1));
    opus_encoder_ctl(opus->state, OPUS_SET_VBR_CONSTRAINT(1));
    opus_encoder_ctl(opus->state, OPUS_SET_COMPLEXITY(Complexity));
    // No bits go to redundancy for lost packets, and with DTX off silence is sent as packets too.
    opus_encoder_ctl(opus->state, OPUS_SET_INBAND_FEC(0));
    opus_encoder_ctl(opus->state, OPUS_SET_DTX(0));
    opus_encoder_ctl(opus->state, OPUS_SET_PACKET_LOSS_PERC(0));

    // 20 ms a packet; what is left over at the end is dropped rather than padded.
    const int frame = rate / 50;
    // Minimum and maximum are equal, so a frame has just one length: 960 samples at 48000 Hz, 160
    // at 8000 Hz.
    gst_audio_encoder_set_frame_samples_min(encoder, frame);
    gst_audio_encoder_set_frame_samples_max(encoder, frame);
    // One frame a call, as handleFrame gives its whole buffer to a single opus_encode.
    gst_audio_encoder_set_frame_max(encoder, 1);
    gst_audio_encoder_set_hard_min(encoder, TRUE);
    // In nanoseconds: 960 samples at 48000 Hz are 20000000. A frame must be complete before it is
    // encoded, so this is the delay reported.
    const GstClockTime duration = gst_util_uint64_scale_int(frame, GST_SECOND, rate);
    gst_audio_encoder_set_latency(encoder, duration, duration);

    GstCaps* caps = gst_caps_new_simple("audio/x-opus", "rate", G_TYPE_INT, rate, "channels", G_TYPE_INT,
                                        channels, "channel-mapping-family", G_TYPE_INT, 0, nullptr);
    const gboolean set = gst_audio_encoder_set_output_format(encoder, caps);
    gst_caps_unref(caps);
    return set;
}

GstFlowReturn handleFrame(GstAudioEncoder* encoder, GstBuffer* buffer)
{
    CvdOpusEncoder* opus = self(encoder);
    if (!buffer) {
        return GST_FLOW_OK;
    }
    if (!opus->state) {
        return GST_FLOW_NOT_NEGOTIATED;
    }
    GstMapInfo in;
    if (!gst_buffer_map(buffer, &in, GST_MAP_READ)) {
        return GST_FLOW_ERROR;
    }
    // Samples per channel, as libopus counts them: 3840 bytes of stereo are 960.
    const int samples = int(in.size / (sizeof(opus_int16) * size_t(opus->channels)));
    GstBuffer* packet = gst_audio_encoder_allocate_output_buffer(encoder, MaxPacketBytes);
    GstMapInfo out;
    if (!packet || !gst_buffer_map(packet, &out, GST_MAP_WRITE)) {
        gst_buffer_unmap(buffer, &in);
        if (packet) {
            gst_buffer_unref(packet);
        }
        return GST_FLOW_ERROR;
    }
    const opus_int32 written = opus_encode(opus->state, reinterpret_cast<const opus_int16*>(in.data), samples,
                                           out.data, MaxPacketBytes);
    gst_buffer_unmap(packet, &out);
    gst_buffer_unmap(buffer, &in);
    // Unlike a packet the decoder cannot read, which is skipped, a failed encode stops the stream
    // with an error.
    if (written < 0) {
        gst_buffer_unref(packet);
        GST_ELEMENT_ERROR(encoder, STREAM, ENCODE, (nullptr), ("Opus: %s", opus_strerror(written)));
        return GST_FLOW_ERROR;
    }
    // written is a byte count, while finish_frame takes the input samples the packet covers, from
    // which the base class works out its time.
    gst_buffer_set_size(packet, written);
    return gst_audio_encoder_finish_frame(encoder, packet, samples);
}

void finalize(GObject* object)
{
    release(reinterpret_cast<CvdOpusEncoder*>(object));
    // Comes last, as the parent's finalize tears down the object that holds state.
    G_OBJECT_CLASS(cvd_opus_encoder_parent_class)->finalize(object);
}

void cvd_opus_encoder_class_init(CvdOpusEncoderClass* type)
{
    static GstStaticPadTemplate sink = GST_STATIC_PAD_TEMPLATE(
        "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
        GST_STATIC_CAPS("audio/x-raw, format = (string) S16LE, layout = (string) interleaved, "
                        "rate = (int) { 48000, 24000, 16000, 12000, 8000 }, channels = (int) [ 1, 2 ]"));
    static GstStaticPadTemplate source =
        GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
                                GST_STATIC_CAPS("audio/x-opus, channel-mapping-family = (int) 0"));
    GstElementClass* element = GST_ELEMENT_CLASS(type);
    gst_element_class_add_static_pad_template(element, &sink);
    gst_element_class_add_static_pad_template(element, &source);
    gst_element_class_set_static_metadata(element, "Opus voice encoder", "Codec/Encoder/Audio",
                                          "Encodes a call's voice to Opus, one stream", "Corvani");
    G_OBJECT_CLASS(type)->finalize = finalize;
    GstAudioEncoderClass* base = GST_AUDIO_ENCODER_CLASS(type);
    base->stop = stop;
    base->set_format = setFormat;
    base->handle_frame = handleFrame;
}

void cvd_opus_encoder_init(CvdOpusEncoder* encoder)
{
    encoder->state = nullptr;
    encoder->channels = 1;
}

} // namespace

GstElement* makeOpusEncoder(GstElement* bin)
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        gst_element_register(nullptr, "cvdopusenc", GST_RANK_NONE, cvd_opus_encoder_get_type());
    });
    return make(bin, "cvdopusenc");
}

} // namespace cvd::rtclib::detail
