/*
 * Defines a GStreamer audio decoder element around libopus and makes instances of it. setFormat
 * picks the output rate and channels and creates the libopus state, handleFrame turns one packet
 * into one buffer of samples, and stop and finalize free the state. A frame that arrives without a
 * successful setFormat is turned away as not negotiated. GStreamer's base class makes these calls;
 * makeOpusDecoder registers the type once per process and adds an element to the caller's bin.
 */
#include "calls/rtclib/opusdecoder.h"

#include "calls/rtclib/gsthelpers.h"

#include <gst/audio/gstaudiodecoder.h>
#include <opus/opus.h>

#include <mutex>

namespace cvd::rtclib::detail {

namespace {

// The longest packet Opus makes: 120 ms.
constexpr int MaxPacketMs = 120;

// parent must stay the first field, as the casts between the base type and this one rely on it.
// state is owned here and null until setFormat succeeds; rate and channels describe the output,
// not the stream.
struct CvdOpusDecoder
{
    GstAudioDecoder parent;
    OpusDecoder* state;
    int rate;
    int channels;
};

struct CvdOpusDecoderClass
{
    GstAudioDecoderClass parent;
};

GType cvd_opus_decoder_get_type();
G_DEFINE_TYPE(CvdOpusDecoder, cvd_opus_decoder, GST_TYPE_AUDIO_DECODER)

CvdOpusDecoder* self(GstAudioDecoder* decoder)
{
    return reinterpret_cast<CvdOpusDecoder*>(decoder);
}

// Clearing the pointer lets stop, setFormat and finalize each call this without a double destroy.
void release(CvdOpusDecoder* decoder)
{
    if (decoder->state) {
        opus_decoder_destroy(decoder->state);
        decoder->state = nullptr;
    }
}

gboolean stop(GstAudioDecoder* decoder)
{
    release(self(decoder));
    return TRUE;
}

// The rate and channels downstream takes: 48000 Hz and the stream's channels where it leaves them.
void chooseOutput(GstAudioDecoder* decoder, int streamChannels, int* rate, int* channels)
{
    *rate = 48000;
    *channels = streamChannels;
    // Null while the source pad has no peer, and then the defaults stand. With { 16000, 8000 }
    // allowed, the rate nearest 48000 is taken, so 16000.
    GstCaps* allowed = gst_pad_get_allowed_caps(GST_AUDIO_DECODER_SRC_PAD(decoder));
    if (allowed && !gst_caps_is_empty(allowed)) {
        // Both calls take over the reference they are given and return one, so a single unref at
        // the end is enough.
        allowed = gst_caps_make_writable(allowed);
        allowed = gst_caps_truncate(allowed);
        GstStructure* structure = gst_caps_get_structure(allowed, 0);
        gst_structure_fixate_field_nearest_int(structure, "rate", *rate);
        gst_structure_fixate_field_nearest_int(structure, "channels", *channels);
        gst_structure_get_int(structure, "rate", rate);
        gst_structure_get_int(structure, "channels", channels);
    }
    if (allowed) {
        gst_caps_unref(allowed);
    }
}

gboolean setFormat(GstAudioDecoder* decoder, GstCaps* caps)
{
    CvdOpusDecoder* opus = self(decoder);
    // The template takes one stream only (mapping family 0), of one or two channels.
    int streamChannels = 1;
    gst_structure_get_int(gst_caps_get_structure(caps, 0), "channels", &streamChannels);
    int rate = 0;
    int channels = 0;
    chooseOutput(decoder, streamChannels, &rate, &channels);
    // Rate and channels are fixed when a decoder is created, so a format change needs a fresh one.
    release(opus);
    int error = OPUS_OK;
    opus->state = opus_decoder_create(rate, channels, &error);
    if (!opus->state || error != OPUS_OK) {
        GST_ELEMENT_ERROR(decoder, LIBRARY, SETTINGS, (nullptr),
                          ("Opus decoder for %d Hz, %d channels: %s", rate, channels, opus_strerror(error)));
        opus->state = nullptr;
        return FALSE;
    }
    opus_decoder_ctl(opus->state, OPUS_SET_PHASE_INVERSION_DISABLED(1));
    opus->rate = rate;
    opus->channels = channels;
    GstAudioInfo info;
    gst_audio_info_init(&info);
    gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_S16LE, rate, channels, nullptr);
    return gst_audio_decoder_set_output_format(decoder, &info);
}

GstFlowReturn handleFrame(GstAudioDecoder* decoder, GstBuffer* buffer)
{
    CvdOpusDecoder* opus = self(decoder);
    // A null buffer asks for what is held back at the end, and nothing is held back here.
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
    // Counted per channel: 48000 Hz gives 5760 samples, which for stereo makes 23040 bytes.
    const int most = opus->rate * MaxPacketMs / 1000;
    const gsize bytes = gsize(most) * gsize(opus->channels) * sizeof(opus_int16);
    GstBuffer* pcm = gst_audio_decoder_allocate_output_buffer(decoder, bytes);
    GstMapInfo out;
    if (!pcm || !gst_buffer_map(pcm, &out, GST_MAP_WRITE)) {
        gst_buffer_unmap(buffer, &in);
        if (pcm) {
            gst_buffer_unref(pcm);
        }
        return GST_FLOW_ERROR;
    }
    const int samples = opus_decode(opus->state, in.data, opus_int32(in.size),
                                    reinterpret_cast<opus_int16*>(out.data), most, 0);
    gst_buffer_unmap(pcm, &out);
    gst_buffer_unmap(buffer, &in);
    if (samples < 0) {
        gst_buffer_unref(pcm);
        // The macro adds to the element's error count and sets result to an error once too many
        // have come. Until then the packet is finished without output, so the base class's count
        // of frames stays right.
        GstFlowReturn result = GST_FLOW_OK;
        GST_AUDIO_DECODER_ERROR(decoder, 1, STREAM, DECODE, (nullptr), ("Opus: %s", opus_strerror(samples)),
                                result);
        return result == GST_FLOW_OK ? gst_audio_decoder_finish_frame(decoder, nullptr, 1) : result;
    }
    // Cut to what was decoded: a 20 ms stereo packet at 48000 Hz gives 960 samples a channel, so
    // 3840 bytes.
    gst_buffer_set_size(pcm, gsize(samples) * gsize(opus->channels) * sizeof(opus_int16));
    return gst_audio_decoder_finish_frame(decoder, pcm, 1);
}

// Any stream decodes to any rate and channel count: what downstream asks does not bind upstream.
GstCaps* sinkCaps(GstAudioDecoder* decoder, GstCaps* filter)
{
    GstCaps* caps = gst_pad_get_pad_template_caps(GST_AUDIO_DECODER_SINK_PAD(decoder));
    if (filter) {
        // The result is a new reference with the filter's order of preference kept; the template's
        // is dropped and filter stays the caller's.
        GstCaps* both = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
        gst_caps_unref(caps);
        caps = both;
    }
    return caps;
}

void finalize(GObject* object)
{
    release(reinterpret_cast<CvdOpusDecoder*>(object));
    G_OBJECT_CLASS(cvd_opus_decoder_parent_class)->finalize(object);
}

void cvd_opus_decoder_class_init(CvdOpusDecoderClass* type)
{
    static GstStaticPadTemplate sink =
        GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                                GST_STATIC_CAPS("audio/x-opus, channel-mapping-family = (int) 0"));
    static GstStaticPadTemplate source = GST_STATIC_PAD_TEMPLATE(
        "src", GST_PAD_SRC, GST_PAD_ALWAYS,
        GST_STATIC_CAPS("audio/x-raw, format = (string) S16LE, layout = (string) interleaved, "
                        "rate = (int) { 48000, 24000, 16000, 12000, 8000 }, channels = (int) [ 1, 2 ]"));
    GstElementClass* element = GST_ELEMENT_CLASS(type);
    gst_element_class_add_static_pad_template(element, &sink);
    gst_element_class_add_static_pad_template(element, &source);
    gst_element_class_set_static_metadata(element, "Opus voice decoder", "Codec/Decoder/Audio",
                                          "Decodes one Opus stream of a call", "Corvani");
    G_OBJECT_CLASS(type)->finalize = finalize;
    GstAudioDecoderClass* base = GST_AUDIO_DECODER_CLASS(type);
    base->stop = stop;
    base->set_format = setFormat;
    base->handle_frame = handleFrame;
    base->getcaps = sinkCaps;
}

void cvd_opus_decoder_init(CvdOpusDecoder* decoder)
{
    decoder->state = nullptr;
    decoder->rate = 48000;
    decoder->channels = 1;
    // Each packet is decoded with the stream's caps known.
    gst_audio_decoder_set_needs_format(GST_AUDIO_DECODER(decoder), TRUE);
}

} // namespace

GstElement* makeOpusDecoder(GstElement* bin)
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        // Rank none keeps automatic element choice from picking this decoder, so it has to be
        // asked for by name.
        gst_element_register(nullptr, "cvdopusdec", GST_RANK_NONE, cvd_opus_decoder_get_type());
    });
    return make(bin, "cvdopusdec");
}

} // namespace cvd::rtclib::detail
