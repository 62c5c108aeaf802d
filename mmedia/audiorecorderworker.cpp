#include "mmedia/audiorecorderworker.h"

#include "core/applog.h"
#include "mmedia/audiocapturedevice.h"
#include "mmedia/logcategories.h"
#include "mmedia/mediaerrors.h"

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

namespace {

constexpr int IoBufferSize = 8192;
constexpr qsizetype MiB = 1048576;

void logRecorder(const QString& message)
{
    AppLog::instance()->write(logcat::Recorder, 3, true, 0, message);
}

} // namespace

// One recording: the Ogg Opus file in memory and everything that writes it.
struct RecordingContext
{
    QByteArray output;
    qint32 position = 0;
    qint32 maxOutputSize = 0;
    std::unique_ptr<AudioCaptureDevice> device;
    uint8_t* ioBuffer = nullptr;
    AVIOContext* ioContext = nullptr;
    AVFormatContext* formatContext = nullptr;
    const AVCodec* encoder = nullptr;
    AVCodecContext* encoderContext = nullptr;
    AVStream* stream = nullptr;
    qint32 frameSize = 0;
    qint32 convertedCount = 0;
    qint32 convertedCapacity = 0;
    qint32 convertedSize = 0;
    uint8_t** convertedBuffer = nullptr;
    SwrContext* resampler = nullptr;
    qint32 samplesWritten = 0;

    static int write(void* opaque, uint8_t* data, int size)
    {
        auto* context = static_cast<RecordingContext*>(opaque);
        if (size <= 0) {
            return 0;
        }
        if (qint64(context->position) + size > context->maxOutputSize) {
            return AVERROR(ENOSPC);
        }
        const qint32 end = context->position + size;
        if (context->output.size() < end) {
            context->output.resize(end);
        }
        std::memcpy(context->output.data() + context->position, data, size_t(size));
        context->position = end;
        return size;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto* context = static_cast<RecordingContext*>(opaque);
        int64_t target = 0;
        switch (whence) {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = context->position + offset;
            break;
        case SEEK_END:
            target = context->output.size() + offset;
            break;
        default:
            return -1;
        }
        if (target < 0 || target > context->output.size()) {
            return -1;
        }
        context->position = qint32(target);
        return target;
    }

    static int read(void* opaque, uint8_t* data, int size)
    {
        auto* context = static_cast<RecordingContext*>(opaque);
        const qint64 count = qMin<qint64>(size, context->output.size() - context->position);
        if (count <= 0) {
            return 0;
        }
        std::memcpy(data, context->output.constData() + context->position, size_t(count));
        context->position += qint32(count);
        return int(count);
    }
};

AudioRecorderWorker::AudioRecorderWorker()
    : m_timer(this)
{
    m_timer.setInterval(TickMs);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AudioRecorderWorker::timerShot);
}

AudioRecorderWorker::~AudioRecorderWorker()
{
    releaseContext();
}

void AudioRecorderWorker::start()
{
    if (m_state == 0) {
        stop(false);
    }
    if (m_state != 1 || m_context) {
        return;
    }
    m_pcm.clear();
    m_context = std::make_unique<RecordingContext>();
    m_context->maxOutputSize = m_maxOutputSize;
    if (!setUpContext()) {
        releaseContext();
        return;
    }
    m_state = 0;
    emit stateChanged(0);
    m_tick = 0;
    m_timer.start();
}

bool AudioRecorderWorker::setUpContext()
{
    RecordingContext& c = *m_context;
    c.device = AudioCaptureDevice::create();
    const QString name = c.device->defaultDeviceName();
    if (!c.device->open(name, SampleRate, CaptureBufferSamples)) {
        AppLog::instance()->write(logcat::Recorder, 3, true, 0, "unable to open device:", name);
        return false;
    }
    if (!c.device->start()) {
        return false;
    }
    c.ioBuffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
    if (c.ioBuffer == nullptr) {
        logAvError(0, "av_malloc failed");
        return false;
    }
    c.ioContext = avio_alloc_context(c.ioBuffer, IoBufferSize, 1, &c, &RecordingContext::read,
                                     &RecordingContext::write, &RecordingContext::seek);
    if (c.ioContext == nullptr) {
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
    int result = avformat_alloc_output_context2(&c.formatContext, muxer, nullptr, nullptr);
    if (result < 0 || c.formatContext == nullptr) {
        logAvError(result, "output context alloc failed");
        return false;
    }
    c.formatContext->pb = c.ioContext;
    c.formatContext->flags |= AVFMT_FLAG_CUSTOM_IO;

    c.encoder = avcodec_find_encoder(muxer->audio_codec);
    if (c.encoder == nullptr) {
        logAvError(0, "unable to find encoder");
        return false;
    }
    c.stream = avformat_new_stream(c.formatContext, c.encoder);
    if (c.stream == nullptr) {
        logAvError(0, "audio recorder: avformat_new_stream");
        return false;
    }
    c.stream->id = int(c.formatContext->nb_streams) - 1;

    c.encoderContext = avcodec_alloc_context3(c.encoder);
    if (c.encoderContext == nullptr) {
        logAvError(0, "audio recorder: avcodec_alloc_context3");
        return false;
    }
    av_opt_set_int(c.encoderContext, "refcounted_frames", 1, 0);
    c.encoderContext->sample_fmt = AV_SAMPLE_FMT_S16;
    c.encoderContext->bit_rate = 64000;
    c.encoderContext->sample_rate = SampleRate;
    c.encoderContext->time_base = AVRational{1, SampleRate};
    av_channel_layout_from_mask(&c.encoderContext->ch_layout, AV_CH_FRONT_CENTER);
    if ((muxer->flags & AVFMT_GLOBALHEADER) != 0) {
        c.encoderContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    result = avcodec_open2(c.encoderContext, c.encoder, nullptr);
    if (result < 0) {
        logAvError(result, "audio recorder: avcodec_open2");
        return false;
    }
    c.frameSize = (c.encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0
                      ? 10000
                      : c.encoderContext->frame_size;

    const int channels = c.encoderContext->ch_layout.nb_channels;
    c.resampler = swr_alloc();
    if (c.resampler == nullptr) {
        logAvError(0, "audio recorder: swr_alloc");
        return false;
    }
    av_opt_set_int(c.resampler, "in_channel_count", channels, 0);
    av_opt_set_int(c.resampler, "in_sample_rate", c.encoderContext->sample_rate, 0);
    av_opt_set_sample_fmt(c.resampler, "in_sample_fmt", AV_SAMPLE_FMT_S16, 0);
    av_opt_set_int(c.resampler, "out_channel_count", channels, 0);
    av_opt_set_int(c.resampler, "out_sample_rate", c.encoderContext->sample_rate, 0);
    av_opt_set_sample_fmt(c.resampler, "out_sample_fmt", c.encoderContext->sample_fmt, 0);
    result = swr_init(c.resampler);
    if (result < 0) {
        logAvError(result, "audio recorder: swr_init");
        return false;
    }

    c.convertedCapacity = c.frameSize;
    result = av_samples_alloc_array_and_samples(&c.convertedBuffer, nullptr, channels, c.convertedCapacity,
                                                c.encoderContext->sample_fmt, 0);
    if (result < 0) {
        logAvError(result, "audio recorder: av_samples_alloc_array_and_samples");
        return false;
    }
    c.convertedSize =
        av_samples_get_buffer_size(nullptr, channels, c.convertedCapacity, c.encoderContext->sample_fmt, 0);

    result = avcodec_parameters_from_context(c.stream->codecpar, c.encoderContext);
    if (result < 0) {
        logAvError(result, "audio recorder: avcodec_parameters_from_context");
        return false;
    }
    result = avformat_write_header(c.formatContext, nullptr);
    if (result < 0) {
        logAvError(result, "audio recorder: avformat_write_header");
        return false;
    }
    return true;
}

void AudioRecorderWorker::releaseContext()
{
    if (!m_context) {
        return;
    }
    RecordingContext& c = *m_context;
    if (c.device) {
        c.device->close();
        c.device.reset();
    }
    if (c.ioContext != nullptr) {
        // The I/O buffer may have been replaced by FFmpeg; the context's is the one to free.
        av_freep(&c.ioContext->buffer);
        avio_context_free(&c.ioContext);
        c.ioBuffer = nullptr;
    } else if (c.ioBuffer != nullptr) {
        av_freep(&c.ioBuffer);
    }
    avcodec_free_context(&c.encoderContext);
    if (c.convertedBuffer != nullptr) {
        av_freep(&c.convertedBuffer[0]);
        av_freep(&c.convertedBuffer);
    }
    swr_free(&c.resampler);
    if (c.formatContext != nullptr) {
        avformat_free_context(c.formatContext);
        c.formatContext = nullptr;
    }
    m_context.reset();
}

void AudioRecorderWorker::timerShot()
{
    ++m_tick;
    if (m_state == 1) {
        m_timer.stop();
        return;
    }
    if (!captureAndEncode()) {
        return;
    }
    if (m_tick % 5 == 0) {
        emit progress();
    }
    m_timer.start();
}

bool AudioRecorderWorker::captureAndEncode()
{
    if (!m_context || !m_context->device || !m_context->device->isOpen()) {
        fail();
        return false;
    }
    RecordingContext& c = *m_context;
    const qint32 available = c.device->availableSamples();
    if (available < 0) {
        fail();
        return false;
    }
    if (available == 0) {
        return true;
    }
    const qsizetype oldSize = m_pcm.size();
    const qsizetype newSize = oldSize + qsizetype(available) * 2;
    if (newSize / MiB != oldSize / MiB || m_pcm.capacity() < newSize) {
        m_pcm.reserve((newSize / MiB + 1) * MiB);
    }
    m_pcm.resize(newSize);
    if (!c.device->takeSamples(reinterpret_cast<qint16*>(m_pcm.data() + oldSize), available)) {
        fail();
        return false;
    }
    const qsizetype frameBytes = qsizetype(c.encoderContext->ch_layout.nb_channels) * c.frameSize * 2;
    qsizetype offset = 0;
    while (m_pcm.size() - offset >= frameBytes) {
        if (!encodeFrame(offset, frameBytes)) {
            return false;
        }
        offset += frameBytes;
    }
    m_pcm.remove(0, offset);
    return true;
}

bool AudioRecorderWorker::encodeFrame(qsizetype offset, qsizetype bytes)
{
    RecordingContext& c = *m_context;
    if (bytes % 2 != 0) {
        AppLog::instance()->write(logcat::Recorder, 3, true, 0, "(wrk) bad framesize", qint64(bytes));
        fail();
        return false;
    }
    const int channels = c.encoderContext->ch_layout.nb_channels;
    const int rate = c.encoderContext->sample_rate;
    c.convertedCount =
        qint32(av_rescale_rnd(swr_get_delay(c.resampler, rate) + c.frameSize, rate, rate, AV_ROUND_UP));
    if (c.convertedCount > c.convertedCapacity) {
        c.convertedCapacity = c.convertedCount;
        av_freep(&c.convertedBuffer[0]);
        const int result = av_samples_alloc(c.convertedBuffer, nullptr, channels, c.convertedCapacity,
                                            c.encoderContext->sample_fmt, 1);
        if (result < 0) {
            logAvError(result, "(wrk) av_samples_alloc");
            fail();
            return false;
        }
        c.convertedSize = av_samples_get_buffer_size(nullptr, channels, c.convertedCapacity,
                                                     c.encoderContext->sample_fmt, 0);
    }
    const auto* in = reinterpret_cast<const uint8_t*>(m_pcm.constData() + offset);
    const int converted = swr_convert(c.resampler, c.convertedBuffer, c.convertedCount, &in, c.frameSize);
    if (converted < 0) {
        logAvError(converted, "(wrk) swr_convert");
        fail();
        return false;
    }

    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        logAvError(0, "(wrk) av_frame_alloc");
        fail();
        return false;
    }
    frame->nb_samples = c.frameSize;
    frame->format = c.encoderContext->sample_fmt;
    frame->sample_rate = SampleRate;
    av_channel_layout_copy(&frame->ch_layout, &c.encoderContext->ch_layout);
    // Timestamps count the samples handed to the encoder, in its time base of 1/48000.
    frame->pts = c.samplesWritten;
    int result = avcodec_fill_audio_frame(frame, channels, c.encoderContext->sample_fmt, c.convertedBuffer[0],
                                          c.convertedSize, 0);
    if (result < 0) {
        logAvError(result, "(wrk) avcodec_fill_audio_frame");
        av_frame_free(&frame);
        fail();
        return false;
    }
    const bool sent = sendFrame(frame);
    av_frame_free(&frame);
    if (!sent) {
        fail();
        return false;
    }
    c.samplesWritten += qint32(bytes / 2);
    return true;
}

bool AudioRecorderWorker::sendFrame(AVFrame* frame)
{
    RecordingContext& c = *m_context;
    int result = avcodec_send_frame(c.encoderContext, frame);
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
        if (written == 0) {
            logRecorder(QStringLiteral("writeFrame: no packets"));
            return false;
        }
        result = avcodec_send_frame(c.encoderContext, frame);
    }
    if (result < 0) {
        logAvError(result, "(wrk) avcodec_send_frame");
        return false;
    }
    return true;
}

qint32 AudioRecorderWorker::writePackets()
{
    RecordingContext& c = *m_context;
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        logAvError(0, "(wrk) av_packet_alloc");
        return -1;
    }
    qint32 count = 0;
    for (;;) {
        const int result = avcodec_receive_packet(c.encoderContext, packet);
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
        av_packet_rescale_ts(packet, c.encoderContext->time_base, c.stream->time_base);
        packet->stream_index = c.stream->index;
        const int written = av_interleaved_write_frame(c.formatContext, packet);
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

bool AudioRecorderWorker::flushEncoder()
{
    if (!sendFrame(nullptr)) {
        return false;
    }
    for (;;) {
        const qint32 written = writePackets();
        if (written == AVERROR_EOF) {
            return true;
        }
        if (written <= 0) {
            logRecorder(QStringLiteral("writeFrame: not EOF"));
            return false;
        }
    }
}

void AudioRecorderWorker::stop(bool needData)
{
    if (m_state != 0) {
        return;
    }
    m_timer.stop();
    if (m_context && m_context->device && m_context->device->isOpen()) {
        m_context->device->stop();
        if (!captureAndEncode()) {
            return;
        }
        if (needData && !finishFile()) {
            fail();
            return;
        }
    }
    if (needData && m_context && m_context->samplesWritten != 0) {
        emit dataReady(m_context->output, qint64(m_context->samplesWritten) * 1000 / SampleRate);
    }
    releaseContext();
    m_state = 1;
    emit stateChanged(1);
}

bool AudioRecorderWorker::finishFile()
{
    RecordingContext& c = *m_context;
    if (!flushEncoder()) {
        return false;
    }
    int result = av_write_trailer(c.formatContext);
    if (result >= 0) {
        avio_flush(c.ioContext);
        result = c.ioContext->error;
    }
    if (result < 0) {
        logAvError(result, "(wrk) av_write_trailer");
        return false;
    }
    return true;
}

void AudioRecorderWorker::fail()
{
    m_timer.stop();
    releaseContext();
    if (m_state == 0) {
        m_state = 1;
        emit stateChanged(1);
    }
}

} // namespace cvd::mmedia
