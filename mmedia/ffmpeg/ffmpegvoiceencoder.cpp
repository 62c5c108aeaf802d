/*
 * Encodes 16-bit mono PCM and muxes it with FFmpeg's opus muxer into a byte array in memory.
 * open() must succeed first; then encodeFrame() takes one frame of frameBytes() at a time, and
 * finish() ends the stream. Samples go through the resampler into an AVFrame, sendFrame() gives
 * that to the encoder, writePackets() moves finished packets to the muxer, and the muxer's bytes
 * reach m_output through the write() and seek() callbacks. The callbacks share m_position as the
 * one file position. When a step of open() fails, what was made so far stays for the destructor.
 */
#include "mmedia/ffmpeg/ffmpegvoiceencoder.h"

#include "mmedia/ffmpeg/modulelog.h"
#include "mmedia/logcategories.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace cvd::mmedia {

using ffmpeg::logAvError;

namespace {

constexpr int IoBufferSize = 8192;

void logRecorder(const QString& message)
{
    ffmpeg::log(logcat::Recorder, LogLevel::Error, 0, message);
}

} // namespace

FFmpegVoiceEncoder::FFmpegVoiceEncoder(qint32 sampleRate, qint32 maxOutputSize)
    : m_sampleRate(sampleRate)
    , m_maxOutputSize(maxOutputSize)
{}

// Releases whatever open() managed to make, so each member is either tested or passed to a call
// that accepts null. It writes no trailer and flushes nothing: only finish() completes the output.
FFmpegVoiceEncoder::~FFmpegVoiceEncoder()
{
    if (m_ioContext != nullptr) {
        // The I/O buffer may have been replaced by FFmpeg; the context's is the one to free.
        av_freep(&m_ioContext->buffer);
        avio_context_free(&m_ioContext);
        // The buffer belonged to the I/O context once that was made; the other branch covers a
        // context that could not be allocated.
        m_ioBuffer = nullptr;
    } else if (m_ioBuffer != nullptr) {
        av_freep(&m_ioBuffer);
    }
    avcodec_free_context(&m_encoderContext);
    if (m_convertedBuffer != nullptr) {
        // Two allocations: the block of samples, and the array of plane pointers that leads to it.
        // The block goes first, as it is reached through the array.
        av_freep(&m_convertedBuffer[0]);
        av_freep(&m_convertedBuffer);
    }
    swr_free(&m_resampler);
    if (m_formatContext != nullptr) {
        // Frees the streams too, so m_stream is invalid afterwards. It leaves the custom I/O
        // context alone, which is why that is freed separately above.
        avformat_free_context(m_formatContext);
        m_formatContext = nullptr;
    }
}

int FFmpegVoiceEncoder::write(void* opaque, uint8_t* data, int size)
{
    auto* self = static_cast<FFmpegVoiceEncoder*>(opaque);
    if (size <= 0) {
        return 0;
    }
    // Added in 64 bits so that the sum cannot overflow before it is compared. With a limit of
    // 10000, a position of 8192 and 4096 more bytes, 12288 is over, so nothing is copied and the
    // muxer's I/O gets the error.
    if (qint64(self->m_position) + size > self->m_maxOutputSize) {
        return AVERROR(ENOSPC);
    }
    const qint32 end = self->m_position + size;
    // Grows only when writing past the end. After a seek back, bytes are replaced in place: with
    // 20000 bytes held, 50 written at 100 leave the size at 20000 and the position at 150.
    if (self->m_output.size() < end) {
        self->m_output.resize(end);
    }
    std::memcpy(self->m_output.data() + self->m_position, data, size_t(size));
    self->m_position = end;
    return size;
}

int64_t FFmpegVoiceEncoder::seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<FFmpegVoiceEncoder*>(opaque);
    int64_t target = 0;
    switch (whence) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = self->m_position + offset;
        break;
    case SEEK_END:
        target = self->m_output.size() + offset;
        break;
    default:
        // FFmpeg's size query, AVSEEK_SIZE, also ends here and is refused.
        return -1;
    }
    // The end itself is allowed, but nothing beyond it, so a later write can leave no gap of
    // unwritten bytes in the output.
    if (target < 0 || target > self->m_output.size()) {
        return -1;
    }
    self->m_position = qint32(target);
    return target;
}

int FFmpegVoiceEncoder::read(void* opaque, uint8_t* data, int size)
{
    auto* self = static_cast<FFmpegVoiceEncoder*>(opaque);
    // Gives no more than what lies between the position and the end: with 100 bytes held and the
    // position at 90, a request for 64 copies 10. The position moves on for the next write as
    // well.
    const qint64 count = qMin<qint64>(size, self->m_output.size() - self->m_position);
    if (count <= 0) {
        return 0;
    }
    std::memcpy(data, self->m_output.constData() + self->m_position, size_t(count));
    self->m_position += qint32(count);
    return int(count);
}

bool FFmpegVoiceEncoder::open()
{
    // FFmpeg may free or replace this buffer, so it has to come from its own allocator.
    m_ioBuffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
    if (m_ioBuffer == nullptr) {
        logAvError(0, "av_malloc failed");
        return false;
    }
    // The 1 makes the context writable. The callbacks get this object as their opaque pointer, so
    // it must stay at the same address while the context lives.
    m_ioContext = avio_alloc_context(m_ioBuffer, IoBufferSize, 1, this, &FFmpegVoiceEncoder::read,
                                     &FFmpegVoiceEncoder::write, &FFmpegVoiceEncoder::seek);
    if (m_ioContext == nullptr) {
        logAvError(0, "io context alloc failed");
        return false;
    }
    const AVOutputFormat* muxer = nullptr;
    void* opaque = nullptr;
    while (const AVOutputFormat* format = av_muxer_iterate(&opaque)) {
        if (std::strcmp(format->name, "opus") == 0) {
            muxer = format;
            break;
        }
    }
    if (muxer == nullptr) {
        logRecorder(QStringLiteral("audio recorder: unable to find opus codec"));
        return false;
    }
    int result = avformat_alloc_output_context2(&m_formatContext, muxer, nullptr, nullptr);
    if (result < 0 || m_formatContext == nullptr) {
        logAvError(result, "output context alloc failed");
        return false;
    }
    m_formatContext->pb = m_ioContext;
    // Tells FFmpeg that the I/O context is the caller's, to be neither opened nor closed by the
    // library.
    m_formatContext->flags |= AVFMT_FLAG_CUSTOM_IO;

    m_encoder = avcodec_find_encoder(muxer->audio_codec);
    if (m_encoder == nullptr) {
        logAvError(0, "unable to find encoder");
        return false;
    }
    m_stream = avformat_new_stream(m_formatContext, m_encoder);
    if (m_stream == nullptr) {
        logAvError(0, "audio recorder: avformat_new_stream");
        return false;
    }
    m_stream->id = int(m_formatContext->nb_streams) - 1;

    m_encoderContext = avcodec_alloc_context3(m_encoder);
    if (m_encoderContext == nullptr) {
        logAvError(0, "audio recorder: avcodec_alloc_context3");
        return false;
    }
    av_opt_set_int(m_encoderContext, "refcounted_frames", 1, 0);
    m_encoderContext->sample_fmt = AV_SAMPLE_FMT_S16;
    m_encoderContext->bit_rate = 64000;
    m_encoderContext->sample_rate = m_sampleRate;
    // One tick is one sample, so a timestamp is simply a sample count.
    m_encoderContext->time_base = AVRational{1, m_sampleRate};
    av_channel_layout_from_mask(&m_encoderContext->ch_layout, AV_CH_FRONT_CENTER);
    // Such a muxer wants the codec's header in the stream parameters and not in the packets. The
    // flag has to be set before avcodec_open2, which produces that header.
    if ((muxer->flags & AVFMT_GLOBALHEADER) != 0) {
        m_encoderContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    result = avcodec_open2(m_encoderContext, m_encoder, nullptr);
    if (result < 0) {
        logAvError(result, "audio recorder: avcodec_open2");
        return false;
    }
    // Read after avcodec_open2, since the encoder sets its frame size there. An encoder that takes
    // frames of any length gets 10000 samples at a time.
    m_frameSize = (m_encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0
                      ? 10000
                      : m_encoderContext->frame_size;

    const int channels = m_encoderContext->ch_layout.nb_channels;
    m_resampler = swr_alloc();
    if (m_resampler == nullptr) {
        logAvError(0, "audio recorder: swr_alloc");
        return false;
    }
    // Both sides get the encoder's own rate, channel count and 16-bit samples, so the number of
    // samples does not change on the way through.
    av_opt_set_int(m_resampler, "in_channel_count", channels, 0);
    av_opt_set_int(m_resampler, "in_sample_rate", m_encoderContext->sample_rate, 0);
    av_opt_set_sample_fmt(m_resampler, "in_sample_fmt", AV_SAMPLE_FMT_S16, 0);
    av_opt_set_int(m_resampler, "out_channel_count", channels, 0);
    av_opt_set_int(m_resampler, "out_sample_rate", m_encoderContext->sample_rate, 0);
    av_opt_set_sample_fmt(m_resampler, "out_sample_fmt", m_encoderContext->sample_fmt, 0);
    result = swr_init(m_resampler);
    if (result < 0) {
        logAvError(result, "audio recorder: swr_init");
        return false;
    }

    m_convertedCapacity = m_frameSize;
    result = av_samples_alloc_array_and_samples(&m_convertedBuffer, nullptr, channels, m_convertedCapacity,
                                                m_encoderContext->sample_fmt, 0);
    if (result < 0) {
        logAvError(result, "audio recorder: av_samples_alloc_array_and_samples");
        return false;
    }
    m_convertedSize =
        av_samples_get_buffer_size(nullptr, channels, m_convertedCapacity, m_encoderContext->sample_fmt, 0);

    // Copied only now that the encoder is open, so that its header data is included; the muxer's
    // header is written from these parameters.
    result = avcodec_parameters_from_context(m_stream->codecpar, m_encoderContext);
    if (result < 0) {
        logAvError(result, "audio recorder: avcodec_parameters_from_context");
        return false;
    }
    // The muxer may change the stream's time base here, so packets are rescaled to it as they are
    // written.
    result = avformat_write_header(m_formatContext, nullptr);
    if (result < 0) {
        logAvError(result, "audio recorder: avformat_write_header");
        return false;
    }
    return true;
}

// Valid only after open(), which sets the encoder context and the frame size. Mono frames of 960
// samples take 1 * 960 * 2 = 1920 bytes.
qsizetype FFmpegVoiceEncoder::frameBytes() const
{
    return qsizetype(m_encoderContext->ch_layout.nb_channels) * m_frameSize * 2;
}

// Reads a full m_frameSize samples from pcm whatever bytes says, so a shorter last piece must be
// padded to frameBytes() by the caller. The bytes argument only moves the timestamp on.
bool FFmpegVoiceEncoder::encodeFrame(const char* pcm, qsizetype bytes)
{
    const int channels = m_encoderContext->ch_layout.nb_channels;
    const int rate = m_encoderContext->sample_rate;
    // With equal rates this is the held samples plus one frame: 0 + 960 gives 960, which fits the
    // first buffer, and 16 held samples would give 976 and make it grow.
    m_convertedCount =
        qint32(av_rescale_rnd(swr_get_delay(m_resampler, rate) + m_frameSize, rate, rate, AV_ROUND_UP));
    if (m_convertedCount > m_convertedCapacity) {
        m_convertedCapacity = m_convertedCount;
        // Only the samples are replaced; the pointer array is kept and filled again.
        av_freep(&m_convertedBuffer[0]);
        const int result = av_samples_alloc(m_convertedBuffer, nullptr, channels, m_convertedCapacity,
                                            m_encoderContext->sample_fmt, 1);
        if (result < 0) {
            logAvError(result, "(wrk) av_samples_alloc");
            return false;
        }
        m_convertedSize = av_samples_get_buffer_size(nullptr, channels, m_convertedCapacity,
                                                     m_encoderContext->sample_fmt, 0);
    }
    const auto* in = reinterpret_cast<const uint8_t*>(pcm);
    const int converted = swr_convert(m_resampler, m_convertedBuffer, m_convertedCount, &in, m_frameSize);
    if (converted < 0) {
        logAvError(converted, "(wrk) swr_convert");
        return false;
    }

    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        logAvError(0, "(wrk) av_frame_alloc");
        return false;
    }
    frame->nb_samples = m_frameSize;
    frame->format = m_encoderContext->sample_fmt;
    frame->sample_rate = m_sampleRate;
    av_channel_layout_copy(&frame->ch_layout, &m_encoderContext->ch_layout);
    // Timestamps count the samples handed to the encoder, in its time base of 1/rate.
    frame->pts = m_samplesWritten;
    // The frame only points at m_convertedBuffer and owns no samples. The encoder makes its own
    // copy of such a frame, so the buffer can be filled again for the next one.
    const int result = avcodec_fill_audio_frame(frame, channels, m_encoderContext->sample_fmt,
                                                m_convertedBuffer[0], m_convertedSize, 0);
    if (result < 0) {
        logAvError(result, "(wrk) avcodec_fill_audio_frame");
        av_frame_free(&frame);
        return false;
    }
    const bool sent = sendFrame(frame);
    av_frame_free(&frame);
    if (!sent) {
        return false;
    }
    // Two bytes make one mono sample: 1920 bytes move the next frame's timestamp on by 960. A
    // frame that was not sent is not counted.
    m_samplesWritten += qint32(bytes / 2);
    return true;
}

// Gives the encoder one frame, or with null tells it that no more will come. Packets are not
// fetched after each frame, only when the encoder is full and refuses one; they are then written
// out and the same frame is sent a second time.
bool FFmpegVoiceEncoder::sendFrame(AVFrame* frame)
{
    int result = avcodec_send_frame(m_encoderContext, frame);
    if (result == AVERROR(EAGAIN)) {
        const qint32 written = writePackets();
        if (written == AVERROR_EOF) {
            logRecorder(QStringLiteral("writeFrame: AVERROR_EOF"));
            return false;
        }
        if (written < 0) {
            // The encoder's packets could not be written: the file lacks them.
            return false;
        }
        // A full encoder that yields no packet would refuse the frame again, so this counts as a
        // failure.
        if (written == 0) {
            logRecorder(QStringLiteral("writeFrame: no packets"));
            return false;
        }
        result = avcodec_send_frame(m_encoderContext, frame);
    }
    if (result < 0) {
        logAvError(result, "(wrk) avcodec_send_frame");
        return false;
    }
    return true;
}

// Writes every packet the encoder has ready. Returns their number, 0 when it needs more input
// first, AVERROR_EOF once it is drained, or another negative value on failure. The end replaces
// the count: three packets followed by the end give AVERROR_EOF, not 3.
qint32 FFmpegVoiceEncoder::writePackets()
{
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        logAvError(0, "(wrk) av_packet_alloc");
        return -1;
    }
    qint32 count = 0;
    for (;;) {
        const int result = avcodec_receive_packet(m_encoderContext, packet);
        if (result == AVERROR(EAGAIN)) {
            break;
        }
        if (result == AVERROR_EOF) {
            count = AVERROR_EOF;
            break;
        }
        if (result < 0) {
            logAvError(result, "(wrk) avcodec_receive_packet");
            count = result;
            break;
        }
        // From samples to the stream's ticks: 320 at 1/16000 becomes 960 at 1/48000.
        av_packet_rescale_ts(packet, m_encoderContext->time_base, m_stream->time_base);
        packet->stream_index = m_stream->index;
        // Takes over the packet's data and leaves the packet blank, even on failure, so it can be
        // used for the next receive.
        const int written = av_interleaved_write_frame(m_formatContext, packet);
        if (written < 0) {
            logAvError(written, "(wrk) av_interleaved_write_frame");
            count = -1;
            break;
        }
        av_packet_unref(packet);
        ++count;
    }
    av_packet_free(&packet);
    return count;
}

// Sends the null frame and writes what the encoder still holds. The encoder accepts no frames
// after this, so encodeFrame() must not follow.
bool FFmpegVoiceEncoder::flushEncoder()
{
    if (!sendFrame(nullptr)) {
        return false;
    }
    for (;;) {
        const qint32 written = writePackets();
        if (written == AVERROR_EOF) {
            return true;
        }
        // A draining encoder gives packets until its end and does not ask for input, so a 0 here
        // is an error as well.
        if (written <= 0) {
            logRecorder(QStringLiteral("writeFrame: not EOF"));
            return false;
        }
    }
}

// The order matters: the encoder's last packets must reach the muxer before the trailer closes the
// file.
bool FFmpegVoiceEncoder::finish()
{
    if (!flushEncoder()) {
        return false;
    }
    int result = av_write_trailer(m_formatContext);
    if (result >= 0) {
        avio_flush(m_ioContext);
        // avio_flush returns nothing, so a failed write(), such as one over the size limit, is
        // found in the context's error field.
        result = m_ioContext->error;
    }
    if (result < 0) {
        logAvError(result, "(wrk) av_write_trailer");
        return false;
    }
    return true;
}

} // namespace cvd::mmedia
