/*
 * Muxes call audio and video into WebM, with the bytes going out through the host's read, write
 * and seek callbacks. open() must succeed first; then the streams are added, writeHeader() fixes
 * the set, packets are written and finish() ends with the trailer. encodeAudio() gathers mixed PCM
 * into whole Opus frames and offers the packets to a callback, which can hand them to another
 * writer's writeAudioPacket(). Video arrives either already encoded, and is packed as it is, or
 * raw, and passes through a VP8 encoder that is reopened when size or frame rate changes.
 * m_audioPts is the running audio time; with external audio, raw video is placed relative to it.
 */
#include "mmedia/ffmpeg/ffmpegwebmwriter.h"

#include "mmedia/callrecord/logcategories.h"
#include "mmedia/callrecord/videobitrate.h"
#include "mmedia/ffmpeg/modulelog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <QMutexLocker>
#include <QString>

#include <cmath>
#include <cstring>

namespace cvd::calls {

using mmedia::ffmpeg::logAvError;

namespace {

constexpr int IoBufferSize = 8192;
constexpr AVRational Milliseconds{1, 1000};
// Opus timestamps count at 48 kHz whatever the input rate is, so the encoder's clock is fixed here
// and not taken from the sample rate.
constexpr AVRational EncoderAudioBase{1, 48000};

} // namespace

// Only stores the host. The muxer is built in open(), which can report failure.
FFmpegWebmWriter::FFmpegWebmWriter(WebmWriterHost host)
    : m_host(std::move(host))
{}

// Copes with a partly finished open(): each pointer is tested, or handed to an FFmpeg function
// that accepts null.
FFmpegWebmWriter::~FFmpegWebmWriter()
{
    // Frees the streams too, so the stream pointers kept by this class are dead from here on. The
    // custom I/O context is not freed with it and follows below.
    if (m_formatContext != nullptr) {
        avformat_free_context(m_formatContext);
        m_formatContext = nullptr;
    }
    if (m_ioContext != nullptr) {
        // The buffer is freed through the context and not through the pointer from open(), because
        // libavformat may have replaced it meanwhile. avio_context_free() leaves the buffer alone,
        // so it has to go first.
        av_freep(&m_ioContext->buffer);
        avio_context_free(&m_ioContext);
    }
    avcodec_free_context(&m_audioCodecContext);
    if (m_audioSamples != nullptr) {
        // The first entry owns the sample memory and the second call frees the pointer array,
        // hence this order.
        av_freep(&m_audioSamples[0]);
        av_freep(&m_audioSamples);
    }
    for (VideoStream& s : m_videoStreams) {
        avcodec_free_context(&s.codecContext);
    }
}

// Builds the I/O context and then the muxer on top of it. On a later failure the parts already
// made stay in the members, and the destructor releases them.
bool FFmpegWebmWriter::open()
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
    if (buffer == nullptr) {
        logAvError(0, "calls recorder: av_malloc failed");
        return false;
    }
    m_ioContext =
        avio_alloc_context(buffer, IoBufferSize, 1, m_host.opaque, m_host.read, m_host.write, m_host.seek);
    if (m_ioContext == nullptr) {
        // Until the context exists the buffer still belongs to this function; once it does, the
        // context carries it.
        av_freep(&buffer);
        logAvError(0, "calls recorder: avio_alloc_context failed");
        return false;
    }
    const AVOutputFormat* format = av_guess_format("webm", nullptr, nullptr);
    if (format == nullptr) {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0, "unable to find '", "webm",
                            "' format");
        return false;
    }
    const int result = avformat_alloc_output_context2(&m_formatContext, format, nullptr, nullptr);
    if (result < 0 || m_formatContext == nullptr) {
        logAvError(result, "calls recorder: avformat_alloc_output_context2 failed");
        return false;
    }
    m_formatContext->pb = m_ioContext;
    // Tells libavformat that pb belongs to the caller, so it will not try to open or close it.
    m_formatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

// Counts audio and video streams together. Needs a successful open(), since the format context is
// read without a test.
qint32 FFmpegWebmWriter::streamCount() const
{
    return qint32(m_formatContext->nb_streams);
}

// Call it once the streams have been added: the header describes them, and WebM takes no new ones
// afterwards. The muxer may also replace a stream's time base here, which is why timestamps are
// rescaled to stream->time_base when packets are written.
bool FFmpegWebmWriter::writeHeader()
{
    QMutexLocker locker(m_host.muxerMutex);
    const int result = avformat_write_header(m_formatContext, nullptr);
    if (result < 0) {
        logAvError(result, "calls recorder: avformat_write_header failed");
        fail();
        return false;
    }
    // Opens the gate for writeAudioPacket(), raw video and finish(), which do nothing to the file
    // before this.
    m_headerWritten = true;
    return true;
}

// Makes the encoded-frame writer drop this track's frames until a key frame arrives. The raw-frame
// writer does not look at the flag. An unknown track type is ignored.
void FFmpegWebmWriter::requestKeyFrame(qint32 trackType)
{
    const auto it = m_videoStreams.find(trackType);
    if (it != m_videoStreams.end()) {
        it->needKeyFrame = true;
    }
}

// Moves the audio clock forward without encoding anything, which leaves a gap in the timeline.
// With a millisecond stream base, 4800 samples at 48000 Hz add 100.
void FFmpegWebmWriter::skipAudio(qint64 samples, qint32 sampleRate)
{
    if (m_audioStream != nullptr && sampleRate > 0) {
        // A negative time means that no audio has been counted yet, so the clock starts from zero
        // before the gap is added.
        if (m_audioPts < 0) {
            m_audioPts = 0;
        }
        m_audioPts += av_rescale_q(samples, AVRational{1, sampleRate}, m_audioStream->time_base);
    }
}

void FFmpegWebmWriter::finish()
{
    // Without a header there is no file to close, and av_write_trailer() may only follow a
    // successful header.
    if (m_headerWritten) {
        // A null packet empties the interleaving queue, so held-back packets reach the file before
        // the trailer. The flush afterwards pushes out what is still in the I/O buffer.
        av_interleaved_write_frame(m_formatContext, nullptr);
        av_write_trailer(m_formatContext);
        avio_flush(m_ioContext);
    }
}

// Sets up the Opus encoder and its stream, at most once per writer. Must run after open() and
// before writeHeader().
bool FFmpegWebmWriter::addAudioStream(qint32 bytesPerSample, qint32 sampleRate, qint32 channels)
{
    if (m_audioStream != nullptr || m_host.isFailed()) {
        return false;
    }
    m_audioCodec = avcodec_find_encoder(AV_CODEC_ID_OPUS);
    if (m_audioCodec == nullptr) {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0, "unable to find Opus audio codec");
        fail();
        return false;
    }
    AVStream* stream = avformat_new_stream(m_formatContext, nullptr);
    if (stream == nullptr) {
        logAvError(0, "calls recorder: avformat_new_stream failed for audio");
        fail();
        return false;
    }
    // nb_streams already includes the new stream, so the first one gets id 0, the second id 1.
    stream->id = int(m_formatContext->nb_streams) - 1;
    m_audioCodecContext = avcodec_alloc_context3(m_audioCodec);
    if (m_audioCodecContext == nullptr) {
        logAvError(0, "calls recorder: avcodec_alloc_context3 failed for audio");
        fail();
        return false;
    }
    AVCodecContext* context = m_audioCodecContext;
    context->bit_rate = 64000;
    context->sample_rate = sampleRate;
    context->time_base = EncoderAudioBase;
    // Both formats are interleaved, so all channels share one plane. That is why encodeAudio()
    // works with m_audioSamples[0] alone.
    if (bytesPerSample == 1) {
        context->sample_fmt = AV_SAMPLE_FMT_U8;
    } else if (bytesPerSample == 2) {
        context->sample_fmt = AV_SAMPLE_FMT_S16;
    } else {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0,
                            "unsupported audio bits per pample =", bytesPerSample * 8);
        fail();
        return false;
    }
    if (channels == 1) {
        av_channel_layout_from_mask(&context->ch_layout, AV_CH_FRONT_CENTER);
    } else if (channels == 2) {
        av_channel_layout_from_mask(&context->ch_layout, AV_CH_FRONT_LEFT | AV_CH_FRONT_RIGHT);
    } else {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0,
                            "unsupported audio channels count =", channels);
        fail();
        return false;
    }
    // Asks the encoder to put its setup data in extradata, where the container header takes it
    // from. It must be set before avcodec_open2() to have an effect.
    if ((m_formatContext->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int result = avcodec_open2(context, m_audioCodec, nullptr);
    if (result < 0) {
        logAvError(result, "calls recorder: avcodec_open2 failed");
        fail();
        return false;
    }
    // Copied only after opening, because that is when the encoder fills in its extradata.
    result = avcodec_parameters_from_context(stream->codecpar, context);
    if (result < 0) {
        logAvError(result, "calls recorder: avcodec_parameters_from_context failed");
        fail();
        return false;
    }
    // The stream is published last and under the mutex, so writeAudioPacket(), called with the
    // same mutex held, sees either no stream or a fully configured one.
    QMutexLocker locker(m_host.muxerMutex);
    m_audioStream = stream;
    return true;
}

// Adds a video track keyed by trackType. Codec 0 means raw frames that are encoded here; 1 to 3
// mean frames that arrive already encoded, so a decoder context is opened just to supply the codec
// parameters for the stream.
bool FFmpegWebmWriter::addVideoStream(qint32 codec, qint32 width, qint32 height, qint32 trackType)
{
    if (m_host.isFailed()) {
        return false;
    }
    const AVCodec* found = nullptr;
    switch (codec) {
    case 0:
        found = avcodec_find_encoder(AV_CODEC_ID_VP8);
        break;
    case 1:
        found = avcodec_find_decoder(AV_CODEC_ID_VP8);
        break;
    case 2:
        found = avcodec_find_decoder(AV_CODEC_ID_VP9);
        break;
    case 3:
        found = avcodec_find_decoder(AV_CODEC_ID_H264);
        break;
    default:
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0, "invalid video codec");
        break;
    }
    if (found == nullptr) {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0, "unable to find codec (", codec, ")");
        fail();
        return false;
    }
    AVCodecContext* context = avcodec_alloc_context3(found);
    if (context == nullptr) {
        logAvError(0, "calls recorder: avcodec_alloc_context3 failed for video");
        fail();
        return false;
    }
    // As for audio, this has to be set before the codec is opened.
    if ((m_formatContext->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Only the encoder needs these settings. Size, pixel format and time base must be known before
    // avcodec_open2(). The bit rate assumes 30 frames per second until writeVideoFrame() has
    // measured the real rate.
    if (codec == 0) {
        context->time_base = Milliseconds;
        context->width = width;
        context->height = height;
        context->gop_size = 60;
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->bit_rate = videoBitRate(width, height, 30);
        // A call is recorded as it happens: no frames held back for look-ahead.
        av_opt_set(context->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(context->priv_data, "lag-in-frames", 0, 0);
        av_opt_set_int(context->priv_data, "cpu-used", 8, 0);
    }
    int result = avcodec_open2(context, found, nullptr);
    if (result < 0) {
        logAvError(result, "calls recorder: avcodec_open2 failed");
        avcodec_free_context(&context);
        fail();
        return false;
    }
    // The parameters are gathered apart from the stream, so a failure up to here leaves no
    // half-described stream in the muxer.
    AVCodecParameters* parameters = avcodec_parameters_alloc();
    if (parameters == nullptr) {
        logAvError(0, "calls recorder: avcodec_parameters_alloc failed");
        avcodec_free_context(&context);
        fail();
        return false;
    }
    result = avcodec_parameters_from_context(parameters, context);
    if (result < 0) {
        logAvError(result, "calls recorder: avcodec_parameters_from_context failed");
        avcodec_parameters_free(&parameters);
        avcodec_free_context(&context);
        fail();
        return false;
    }
    // A decoder that has seen no data does not know its picture size, so the caller's values are
    // put in.
    parameters->width = width;
    parameters->height = height;
    AVStream* stream = avformat_new_stream(m_formatContext, nullptr);
    if (stream == nullptr) {
        logAvError(0, "calls recorder: avformat_new_stream failed for video");
        avcodec_parameters_free(&parameters);
        avcodec_free_context(&context);
        fail();
        return false;
    }
    stream->id = int(m_formatContext->nb_streams) - 1;
    avcodec_parameters_copy(stream->codecpar, parameters);
    avcodec_parameters_free(&parameters);
    // Only a wish: the muxer may choose another base when the header is written.
    if (codec == 0) {
        stream->time_base = Milliseconds;
    }
    VideoStream entry;
    entry.stream = stream;
    entry.codec = found;
    entry.codecContext = context;
    entry.width = width;
    entry.height = height;
    m_videoStreams.insert(trackType, entry);
    mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Info, 1,
                        "CallsRecorderWorker::addVideoStream() added video stream [ codec =",
                        static_cast<const void*>(found), ", width =", width, ", height =", height, "]");
    return true;
}

// Appends a chunk of PCM and, once a whole encoder frame is full, encodes it and writes the
// packets. A shorter chunk just waits in the buffer. Needs a successful addAudioStream(), whose
// encoder it uses untested.
void FFmpegWebmWriter::encodeAudio(const AudioData& mixed,
                                   const std::function<void(const AVPacket*)>& forward)
{
    AVCodecContext* encoder = m_audioCodecContext;
    // Bytes in one full encoder frame: 960 samples of 16-bit stereo give 960 * 2 * 2 = 3840.
    const int size =
        av_samples_get_buffer_size(nullptr, int(mixed.channels), encoder->frame_size, encoder->sample_fmt, 0);
    if (size <= 0) {
        logAvError(size, "calls recorder: av_samples_get_buffer_size failed");
        fail();
        return;
    }
    // Runs on the first call and again when the channel count changes the frame size. Audio still
    // waiting in the old buffer is dropped with it.
    if (size != m_audioSamplesSize) {
        int result = 0;
        if (m_audioSamples == nullptr) {
            result = av_samples_alloc_array_and_samples(&m_audioSamples, nullptr, int(mixed.channels),
                                                        encoder->frame_size, encoder->sample_fmt, 0);
            if (result < 0) {
                logAvError(result, "calls recorder: av_samples_alloc_array_and_samples failed");
            }
        } else {
            // Only the sample memory is replaced. The pointer array is kept, as av_samples_alloc()
            // fills in an existing one.
            av_freep(&m_audioSamples[0]);
            result = av_samples_alloc(m_audioSamples, nullptr, int(mixed.channels), encoder->frame_size,
                                      encoder->sample_fmt, 0);
            if (result < 0) {
                logAvError(result, "calls recorder: av_samples_alloc failed");
            }
        }
        if (result < 0) {
            fail();
            return;
        }
        m_audioSamplesSize = size;
        m_audioSamplesFill = 0;
    }
    // A chunk that does not fit is dropped whole: the rest of the frame is filled with zeros and
    // sent. With 3840 bytes per frame, chunks of 960 fill it exactly in four calls, while chunks
    // of 1000 overflow on the fourth.
    if (m_audioSamplesFill + mixed.length > m_audioSamplesSize) {
        std::memset(m_audioSamples[0] + m_audioSamplesFill, 0,
                    size_t(m_audioSamplesSize - m_audioSamplesFill));
        m_audioSamplesFill = m_audioSamplesSize;
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0,
                            "calls recorder: audio samples data overflow");
    } else {
        std::memcpy(m_audioSamples[0] + m_audioSamplesFill, mixed.data, size_t(mixed.length));
        m_audioSamplesFill += qint32(mixed.length);
    }
    if (m_audioSamplesFill < m_audioSamplesSize) {
        return;
    }
    // The fill mark can be reset now because the samples stay in place until they are sent below,
    // and the next chunk comes with a later call.
    m_audioSamplesFill = 0;
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        logAvError(0, "calls recorder: av_frame_alloc failed");
        fail();
        return;
    }
    frame->format = encoder->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    frame->sample_rate = mixed.sampleRate;
    frame->nb_samples = encoder->frame_size;
    if (m_audioPts < 0) {
        m_audioPts = 0;
    }
    // The running time is kept in the stream's time base; the encoder counts in its own.
    frame->pts = av_rescale_q(m_audioPts, m_audioStream->time_base, encoder->time_base);
    // The clock moves on by one frame after its old value went into pts. In a millisecond stream
    // base, 960 samples at 48000 Hz add 20, so the next frame's 20 becomes 960 in the encoder's
    // base.
    m_audioPts +=
        av_rescale_q(encoder->frame_size, AVRational{1, mixed.sampleRate}, m_audioStream->time_base);
    // The frame only points at m_audioSamples. As it is not reference counted,
    // avcodec_send_frame() copies the data, and the buffer can be refilled afterwards.
    int result = avcodec_fill_audio_frame(frame, int(mixed.channels), encoder->sample_fmt, m_audioSamples[0],
                                          m_audioSamplesSize, 0);
    if (result >= 0) {
        result = avcodec_send_frame(encoder, frame);
    }
    av_frame_free(&frame);
    if (result != 0) {
        logAvError(result, "calls recorder: avcodec_send_frame failed for audio");
        fail();
        return;
    }
    AVPacket* packet = av_packet_alloc();
    for (;;) {
        result = avcodec_receive_packet(encoder, packet);
        // EAGAIN is the normal end: the encoder wants more input before it gives another packet.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            break;
        }
        if (result < 0) {
            logAvError(result, "calls recorder: avcodec_receive_packet failed for audio");
            fail();
            break;
        }
        // Timestamps of the encoder's own time base; each file rescales them to its stream's.
        packet->time_base = m_audioCodecContext->time_base;
        bool written = false;
        {
            // The lock covers only the write to this file, so the callback below runs without it.
            QMutexLocker locker(m_host.muxerMutex);
            written = writeAudioPacket(packet);
        }
        // Packets that this file did not take, for instance before its header is written, are not
        // forwarded either.
        if (written) {
            forward(packet);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

// Writes one encoded audio packet, from this writer's encoder or from another's. The caller holds
// muxerMutex, as encodeAudio() does, and has set packet->time_base, from which the timestamps are
// converted.
bool FFmpegWebmWriter::writeAudioPacket(const AVPacket* packet)
{
    if (m_audioStream == nullptr || !m_headerWritten) {
        return false;
    }
    // The caller's packet is const and may go on to other files, so timestamps and stream index
    // are changed on a clone. The clone shares the payload by reference.
    AVPacket* copy = av_packet_clone(packet);
    if (copy == nullptr) {
        logAvError(0, "calls recorder: av_packet_clone failed for audio");
        return false;
    }
    av_packet_rescale_ts(copy, packet->time_base, m_audioStream->time_base);
    copy->time_base = m_audioStream->time_base;
    copy->stream_index = m_audioStream->index;
    // With external audio no samples are counted here, so the clock follows the packets. It is
    // read before the write, because av_interleaved_write_frame() takes over the packet's contents
    // and leaves it blank.
    if (m_host.isExternalAudio()) {
        m_audioPts = copy->pts;
    }
    const int result = av_interleaved_write_frame(m_formatContext, copy);
    av_packet_free(&copy);
    if (result < 0) {
        logAvError(result, "calls recorder: av_interleaved_write_frame failed for audio");
        return false;
    }
    return true;
}

// Packs an already encoded frame without touching its payload. A frame that is lost on the way
// sets needKeyFrame, because the frames after it cannot be decoded without it.
void FFmpegWebmWriter::writeVideoFrame(const EncodedVideoFrame& frame)
{
    const auto it = m_videoStreams.find(frame.trackType);
    if (it == m_videoStreams.end()) {
        return;
    }
    VideoStream& s = *it;
    if (s.needKeyFrame && !frame.keyFrame) {
        return;
    }
    // A key frame at time 0 means that the sender restarted its encoder and its clock. The offset
    // joins the new run to the old: after a last time of 5000 the offset is 5001, and a frame at
    // 33 lands on 5034. The extra 1 also keeps the time off zero, which firstRenderTime uses for
    // "not set".
    if (frame.keyFrame && frame.renderTimeMs == 0) {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Info, 1,
                            "CallsRecorderWorker::writeVideoFrame() new video encoding start detected");
        s.renderTimeOffset = s.lastRenderTime + 1;
    }
    const qint64 t = s.renderTimeOffset + frame.renderTimeMs;
    // Time may stand still but not run backwards, as the muxer needs ordered timestamps.
    if (t < s.lastRenderTime) {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0, "incorrect renderTimeMs =", t, "<",
                            s.lastRenderTime);
        s.needKeyFrame = true;
        return;
    }
    if (s.firstRenderTime == 0) {
        s.firstRenderTime = t;
    }
    s.needKeyFrame = false;
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr || av_new_packet(packet, int(frame.size)) < 0) {
        logAvError(0, "calls recorder: av_new_packet failed for video");
        av_packet_free(&packet);
        s.needKeyFrame = true;
        return;
    }
    std::memcpy(packet->data, frame.data, size_t(frame.size));
    // Times count from the track's first frame, so the file starts at 0. Decoding and presentation
    // time are equal, so frames must come in display order.
    packet->pts = packet->dts = av_rescale_q(t - s.firstRenderTime, Milliseconds, s.stream->time_base);
    packet->stream_index = s.stream->index;
    if (frame.keyFrame) {
        packet->flags |= AV_PKT_FLAG_KEY;
    }
    // The header holds the size known when the stream was added, so a change travels as side data
    // on the key frame that brings it.
    if (frame.keyFrame && frame.width > 0 && frame.height > 0 &&
        (frame.width != s.width || frame.height != s.height)) {
        uint8_t* side = av_packet_new_side_data(packet, AV_PKT_DATA_PARAM_CHANGE, 12);
        if (side != nullptr) {
            // Three 32-bit words fill the 12 bytes: the flags, the width and the height.
            const quint32 values[3] = {8, quint32(frame.width), quint32(frame.height)};
            std::memcpy(side, values, sizeof(values));
            // Remembered only once the side data is attached, so after a failure the next key
            // frame tries again.
            s.width = frame.width;
            s.height = frame.height;
            mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Info, 1,
                                QStringLiteral("new video resolution = %0x%1 (trackType = %2)")
                                    .replace(QLatin1String("%0"), QString::number(frame.width))
                                    .replace(QLatin1String("%1"), QString::number(frame.height))
                                    .replace(QLatin1String("%2"), QString::number(frame.trackType)));
        } else {
            mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0,
                                "setting new video resolution failed");
        }
    }
    // The second test matters when the picture turns back to 0: that frame still carries a matrix
    // to cancel the old one. Afterwards both values are 0 and none is added. The 36 bytes are a 3
    // x 3 matrix of 32-bit integers.
    if (frame.rotation > 0 || s.rotation > 0) {
        auto* matrix =
            reinterpret_cast<int32_t*>(av_packet_new_side_data(packet, AV_PKT_DATA_DISPLAYMATRIX, 36));
        if (matrix != nullptr) {
            av_display_rotation_set(matrix, double(frame.rotation));
        }
        if (frame.rotation != s.rotation) {
            mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Info, 1,
                                QStringLiteral("new video rotation angle = %0 (trackType = %1)")
                                    .replace(QLatin1String("%0"), QString::number(frame.rotation))
                                    .replace(QLatin1String("%1"), QString::number(frame.trackType)));
            s.rotation = frame.rotation;
        }
    }
    const int result = av_interleaved_write_frame(m_formatContext, packet);
    av_packet_free(&packet);
    if (result < 0) {
        logAvError(result, "calls recorder: av_interleaved_write_frame failed for video");
        s.needKeyFrame = true;
        return;
    }
    // Moves on only after a successful write, so a failed frame does not count in the order check.
    s.lastRenderTime = t;
}

// Replaces the track's VP8 encoder with one for the new size and rate. The raw writer drains the
// encoder after each frame and look-ahead is off, so no picture is waiting inside the old one. A
// new encoder starts with a key frame.
bool FFmpegWebmWriter::reopenVideoEncoder(VideoStream& s, const RawVideoFrame& frame, qint32 fps)
{
    // Read before the old context is freed; the new one must keep the same time base so that
    // timestamps run on.
    const AVRational timeBase = s.codecContext->time_base;
    const AVPixelFormat pixelFormat = s.codecContext->pix_fmt;
    avcodec_free_context(&s.codecContext);
    s.codecContext = avcodec_alloc_context3(s.codec);
    if (s.codecContext == nullptr) {
        logAvError(0, "calls recorder: avcodec_alloc_context3 failed for video");
        fail();
        return false;
    }
    AVCodecContext* context = s.codecContext;
    if ((m_formatContext->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    context->time_base = timeBase;
    context->pix_fmt = pixelFormat;
    // A key frame every two seconds, rounded: 25 frames per second give 50.
    context->gop_size = int(double(fps) * 2000 / 1000.0 + 0.5);
    context->bit_rate = videoBitRate(frame.width, frame.height, fps);
    context->width = frame.width;
    context->height = frame.height;
    s.stream->codecpar->width = frame.width;
    s.stream->codecpar->height = frame.height;
    // Private options belong to the context, so the settings from addVideoStream() have to be
    // given again.
    av_opt_set(context->priv_data, "deadline", "realtime", 0);
    av_opt_set_int(context->priv_data, "lag-in-frames", 0, 0);
    av_opt_set_int(context->priv_data, "cpu-used", 8, 0);
    mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Info, 1,
                        QStringLiteral("new video params: %0x%1, %2 FPS, bitrate=%3 kbps, trackType = %4")
                            .replace(QLatin1String("%0"), QString::number(frame.width))
                            .replace(QLatin1String("%1"), QString::number(frame.height))
                            .replace(QLatin1String("%2"), QString::number(fps))
                            .replace(QLatin1String("%3"), QString::number(context->bit_rate / 1000))
                            .replace(QLatin1String("%4"), QString::number(frame.trackType)));
    const int result = avcodec_open2(context, s.codec, nullptr);
    if (result < 0) {
        logAvError(result, "calls recorder: avcodec_open2 failed");
        fail();
        return false;
    }
    return true;
}

// Encodes a raw picture and writes the resulting packets; false means that the frame did not make
// it into the file. Only for tracks added with codec 0, whose context is an encoder.
bool FFmpegWebmWriter::writeVideoFrame(const RawVideoFrame& frame)
{
    const bool external = m_host.isExternalAudio();
    // With external audio, video waits until the first audio packet has set m_audioPts, since its
    // timestamps are placed relative to that time.
    if ((external && m_audioPts.load() == -1) || !m_headerWritten || m_host.isFailed()) {
        return false;
    }
    const auto it = m_videoStreams.find(frame.trackType);
    if (it == m_videoStreams.end()) {
        return false;
    }
    VideoStream& s = *it;
    if (frame.renderTimeMs == 0) {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Info, 1,
                            "CallsRecorderWorker::writeVideoFrame() new video encoding start detected");
        // A restarted source goes on just after the last written frame. On the very first run
        // there is nothing to continue, so the offset stays as it is.
        if (s.lastRenderTime > 0) {
            s.renderTimeOffset = s.lastRenderTime + 1;
        }
    }
    const qint64 t = s.renderTimeOffset + frame.renderTimeMs;
    if (t < s.lastRenderTime) {
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0, "incorrect renderTimeMs =", t, "<",
                            s.lastRenderTime);
        return false;
    }
    if (s.firstRenderTime == 0) {
        s.firstRenderTime = t;
    }
    qint32 measured = s.fps;
    // When the time enters a new whole second, the frames counted since the last change become the
    // measured rate. A step from 1980 to 2010 does this (2 > 1); one from 2010 to 2040 does not.
    if (t / 1000 > s.lastRenderTime / 1000) {
        measured = s.frameCounter;
        s.frameCounter = 0;
    }
    s.frameCounter += 1;
    const bool sizeChanged = frame.width != s.codecContext->width || frame.height != s.codecContext->height;
    // Small swings in frame rate are tolerated, as reopening costs a key frame. Against 30, a
    // measured 28 differs by 0.07 and keeps the encoder, while 25 differs by 0.17 and replaces it.
    if (sizeChanged || std::abs(float(measured) / 30.0f - float(s.fps) / 30.0f) >= 0.1f) {
        if (!reopenVideoEncoder(s, frame, measured)) {
            return false;
        }
    }
    AVFrame* picture = av_frame_alloc();
    if (picture == nullptr) {
        logAvError(0, "calls recorder: av_frame_alloc failed for video");
        fail();
        return false;
    }
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = frame.width;
    picture->height = frame.height;
    // AVFrame wants non-const pointers. The planes are borrowed, not owned: avcodec_send_frame()
    // copies data that is not reference counted, so frame.data has to stay valid only during this
    // call.
    auto* data = const_cast<uint8_t*>(frame.data);
    picture->data[0] = data;
    picture->data[1] = data + uPlaneOffset(frame);
    picture->data[2] = data + vPlaneOffset(frame);
    picture->linesize[0] = frame.strideY;
    picture->linesize[1] = frame.strideU;
    picture->linesize[2] = frame.strideV;
    // The audio position is taken when the track starts and then kept, so later frames advance by
    // their own clock.
    if (external && s.audioOffsetMs == 0) {
        s.audioOffsetMs = av_rescale_q(m_audioPts.load(), m_audioStream->time_base, Milliseconds);
        mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Info, 1,
                            "CallsRecorderWorker::writeVideoFrame() render time offset =", s.renderTimeOffset,
                            "ms");
    }
    // With an audio offset of 1500, a first frame at 200 and this one at 240, the result is 1540
    // ms.
    picture->pts =
        av_rescale_q(s.audioOffsetMs - s.firstRenderTime + t, Milliseconds, s.codecContext->time_base);
    // s.width and s.height hold the size the file has been told about, while the encoder context
    // already has the new one. The two differ until a packet carries the change.
    const bool resized = frame.width != s.width || frame.height != s.height;
    if (resized) {
        QMutexLocker locker(m_host.muxerMutex);
        // Empties the interleaving queue first, so packets of the old size are written out before
        // the new one begins.
        av_interleaved_write_frame(m_formatContext, nullptr);
        picture->key_frame = 1;
        // Requests a key frame, where a decoder can take up the new size.
        picture->pict_type = AV_PICTURE_TYPE_I;
    }
    int result = avcodec_send_frame(s.codecContext, picture);
    av_frame_free(&picture);
    if (result != 0) {
        logAvError(result, "calls recorder: avcodec_send_frame failed for video");
        fail();
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    bool written = true;
    for (;;) {
        result = avcodec_receive_packet(s.codecContext, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            break;
        }
        if (result < 0) {
            logAvError(result, "calls recorder: avcodec_receive_packet failed for video");
            fail();
            av_packet_free(&packet);
            return false;
        }
        av_packet_rescale_ts(packet, s.codecContext->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        // Only the first packet after a resize gets the side data, because storing the size makes
        // this test false for the rest.
        if (frame.width != s.width || frame.height != s.height) {
            uint8_t* side = av_packet_new_side_data(packet, AV_PKT_DATA_PARAM_CHANGE, 12);
            if (side != nullptr) {
                const quint32 values[3] = {8, quint32(frame.width), quint32(frame.height)};
                std::memcpy(side, values, sizeof(values));
                s.width = frame.width;
                s.height = frame.height;
            } else {
                mmedia::ffmpeg::log(logcat::RecorderWorker, LogLevel::Error, 0,
                                    "setting new video resolution failed");
            }
        }
        // Locked packet by packet, because audio goes into the same muxer under this mutex.
        QMutexLocker locker(m_host.muxerMutex);
        const int write = av_interleaved_write_frame(m_formatContext, packet);
        if (write < 0) {
            logAvError(write, "calls recorder: av_interleaved_write_frame failed for video");
            // The loop goes on after a failed write, so the encoder is still drained before the
            // next frame.
            written = false;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (!written) {
        return false;
    }
    // Reached only when the packets were written. After a failure the old time and rate stay, and
    // the next frame is compared with those.
    s.lastRenderTime = t;
    s.fps = measured;
    return true;
}

} // namespace cvd::calls
