#include "mmedia/ffmpeg/ffmpegreader.h"

#include "mmedia/alformat.h"
#include "mmedia/ffmpeg/inputlimits.h"
#include "mmedia/ffmpeg/modulelog.h"
#include "mmedia/frameimage.h"
#include "mmedia/logcategories.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/common.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QIODevice>
#include <QMutexLocker>
#include <QPair>
#include <QThread>
#include <QTransform>
#include <QVarLengthArray>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

namespace cvd::mmedia {

namespace {

constexpr int IoBufferSize = 8192;
// How long one open, read or seek may take before FFmpeg is told to give up.
constexpr std::chrono::seconds OperationDeadline{5};
constexpr qint64 AnimationMaxDurationMs = 30000;
constexpr qint64 AnimationMaxBytes = 10485760;
constexpr int DrainMarker = -1;
// The largest picture the decoders take: 8K, DCI's 8192 x 4320 and so UHD's 7680 x 4320, the most
// phones and cameras record; 53 MB a picture in 8-bit 4:2:0.
constexpr qint64 MaxFramePixels = qint64(8192) * 4320;
// The largest frame the conversion makes: DCI 4K, 34 MiB as a 32-bit picture. A playing video keeps
// five in its track's ring and one to scale from; a larger picture is converted down to it unless a
// smaller size is asked.
constexpr qint64 MaxConvertedPixels = qint64(4096) * 2160;
// Each thread of a frame-threaded decoder holds a picture of its own, a fourth more with its
// borders and the thread's tables: those of all threads take at most this, 256 MiB, four of 8K in
// 8-bit 4:2:0.
constexpr qint64 DecoderThreadPictures = qint64(256) << 20;
constexpr int MaxDecoderThreads = 16;
// The sample rates played, a voice recorder's 4 kHz to studio masters: resampled to 48 kHz, a rate
// of a few hertz would make each sample thousands, and one far above makes the resampler's filter
// huge.
constexpr qint32 MinPlayedRate = 4000;
constexpr qint32 MaxPlayedRate = 768000;
// What one conversion gives at most, in sample frames: 1 MiB of 16-bit stereo. The rest of a
// longer frame is converted at the next reads.
constexpr qint64 MaxConvertedFrames = 262144;
// The most samples a frame of sound holds in the codecs played (FLAC's largest block is 65,535, a
// TTA frame at 768 kHz 802,481): a decoder sizes its buffers from what the header says before any
// frame.
constexpr qint64 MaxFrameSamples = qint64(1) << 20;
// The sample aspect ratios a picture is shown at, wider or narrower than its pixels; others are
// taken for square pixels.
constexpr double MaxSampleAspect = 4.0;
// How much of its end a file whose header gives no length is read for its last packet's time.
constexpr qint64 LengthScanBytes = qint64(1) << 20;

void logMedia(const QString& message)
{
    ffmpeg::log(logcat::Media, LogLevel::Error, 0, message);
}

void logReaderError(qint32 code, const char* message)
{
    ffmpeg::logAvError(logcat::Media, code, message);
}

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// value x numerator / denominator without overflowing: 0 when the result cannot be represented,
// as a lying header's length gives.
qint64 rescaled(qint64 value, qint64 numerator, qint64 denominator, AVRounding rounding = AV_ROUND_ZERO)
{
    const qint64 result = av_rescale_rnd(value, numerator, denominator, rounding);
    return result == INT64_MIN ? 0 : result;
}

// The FFmpeg bit mask of a decoder's channels; a layout without one (PCM WAV often has none) takes
// the default layout of its channel count.
quint64 channelMask(const AVChannelLayout& layout)
{
    if (layout.order == AV_CHANNEL_ORDER_NATIVE && layout.u.mask != 0) {
        return layout.u.mask;
    }
    AVChannelLayout fallback;
    av_channel_layout_default(&fallback, layout.nb_channels);
    const quint64 mask = fallback.order == AV_CHANNEL_ORDER_NATIVE ? fallback.u.mask : 0;
    av_channel_layout_uninit(&fallback);
    return mask;
}

// Degrees clockwise: the "rotate" tag, else the stream's display matrix.
qint32 streamRotation(const AVStream* stream)
{
    const AVDictionaryEntry* entry = av_dict_get(stream->metadata, "rotate", nullptr, 0);
    if (entry != nullptr && entry->value != nullptr && entry->value[0] != '\0') {
        bool ok = false;
        const qint32 value = QByteArray(entry->value).toInt(&ok, 10);
        return ok ? value : 0;
    }
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix == nullptr) {
        return 0;
    }
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(angle)) {
        return 0;
    }
    qint64 degrees = -std::llround(angle);
    degrees %= 360;
    if (degrees < 0) {
        degrees += 360;
    }
    return qint32(degrees);
}

bool playedRate(qint32 rate)
{
    return rate >= MinPlayedRate && rate <= MaxPlayedRate;
}

QString notPlayedText(int type, int codecId)
{
    return QStringLiteral("FFmpeg: the %1 stream of codec %2 is not played here")
        .arg(QLatin1String(av_get_media_type_string(AVMediaType(type))),
             QLatin1String(avcodec_get_name(AVCodecID(codecId))));
}

QString rateNotPlayedText(int codecId, qint32 rate)
{
    return QStringLiteral("FFmpeg: the audio stream of codec %1 at %2 Hz is not played here")
        .arg(QLatin1String(avcodec_get_name(AVCodecID(codecId))))
        .arg(rate);
}

// The samples a frame of the stream holds at most, as its header says: ALAC's configuration
// (FFmpeg's layout: its size, tag and version, then the frame length) tells it, other codecs'
// parameters may.
qint64 frameSamples(const AVCodecParameters* parameters)
{
    qint64 samples = parameters->frame_size;
    if (parameters->codec_id == AV_CODEC_ID_ALAC && parameters->extradata_size >= 36) {
        samples = qMax<qint64>(samples, AV_RB32(parameters->extradata + 12));
    }
    return samples;
}

enum class StreamCheck
{
    // Not of the kind, a cover picture, or not known enough yet.
    Skipped,
    Refused,
    Played,
};

// Whether the stream is one of the kind to play: no attached picture, a played decoder, which it
// sets, sound at a played rate in frames of a real codec's size and a picture within the size
// limit. Before the probe a sound's rate and channels and a picture's size may be unknown, which
// passes; after it a sound without them is skipped. A refused stream's line is set.
StreamCheck checkStream(const AVStream* stream, int type, bool probed, const AVCodec** decoder,
                        QString* refusal)
{
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->codec_type != type || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 ||
        parameters->codec_id == AV_CODEC_ID_NONE ||
        (probed && type == AVMEDIA_TYPE_AUDIO &&
         (parameters->ch_layout.nb_channels <= 0 || parameters->sample_rate <= 0))) {
        return StreamCheck::Skipped;
    }
    const AVCodec* played = ffmpeg::playedDecoder(parameters->codec_id);
    const QLatin1String codec(avcodec_get_name(parameters->codec_id));
    if (played == nullptr) {
        *refusal = notPlayedText(type, parameters->codec_id);
    } else if (type == AVMEDIA_TYPE_AUDIO && parameters->sample_rate > 0 &&
               !playedRate(parameters->sample_rate)) {
        *refusal = rateNotPlayedText(parameters->codec_id, parameters->sample_rate);
    } else if (type == AVMEDIA_TYPE_AUDIO && frameSamples(parameters) > MaxFrameSamples) {
        *refusal = QStringLiteral("FFmpeg: the audio stream of codec %1 in frames of %2 samples is not "
                                  "played here")
                       .arg(codec)
                       .arg(frameSamples(parameters));
    } else if (qint64(parameters->width) * parameters->height > MaxFramePixels) {
        *refusal = QStringLiteral("FFmpeg: the %1 stream of codec %2 at %3 x %4 is above the size limit, "
                                  "not played here")
                       .arg(QLatin1String(av_get_media_type_string(AVMediaType(type))), codec)
                       .arg(parameters->width)
                       .arg(parameters->height);
    } else {
        *decoder = played;
        return StreamCheck::Played;
    }
    return StreamCheck::Refused;
}

// The frame's samples from the one at offset on: one plane of interleaved channels, else one a
// channel.
QVarLengthArray<const uint8_t*, 8> framePlanes(const AVFrame* frame, int offset)
{
    const auto format = AVSampleFormat(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const qsizetype skipped = qsizetype(offset) * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    QVarLengthArray<const uint8_t*, 8> planes(planar ? channels : 1);
    for (qsizetype i = 0; i < planes.size(); ++i) {
        planes[i] = frame->extended_data[i] + skipped;
    }
    return planes;
}

// A thread for every 256 K pixels (a fourth of 1080p), as many as the cores at most.
int threadsFor(qint64 pixels)
{
    return int(qBound<qint64>(1, pixels >> 18, qint64(qMin(QThread::idealThreadCount(), MaxDecoderThreads))));
}

// Threads for the picture's size, at most as many as decode frames side by side with pictures of
// their own within DecoderThreadPictures: 8K takes four, 4K and 1080p a thread a core, a picture
// of 480 lines one.
int decoderThreads(const AVCodecParameters* parameters)
{
    const int width = qMax(parameters->width, 16);
    const int height = qMax(parameters->height, 16);
    const qint64 pictureBytes = av_image_get_buffer_size(
        parameters->format >= 0 ? AVPixelFormat(parameters->format) : AV_PIX_FMT_YUV420P, width, height, 1);
    const qint64 fitting = pictureBytes > 0 ? DecoderThreadPictures / (pictureBytes * 5 / 4) : 1;
    return qMin(threadsFor(qint64(width) * height), int(qMax<qint64>(1, fitting)));
}

// The image's pixels stay its own.
void keepPixels(void*, uint8_t*) {}

// The frame's size when no size is asked: the decoded one, down to the largest converted one with
// the same shape.
QSize convertedSize(int width, int height)
{
    const qint64 pixels = qint64(width) * height;
    if (pixels <= MaxConvertedPixels) {
        return QSize(width, height);
    }
    const double scale = std::sqrt(double(MaxConvertedPixels) / double(pixels));
    return QSize(qMax(2, int(width * scale) & ~1), qMax(2, int(height * scale) & ~1));
}

// A packet's presentation time, else its decoding time; AV_NOPTS_VALUE without either.
qint64 packetTime(const AVPacket* packet)
{
    return packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
}

// A packet of sound that ends after the target, or starts at it when its length is not known (a
// sample in milliseconds is none).
bool reachesTarget(const AVPacket* packet, qint64 target)
{
    const qint64 time = packetTime(packet);
    return time == AV_NOPTS_VALUE ||
           (packet->duration > 0 ? time + packet->duration > target : time >= target);
}

// The sound a decoder needs before a seek's target to give it right (Opus's 80 ms), in the stream's
// time base.
qint64 seekPreroll(const AVStream* stream)
{
    const AVCodecParameters* sound = stream->codecpar;
    return sound->sample_rate > 0
               ? av_rescale_q(sound->seek_preroll, AVRational{1, sound->sample_rate}, stream->time_base)
               : 0;
}

void freePackets(QList<AVPacket*>& packets)
{
    for (AVPacket* packet : std::as_const(packets)) {
        av_packet_free(&packet);
    }
    packets.clear();
}

// Half a frame of the video stream in its time base, or none when its rate is not known.
qint64 halfFrame(const AVStream* stream)
{
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        return 0;
    }
    return av_rescale_q(1, av_inv_q(rate), stream->time_base) / 2;
}

} // namespace

FFmpegReader::FFmpegReader(const QByteArray& data)
    : m_data(data)
    , m_videoIndex(AVERROR_STREAM_NOT_FOUND)
    , m_audioIndex(AVERROR_STREAM_NOT_FOUND)
    , m_audioTarget(AV_NOPTS_VALUE)
{}

FFmpegReader::FFmpegReader(QIODevice* device)
    : m_device(device)
    , m_videoIndex(AVERROR_STREAM_NOT_FOUND)
    , m_audioIndex(AVERROR_STREAM_NOT_FOUND)
    , m_audioTarget(AV_NOPTS_VALUE)
{}

FFmpegReader::~FFmpegReader()
{
    close();
}

int FFmpegReader::readData(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<FFmpegReader*>(opaque);
    if (self->deadlinePassed()) {
        return AVERROR_EXIT;
    }
    const qint64 count = qMin<qint64>(size, self->m_data.size() - self->m_readPosition);
    if (count <= 0) {
        // FFmpeg 5 wants an error code at the end, not 0.
        return AVERROR_EOF;
    }
    std::memcpy(buffer, self->m_data.constData() + self->m_readPosition, size_t(count));
    self->m_readPosition += count;
    return int(count);
}

int64_t FFmpegReader::seekData(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<FFmpegReader*>(opaque);
    const qint64 size = self->m_data.size();
    qint64 target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = self->m_readPosition + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    case AVSEEK_SIZE:
        return size;
    default:
        return -1;
    }
    if (target < 0 || target > size) {
        return -1;
    }
    self->m_readPosition = target;
    return target;
}

int FFmpegReader::readDevice(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<FFmpegReader*>(opaque);
    if (self->deadlinePassed()) {
        return AVERROR_EXIT;
    }
    const qint64 count = self->m_device->read(reinterpret_cast<char*>(buffer), size);
    if (count < 0) {
        ffmpeg::log(logcat::Media, LogLevel::Error, 0,
                    "FFmpegPlayerCore::Impl::_read() return -1 (buf_size =", size, ")");
        return -1;
    }
    return count == 0 ? AVERROR_EOF : int(count);
}

int64_t FFmpegReader::seekDevice(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<FFmpegReader*>(opaque);
    QIODevice* device = self->m_device;
    bool done = false;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        done = device->seek(offset);
        break;
    case SEEK_CUR:
        done = device->seek(device->pos() + offset);
        break;
    case SEEK_END:
        done = device->seek(device->size() + offset);
        break;
    case AVSEEK_SIZE:
        return self->m_deviceSize;
    default:
        break;
    }
    const qint64 position = done ? device->pos() : -1;
    if (position == -1) {
        ffmpeg::log(logcat::Media, LogLevel::Error, 0,
                    "FFmpegPlayerCore::Impl::_seek() return -1 (offset =", qint64(offset),
                    ", whence =", whence, ")");
        return -1;
    }
    return position;
}

int FFmpegReader::interrupted(void* opaque)
{
    return static_cast<const FFmpegReader*>(opaque)->deadlinePassed() ? 1 : 0;
}

void FFmpegReader::armDeadline()
{
    m_deadline.store(steadyNow() + std::chrono::nanoseconds(OperationDeadline).count(),
                     std::memory_order_relaxed);
}

bool FFmpegReader::deadlinePassed() const
{
    return m_interrupted.load(std::memory_order_relaxed) ||
           steadyNow() > m_deadline.load(std::memory_order_relaxed);
}

void FFmpegReader::interrupt()
{
    m_interrupted.store(true, std::memory_order_relaxed);
}

bool FFmpegReader::open()
{
    if (m_opened) {
        return true;
    }
    armDeadline();
    if (m_data.isEmpty() && m_device == nullptr) {
        logMedia(QStringLiteral("FFmpeg: both data and device are null"));
        return false;
    }
    if (m_device != nullptr) {
        if (m_device->isOpen()) {
            m_device->reset();
        } else if (!m_device->open(QIODevice::ReadOnly)) {
            logMedia(QStringLiteral("FFmpeg: unable to open device"));
            return false;
        }
        m_deviceSize = m_device->bytesAvailable();
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (buffer == nullptr) {
        logReaderError(0, "FFmpeg: av_malloc");
        return false;
    }
    const bool fromData = !m_data.isEmpty();
    m_ioContext = avio_alloc_context(buffer, IoBufferSize, 0, this, fromData ? &readData : &readDevice,
                                     nullptr, fromData ? &seekData : &seekDevice);
    if (m_ioContext == nullptr) {
        av_free(buffer);
        logReaderError(0, "FFmpeg: avio_alloc_context");
        return false;
    }
    m_format = avformat_alloc_context();
    if (m_format == nullptr) {
        logReaderError(0, "FFmpeg: avformat_alloc_context");
        close();
        return false;
    }
    m_format->pb = m_ioContext;
    m_format->interrupt_callback.callback = &interrupted;
    m_format->interrupt_callback.opaque = this;
    if (!ffmpeg::limitInput(m_format)) {
        logReaderError(0, "FFmpeg: av_strdup");
        close();
        return false;
    }
    // The container is probed as the open would, so that a refused one is named.
    const AVInputFormat* container = nullptr;
    int result = av_probe_input_buffer2(m_ioContext, &container, nullptr, nullptr, 0, 0);
    if (result < 0) {
        logReaderError(result, "FFmpeg: avformat_open_input");
        close();
        return false;
    }
    if (!ffmpeg::isPlayedFormat(container)) {
        const QString name = QLatin1String(container->name);
        logMedia(QStringLiteral("FFmpeg: the container %1 is not played here")
                     .arg(container->long_name != nullptr
                              ? QStringLiteral("%1 (%2)").arg(name, QString::fromUtf8(container->long_name))
                              : name));
        close();
        return false;
    }
    result = avformat_open_input(&m_format, nullptr, container, nullptr);
    if (result < 0) {
        // A failed open frees the format context.
        m_format = nullptr;
        logReaderError(result, "FFmpeg: avformat_open_input");
        close();
        return false;
    }
    m_inputOpened = true;
    // Only the streams to play are probed, so that a file of many streams costs what those cost:
    // the others are discarded, and taken for data streams while the probe runs, so that it opens
    // no decoder for them (some size their buffers from the header alone).
    discardUnplayedStreams();
    QList<QPair<AVStream*, AVMediaType>> hidden;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream* stream = m_format->streams[i];
        if (stream->discard == AVDISCARD_ALL) {
            hidden.append({stream, stream->codecpar->codec_type});
            stream->codecpar->codec_type = AVMEDIA_TYPE_DATA;
        }
    }
    // The probe decodes frames too.
    QList<AVDictionary*> options(qsizetype(m_format->nb_streams), nullptr);
    for (AVDictionary*& streamOptions : options) {
        av_dict_set_int(&streamOptions, "max_pixels", MaxFramePixels, 0);
    }
    result = avformat_find_stream_info(m_format, options.data());
    for (AVDictionary*& streamOptions : options) {
        av_dict_free(&streamOptions);
    }
    for (const auto& [stream, type] : std::as_const(hidden)) {
        stream->codecpar->codec_type = type;
    }
    if (result < 0) {
        logReaderError(result, "FFmpeg: avformat_find_stream_info");
        close();
        return false;
    }
    m_fileDuration = m_format->duration != AV_NOPTS_VALUE ? m_format->duration : lastPacketEnd();
    if (!openVideo() || !openAudio()) {
        close();
        return false;
    }
    m_startTime = m_format->start_time != AV_NOPTS_VALUE ? m_format->start_time : 0;
    if (m_videoIndex < 0 && m_audioIndex < 0) {
        // A refused stream has said why already.
        if (!m_streamRefused) {
            logReaderError(m_audioIndex, "FFmpeg: av_find_best_stream");
        }
        close();
        return false;
    }
    if (m_videoIndex >= 0) {
        const AVStream* stream = m_format->streams[m_videoIndex];
        if (stream->duration != AV_NOPTS_VALUE) {
            m_duration =
                rescaled(stream->duration, qint64(stream->time_base.num) * 1000, stream->time_base.den);
        } else if (m_fileDuration != AV_NOPTS_VALUE && m_fileDuration > 0) {
            // Matroska and WebM keep the length in the container only, a browser's recording nowhere.
            m_duration = m_fileDuration / 1000;
        } else {
            m_duration = 0;
        }
    } else {
        m_duration = m_outputRate > 0 ? rescaled(m_durationInSamples, 1000, m_outputRate) : 0;
    }
    m_opened = true;
    return true;
}

int FFmpegReader::candidateStream(int type)
{
    const AVCodec* decoder = nullptr;
    return chooseStream(type, false, &decoder);
}

void FFmpegReader::discardUnplayedStreams()
{
    const int video = candidateStream(AVMEDIA_TYPE_VIDEO);
    const int audio = candidateStream(AVMEDIA_TYPE_AUDIO);
    // A stream whose codec the header does not name yet may be the one to play: the first such
    // stays for the probe to tell. Subtitles and attachments are never played.
    int unknown = -1;
    for (unsigned i = 0; i < m_format->nb_streams && (video < 0 || audio < 0) && unknown < 0; ++i) {
        const AVCodecParameters* parameters = m_format->streams[i]->codecpar;
        if (parameters->codec_id == AV_CODEC_ID_NONE && parameters->codec_type != AVMEDIA_TYPE_SUBTITLE &&
            parameters->codec_type != AVMEDIA_TYPE_ATTACHMENT) {
            unknown = int(i);
        }
    }
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (int(i) != video && int(i) != audio && int(i) != unknown) {
            m_format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
}

int FFmpegReader::playedStream(int type, const AVCodec** decoder)
{
    return chooseStream(type, true, decoder);
}

int FFmpegReader::chooseStream(int type, bool probed, const AVCodec** decoder)
{
    const int best = av_find_best_stream(m_format, AVMediaType(type), -1, -1, nullptr, 0);
    QString refusal;
    for (int i = -1; i < int(m_format->nb_streams); ++i) {
        const int index = i < 0 ? best : i;
        if (index < 0 || m_format->streams[index]->discard == AVDISCARD_ALL) {
            continue;
        }
        QString refused;
        const StreamCheck check = checkStream(m_format->streams[index], type, probed, decoder, &refused);
        if (check == StreamCheck::Played) {
            return index;
        }
        if (check == StreamCheck::Refused && refusal.isEmpty()) {
            refusal = refused;
        }
    }
    if (!refusal.isEmpty()) {
        logMedia(refusal);
        m_streamRefused = true;
    }
    return AVERROR_STREAM_NOT_FOUND;
}

qint64 FFmpegReader::lastPacketEnd()
{
    if (m_device != nullptr && m_device->isSequential()) {
        return AV_NOPTS_VALUE;
    }
    const qint64 size = !m_data.isEmpty() ? m_data.size() : m_deviceSize;
    // A demuxer of its own over the same bytes, so that this one's place, state and index stay as
    // they are; the source's place is put back after.
    const qint64 position = m_device != nullptr ? m_device->pos() : m_readPosition;
    if (m_device != nullptr && !m_device->seek(0)) {
        return AV_NOPTS_VALUE;
    }
    m_readPosition = 0;
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    const bool fromData = !m_data.isEmpty();
    AVIOContext* io = buffer == nullptr ? nullptr
                                        : avio_alloc_context(buffer, IoBufferSize, 0, this,
                                                             fromData ? &readData : &readDevice, nullptr,
                                                             fromData ? &seekData : &seekDevice);
    if (io == nullptr) {
        av_free(buffer);
        return AV_NOPTS_VALUE;
    }
    AVFormatContext* tail = avformat_alloc_context();
    bool opened = false;
    if (tail != nullptr && ffmpeg::limitInput(tail)) {
        tail->pb = io;
        tail->interrupt_callback = m_format->interrupt_callback;
        // A failed open frees the context.
        opened = avformat_open_input(&tail, nullptr, m_format->iformat, nullptr) >= 0;
    }
    qint64 end = AV_NOPTS_VALUE;
    // From the start of a small file, else from a little before the end.
    if (opened &&
        (size <= LengthScanBytes || av_seek_frame(tail, -1, size - LengthScanBytes, AVSEEK_FLAG_BYTE) >= 0)) {
        AVPacket* packet = av_packet_alloc();
        while (packet != nullptr && av_read_frame(tail, packet) >= 0) {
            const qint64 time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (time != AV_NOPTS_VALUE && packet->stream_index < int(m_format->nb_streams) &&
                m_format->streams[packet->stream_index]->discard != AVDISCARD_ALL) {
                const qint64 at =
                    av_rescale_q(av_sat_add64(time, packet->duration),
                                 tail->streams[packet->stream_index]->time_base, AV_TIME_BASE_Q);
                end = end == AV_NOPTS_VALUE ? at : qMax(end, at);
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    if (opened) {
        avformat_close_input(&tail);
    } else {
        avformat_free_context(tail);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    if (m_device != nullptr) {
        m_device->seek(position);
    } else {
        m_readPosition = position;
    }
    const qint64 start = m_format->start_time != AV_NOPTS_VALUE ? m_format->start_time : 0;
    return end != AV_NOPTS_VALUE && end > start ? end - start : AV_NOPTS_VALUE;
}

bool FFmpegReader::openVideo()
{
    m_videoIndex = playedStream(AVMEDIA_TYPE_VIDEO, &m_videoDecoder);
    if (m_videoIndex < 0) {
        return true;
    }
    AVStream* stream = m_format->streams[m_videoIndex];
    m_rotation = streamRotation(stream);
    const AVRational aspect = av_guess_sample_aspect_ratio(m_format, stream, nullptr);
    const double sampleAspect = aspect.num > 0 && aspect.den > 0 ? av_q2d(aspect) : 1.0;
    m_sampleAspect =
        sampleAspect >= 1.0 / MaxSampleAspect && sampleAspect <= MaxSampleAspect ? sampleAspect : 1.0;
    m_videoContext = avcodec_alloc_context3(nullptr);
    if (m_videoContext == nullptr) {
        logMedia(QStringLiteral("FFmpeg: avcodec_alloc_context"));
        return false;
    }
    int result = avcodec_parameters_to_context(m_videoContext, stream->codecpar);
    if (result < 0) {
        logReaderError(result, "FFmpeg: avcodec_parameters_to_context");
        return false;
    }
    m_videoContext->pkt_timebase = stream->time_base;
    m_videoContext->max_pixels = MaxFramePixels;
    m_videoContext->thread_count = decoderThreads(stream->codecpar);
    m_videoContext->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    result = avcodec_open2(m_videoContext, m_videoDecoder, nullptr);
    if (result < 0) {
        logReaderError(result, "FFmpeg: avcodec_open2");
        return false;
    }
    m_videoFrame = av_frame_alloc();
    if (m_videoFrame == nullptr) {
        logReaderError(0, "FFmpeg: av_frame_alloc");
        return false;
    }
    return true;
}

bool FFmpegReader::openAudio()
{
    m_audioIndex = playedStream(AVMEDIA_TYPE_AUDIO, &m_audioDecoder);
    if (m_audioIndex < 0) {
        return true;
    }
    const AVStream* stream = m_format->streams[m_audioIndex];
    m_inputRate = stream->codecpar->sample_rate;
    if (stream->duration != AV_NOPTS_VALUE) {
        m_durationInSamples =
            rescaled(stream->duration, qint64(stream->time_base.num) * m_inputRate, stream->time_base.den);
    } else if (m_fileDuration != AV_NOPTS_VALUE) {
        m_durationInSamples = rescaled(m_fileDuration, m_inputRate, 1000000);
    } else {
        m_durationInSamples = 0;
    }
    m_audioContext = avcodec_alloc_context3(nullptr);
    if (m_audioContext == nullptr) {
        logMedia(QStringLiteral("FFmpeg: avcodec_alloc_context3"));
        return false;
    }
    int result = avcodec_parameters_to_context(m_audioContext, stream->codecpar);
    if (result < 0) {
        logReaderError(result, "FFmpeg: avcodec_parameters_to_context");
        return false;
    }
    m_audioContext->pkt_timebase = stream->time_base;
    result = avcodec_open2(m_audioContext, m_audioDecoder, nullptr);
    if (result < 0) {
        logReaderError(result, "FFmpeg: avcodec_open2");
        return false;
    }
    m_audioFrame = av_frame_alloc();
    if (m_audioFrame == nullptr) {
        logReaderError(0, "FFmpeg: av_frame_alloc");
        return false;
    }
    const qint32 format = m_audioContext->sample_fmt;
    const quint64 layout = channelMask(m_audioContext->ch_layout);
    if (alBufferFormat(layout, format, m_inputRate, &m_alFormat, &m_bytesPerFrame)) {
        // Played as decoded, until a frame says otherwise.
        m_inputFormat = m_outputFormat = format;
        m_inputLayout = m_outputLayout = layout;
        m_outputRate = m_inputRate;
        return true;
    }
    m_outputFormat = AV_SAMPLE_FMT_S16;
    m_outputLayout = AV_CH_LAYOUT_STEREO;
    m_outputRate = m_inputRate == 44100 ? 44100 : 48000;
    m_bytesPerFrame = 4;
    m_alFormat = 0x1103;
    m_durationInSamples = rescaled(m_durationInSamples, m_outputRate, m_inputRate, AV_ROUND_UP);
    return setUpResampler(format, layout, m_inputRate);
}

bool FFmpegReader::setUpResampler(qint32 format, quint64 layout, qint32 rate)
{
    swr_free(&m_resampler);
    AVChannelLayout input{};
    av_channel_layout_from_mask(&input, layout);
    AVChannelLayout output{};
    av_channel_layout_from_mask(&output, m_outputLayout);
    int result = swr_alloc_set_opts2(&m_resampler, &output, AVSampleFormat(m_outputFormat), m_outputRate,
                                     &input, AVSampleFormat(format), rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    if (result < 0 || m_resampler == nullptr) {
        logReaderError(result, "FFmpeg: swr_alloc");
        return false;
    }
    result = swr_init(m_resampler);
    if (result < 0) {
        logReaderError(result, "FFmpeg: swr_init");
        return false;
    }
    m_inputFormat = format;
    m_inputLayout = layout;
    m_inputRate = rate;
    return true;
}

bool FFmpegReader::reserveConversion(qint64 samples)
{
    if (samples <= m_conversionCapacity) {
        return true;
    }
    if (m_conversion != nullptr) {
        av_freep(&m_conversion[0]);
        av_freep(&m_conversion);
    }
    m_conversionCapacity = 0;
    const int result = av_samples_alloc_array_and_samples(&m_conversion, nullptr, outputChannels(),
                                                          int(samples), AVSampleFormat(m_outputFormat), 1);
    if (result < 0) {
        m_conversion = nullptr;
        logReaderError(result, "FFmpeg: av_samples_alloc_array_and_samples");
        return false;
    }
    m_conversionCapacity = qint32(samples);
    return true;
}

int FFmpegReader::outputChannels() const
{
    return av_popcount64(m_outputLayout);
}

void FFmpegReader::clearVideoQueue()
{
    QMutexLocker locker(&m_queueMutex);
    for (AVPacket* packet : std::as_const(m_videoQueue)) {
        av_packet_free(&packet);
    }
    m_videoQueue.clear();
}

void FFmpegReader::clearAudioQueue()
{
    freePackets(m_audioQueue);
}

void FFmpegReader::close()
{
    clearVideoQueue();
    clearAudioQueue();
    av_frame_free(&m_videoFrame);
    av_frame_free(&m_audioFrame);
    avcodec_free_context(&m_videoContext);
    avcodec_free_context(&m_audioContext);
    if (m_inputOpened) {
        avformat_close_input(&m_format);
    } else {
        avformat_free_context(m_format);
    }
    m_format = nullptr;
    if (m_ioContext != nullptr) {
        av_freep(&m_ioContext->buffer);
        avio_context_free(&m_ioContext);
    }
    swr_free(&m_resampler);
    if (m_conversion != nullptr) {
        av_freep(&m_conversion[0]);
        av_freep(&m_conversion);
    }
    m_conversionCapacity = 0;
    m_formatChanged = false;
    m_audioRefused = false;
    m_audioFrameOffset = 0;
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_videoDecoder = nullptr;
    m_audioDecoder = nullptr;
    m_inputOpened = false;
    m_streamRefused = false;
    m_videoIndex = AVERROR_STREAM_NOT_FOUND;
    m_audioIndex = AVERROR_STREAM_NOT_FOUND;
    m_preview = QImage();
    m_videoClock = 0.0;
    m_audioClock.store(0.0, std::memory_order_relaxed);
    m_startTime = 0;
    m_audioTarget = AV_NOPTS_VALUE;
    m_framePending = false;
    m_readPosition = 0;
    m_demuxEnded = false;
    m_audioDrained = false;
    m_videoDraining = false;
    m_videoEnded = false;
    m_opened = false;
}

bool FFmpegReader::hasVideo() const
{
    return m_opened && m_videoIndex >= 0;
}

bool FFmpegReader::hasAudio() const
{
    return m_opened && m_audioIndex >= 0;
}

bool FFmpegReader::isAnimation() const
{
    if (!m_opened || m_audioIndex >= 0 || m_videoContext == nullptr || m_duration > AnimationMaxDurationMs) {
        return false;
    }
    const qint64 size = !m_data.isEmpty() ? m_data.size() : m_deviceSize;
    return size <= AnimationMaxBytes && m_videoContext->codec_id == AV_CODEC_ID_H264;
}

MediaReader::ReadResult FFmpegReader::readAudio(QByteArray& pcm, qint64& samples)
{
    if (!m_opened) {
        return NotOpened;
    }
    if (m_audioDrained) {
        return EndOfStream;
    }
    armDeadline();
    const qint64 before = samples;
    if (audioFramePending()) {
        // The rest of a long frame, and the other frames of its packet, before the next packet.
        if (!receiveAudio(pcm, samples)) {
            return Error;
        }
        return m_demuxEnded && !audioFramePending() ? finishAudio(pcm, samples, before) : Ok;
    }
    // What a seek read past comes first.
    AVPacket* packet = m_audioQueue.isEmpty() ? nullptr : m_audioQueue.takeFirst();
    int result = 0;
    if (packet == nullptr) {
        packet = av_packet_alloc();
        result = av_read_frame(m_format, packet);
    }
    if (result < 0) {
        av_packet_free(&packet);
        if (result != AVERROR_EOF) {
            logReaderError(result, "FFmpeg: av_read_frame");
            return Error;
        }
        if (!m_demuxEnded && m_videoIndex >= 0) {
            // A packet of no stream tells the video side to drain its decoder.
            AVPacket* marker = av_packet_alloc();
            marker->stream_index = DrainMarker;
            QMutexLocker locker(&m_queueMutex);
            m_videoQueue.append(marker);
        }
        m_demuxEnded = true;
        if (m_audioIndex < 0) {
            return EndOfStream;
        }
        if (!m_audioRefused) {
            avcodec_send_packet(m_audioContext, nullptr);
            if (!receiveAudio(pcm, samples)) {
                return Error;
            }
            if (audioFramePending()) {
                return Ok;
            }
        }
        return finishAudio(pcm, samples, before);
    }
    if (packet->stream_index == m_videoIndex) {
        QMutexLocker locker(&m_queueMutex);
        m_videoQueue.append(packet);
        return Ok;
    }
    // Once a frame has been refused, the sound is over and the video goes on.
    if (packet->stream_index != m_audioIndex || m_audioRefused) {
        av_packet_free(&packet);
        return Ok;
    }
    const int sent = avcodec_send_packet(m_audioContext, packet);
    av_packet_free(&packet);
    if (sent < 0) {
        logReaderError(sent, "FFmpeg: avcodec_send_packet");
        return Error;
    }
    return receiveAudio(pcm, samples) ? Ok : Error;
}

MediaReader::ReadResult FFmpegReader::finishAudio(QByteArray& pcm, qint64& samples, qint64 before)
{
    if (m_resampler != nullptr && !flushResampler(pcm, samples)) {
        return Error;
    }
    m_audioDrained = true;
    return samples > before ? Ok : EndOfStream;
}

bool FFmpegReader::audioFramePending() const
{
    return m_audioFrame != nullptr && m_audioFrameOffset < m_audioFrame->nb_samples;
}

bool FFmpegReader::receiveAudio(QByteArray& pcm, qint64& samples)
{
    // A packet may hold several frames; a decoder that wants more input answers EAGAIN.
    for (;;) {
        if (audioFramePending()) {
            if (!appendAudioFrame(pcm, samples)) {
                av_frame_unref(m_audioFrame);
                return false;
            }
            if (audioFramePending() || m_audioRefused) {
                return true;
            }
        }
        av_frame_unref(m_audioFrame);
        const int result = avcodec_receive_frame(m_audioContext, m_audioFrame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return true;
        }
        if (result < 0) {
            logReaderError(result, "FFmpeg: avcodec_decode_audio4");
            return false;
        }
        m_audioFrameOffset = 0;
        trimToAudioTarget();
    }
}

bool FFmpegReader::appendAudioFrame(QByteArray& pcm, qint64& samples)
{
    if (m_audioFrameOffset == 0) {
        if (!playedRate(m_audioFrame->sample_rate)) {
            logMedia(rateNotPlayedText(m_audioContext->codec_id, m_audioFrame->sample_rate));
            m_audioRefused = true;
            av_frame_unref(m_audioFrame);
            return true;
        }
        // A decoder may change the channels, the rate or the sample format at any frame (an MP3's
        // headers say them per frame): the conversion follows what the frame holds.
        const quint64 layout = channelMask(m_audioFrame->ch_layout);
        if (m_audioFrame->format != m_inputFormat || layout != m_inputLayout ||
            m_audioFrame->sample_rate != m_inputRate) {
            if (!m_formatChanged) {
                m_formatChanged = true;
                logMedia(QStringLiteral("FFmpeg: the audio changes to %1 channels at %2 Hz")
                             .arg(m_audioFrame->ch_layout.nb_channels)
                             .arg(m_audioFrame->sample_rate));
            }
            if (!setUpResampler(m_audioFrame->format, layout, m_audioFrame->sample_rate)) {
                return false;
            }
        }
    }
    const int offset = m_audioFrameOffset;
    const qint64 left = m_audioFrame->nb_samples - offset;
    int count = 0;
    int bytes = 0;
    const uint8_t* converted = nullptr;
    if (m_resampler != nullptr) {
        const qint64 delay = swr_get_delay(m_resampler, m_inputRate);
        const qint64 room =
            av_rescale_rnd(MaxConvertedFrames, m_inputRate, m_outputRate, AV_ROUND_DOWN) - delay;
        count = int(qBound<qint64>(1, room, left));
        const qint64 needed = av_rescale_rnd(delay + count, m_outputRate, m_inputRate, AV_ROUND_UP);
        if (!reserveConversion(needed)) {
            return false;
        }
        QVarLengthArray<const uint8_t*, 8> input = framePlanes(m_audioFrame, offset);
        const int given = swr_convert(m_resampler, m_conversion, int(needed), input.data(), count);
        if (given < 0) {
            logReaderError(given, "FFmpeg: swr_convert");
            return false;
        }
        bytes =
            av_samples_get_buffer_size(nullptr, outputChannels(), given, AVSampleFormat(m_outputFormat), 1);
        samples += given;
        converted = m_conversion[0];
    } else {
        // The frame is what is played: its first plane holds all of it.
        count = int(qMin(MaxConvertedFrames, left));
        bytes = av_samples_get_buffer_size(nullptr, m_audioFrame->ch_layout.nb_channels, count,
                                           AVSampleFormat(m_audioFrame->format), 1);
        samples += count;
        converted = framePlanes(m_audioFrame, offset).at(0);
    }
    m_audioFrameOffset += count;
    // No samples give an error, not 0, and a negative length would be taken as a C string's.
    bytes = qMax(bytes, 0);
    if (bytes > 0) {
        pcm.append(reinterpret_cast<const char*>(converted), bytes);
    }
    const AVStream* stream = m_format->streams[m_audioIndex];
    if (m_audioFrame->pts != AV_NOPTS_VALUE) {
        m_audioClock.store(double(m_audioFrame->pts) * av_q2d(stream->time_base) -
                               double(m_startTime) / AV_TIME_BASE +
                               double(offset) / m_audioFrame->sample_rate,
                           std::memory_order_relaxed);
    } else {
        const int bytesPerSample = av_get_bytes_per_sample(m_audioContext->sample_fmt);
        const double rate =
            double(bytesPerSample) * m_audioContext->ch_layout.nb_channels * m_audioContext->sample_rate;
        if (rate > 0) {
            m_audioClock.store(audioClock() + bytes / rate, std::memory_order_relaxed);
        }
    }
    return true;
}

bool FFmpegReader::flushResampler(QByteArray& pcm, qint64& samples)
{
    const qint64 pending = swr_get_delay(m_resampler, m_outputRate);
    if (pending <= 0 || m_conversion == nullptr) {
        return true;
    }
    const int converted =
        swr_convert(m_resampler, m_conversion, qMin<int>(m_conversionCapacity, int(pending)), nullptr, 0);
    if (converted < 0) {
        logReaderError(converted, "FFmpeg: swr_convert");
        return false;
    }
    const int bytes =
        av_samples_get_buffer_size(nullptr, outputChannels(), converted, AVSampleFormat(m_outputFormat), 1);
    if (bytes > 0) {
        pcm.append(reinterpret_cast<const char*>(m_conversion[0]), bytes);
        samples += converted;
    }
    return true;
}

MediaReader::ReadResult FFmpegReader::readVideoFrame(VideoFrame* frame, bool fromQueue)
{
    if (!m_opened) {
        return NotOpened;
    }
    armDeadline();
    if (m_videoIndex < 0) {
        // Nothing to decode: read the file to its end as the callers expect.
        for (;;) {
            QMutexLocker decoding(&m_decodingMutex);
            if (fromQueue) {
                return NoData;
            }
            AVPacket* packet = av_packet_alloc();
            const int result = av_read_frame(m_format, packet);
            av_packet_free(&packet);
            if (result == AVERROR_EOF) {
                return EndOfStream;
            }
            if (result < 0) {
                logReaderError(result, "FFmpeg: av_read_frame");
                return Error;
            }
        }
    }
    for (;;) {
        QMutexLocker decoding(&m_decodingMutex);
        if (m_videoEnded) {
            return EndOfStream;
        }
        // The picture a seek decoded to, then the frames the decoder holds: one packet may give
        // several, or none.
        const int received = m_framePending ? 0 : avcodec_receive_frame(m_videoContext, m_videoFrame);
        m_framePending = false;
        if (received == 0) {
            if (!convertFrame(frame)) {
                av_frame_unref(m_videoFrame);
                return Error;
            }
            stampFrame(frame);
            frame->state = VideoFrame::Ready;
            av_frame_unref(m_videoFrame);
            return Ok;
        }
        if (received == AVERROR_EOF) {
            m_videoEnded = true;
            return EndOfStream;
        }
        if (received != AVERROR(EAGAIN)) {
            av_frame_unref(m_videoFrame);
            logReaderError(received, "FFmpeg: avcodec_receive_frame");
            return Error;
        }
        if (m_videoDraining) {
            m_videoEnded = true;
            return EndOfStream;
        }
        // Packets queued by the audio side or by a seek come first.
        AVPacket* packet = nullptr;
        {
            QMutexLocker queue(&m_queueMutex);
            if (!m_videoQueue.isEmpty()) {
                packet = m_videoQueue.takeFirst();
            } else if (fromQueue) {
                return NoData;
            }
        }
        if (packet == nullptr) {
            packet = av_packet_alloc();
            const int result = av_read_frame(m_format, packet);
            if (result < 0) {
                av_packet_free(&packet);
                if (result != AVERROR_EOF) {
                    logReaderError(result, "FFmpeg: av_read_frame");
                    return Error;
                }
                packet = av_packet_alloc();
                packet->stream_index = DrainMarker;
            }
        }
        const bool drain = packet->stream_index == DrainMarker;
        if (!drain && packet->stream_index != m_videoIndex) {
            av_packet_free(&packet);
            continue;
        }
        const int sent = avcodec_send_packet(m_videoContext, drain ? nullptr : packet);
        av_packet_free(&packet);
        if (drain) {
            m_videoDraining = true;
        }
        if (sent < 0 && sent != AVERROR_EOF) {
            logReaderError(sent, "FFmpeg: avcodec_send_packet");
            return Error;
        }
    }
}

void FFmpegReader::setFrameSize(const QSize& size)
{
    QMutexLocker decoding(&m_decodingMutex);
    m_frameSize = size;
}

QSize FFmpegReader::decodedSize() const
{
    return m_videoContext != nullptr ? QSize(m_videoContext->width, m_videoContext->height) : QSize();
}

bool FFmpegReader::convertFrame(VideoFrame* frame)
{
    const int width = m_videoFrame->width;
    const int height = m_videoFrame->height;
    if (qint64(width) * height > MaxFramePixels) {
        logMedia(QStringLiteral("FFmpeg: a frame of %1 x %2 is above the size limit").arg(width).arg(height));
        return false;
    }
    const bool turned = m_rotation % 90 == 0 && m_rotation % 180 != 0;
    // The frame size is of the upright picture, which the rotation below makes.
    // Of the shape the picture is shown at: pixels that are not square are made so. A size asked
    // past the largest converted one (a video shown on a screen larger than DCI 4K) is converted down
    // to it.
    const int shownWidth = qMax(1, int(std::lround(width * m_sampleAspect)));
    const QSize asked = turned ? m_frameSize.transposed() : m_frameSize;
    const QSize target =
        asked.isEmpty() ? convertedSize(shownWidth, height) : convertedSize(asked.width(), asked.height());
    const bool scaled = target != QSize(width, height);
    QImage& image = frame->image;
    if (image.isNull() || image.size() != target || image.format() != QImage::Format_ARGB32_Premultiplied ||
        !isFrameImageAligned(image)) {
        image = makeFrameImage(target.width(), target.height());
        if (image.isNull()) {
            return false;
        }
    }
    const int format = m_videoFrame->format >= 0 ? m_videoFrame->format : m_videoContext->pix_fmt;
    uchar* bits = image.bits();
    const int bytesPerLine = int(image.bytesPerLine());
    if (format == AV_PIX_FMT_BGRA && !scaled) {
        // A bottom-up frame has a negative line size: data[0] is its top row all the same.
        const qsizetype stride = m_videoFrame->linesize[0];
        const qsizetype line = qMin(qAbs(stride), qsizetype(bytesPerLine));
        if (m_videoFrame->data[0] == nullptr || line < qsizetype(width) * 4) {
            logReaderError(0, "FFmpeg: bad frame line size");
            return false;
        }
        for (int y = 0; y < height; ++y) {
            std::memcpy(bits + qsizetype(y) * bytesPerLine, m_videoFrame->data[0] + qsizetype(y) * stride,
                        size_t(line));
        }
    } else {
        if (!scaleInto(image, format)) {
            return false;
        }
    }
    if (m_rotation != 0 && m_rotation % 90 == 0) {
        image = image.transformed(QTransform().rotate(m_rotation, Qt::ZAxis), Qt::FastTransformation);
    }
    return true;
}

bool FFmpegReader::scaleInto(QImage& image, int format)
{
    const std::array<int, 5> shape{m_videoFrame->width, m_videoFrame->height, format, image.width(),
                                   image.height()};
    if (m_scaler == nullptr || shape != m_scalerShape) {
        sws_freeContext(m_scaler);
        m_scaler = sws_alloc_context();
        const bool scaled = image.size() != QSize(m_videoFrame->width, m_videoFrame->height);
        // Each thread converts a band of the picture, so that a large one takes a frame's time.
        const bool set = m_scaler != nullptr && av_opt_set_int(m_scaler, "srcw", shape[0], 0) >= 0 &&
                         av_opt_set_int(m_scaler, "srch", shape[1], 0) >= 0 &&
                         av_opt_set_int(m_scaler, "src_format", format, 0) >= 0 &&
                         av_opt_set_int(m_scaler, "dstw", shape[3], 0) >= 0 &&
                         av_opt_set_int(m_scaler, "dsth", shape[4], 0) >= 0 &&
                         av_opt_set_int(m_scaler, "dst_format", AV_PIX_FMT_BGRA, 0) >= 0 &&
                         av_opt_set_int(m_scaler, "sws_flags", scaled ? SWS_BILINEAR : 0, 0) >= 0 &&
                         av_opt_set_int(m_scaler, "threads", threadsFor(qint64(shape[3]) * shape[4]), 0) >= 0;
        if (!set || sws_init_context(m_scaler, nullptr, nullptr) < 0) {
            sws_freeContext(m_scaler);
            m_scaler = nullptr;
            logReaderError(0, "FFmpeg: sws_scale");
            return false;
        }
        m_scalerShape = shape;
    }
    // The image's pixels as the target frame, which the scaler then neither allocates nor frees.
    AVFrame* target = av_frame_alloc();
    if (target == nullptr) {
        logReaderError(0, "FFmpeg: av_frame_alloc");
        return false;
    }
    target->width = image.width();
    target->height = image.height();
    target->format = AV_PIX_FMT_BGRA;
    target->data[0] = image.bits();
    target->linesize[0] = int(image.bytesPerLine());
    target->buf[0] = av_buffer_create(image.bits(), int(image.sizeInBytes()), &keepPixels, nullptr, 0);
    const int result =
        target->buf[0] != nullptr ? sws_scale_frame(m_scaler, target, m_videoFrame) : AVERROR(ENOMEM);
    av_frame_free(&target);
    if (result < 0) {
        logReaderError(result, "FFmpeg: sws_scale");
        return false;
    }
    return true;
}

void FFmpegReader::stampFrame(VideoFrame* frame)
{
    const AVStream* stream = m_format->streams[m_videoIndex];
    const double base = av_q2d(stream->time_base);
    const qint64 stamp = m_videoFrame->best_effort_timestamp;
    const double t =
        stamp != AV_NOPTS_VALUE ? double(stamp) * base - double(m_startTime) / AV_TIME_BASE : m_videoClock;
    const AVRational rate = stream->avg_frame_rate;
    const double step = m_videoFrame->pkt_duration > 0 ? double(m_videoFrame->pkt_duration) * base
                        : rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate))
                                                       : av_q2d(m_videoContext->time_base);
    m_videoClock = t + step + m_videoFrame->repeat_pict * step * 0.5;
    frame->pts = t;
}

void FFmpegReader::flushVideoDecoder()
{
    m_framePending = false;
    av_frame_unref(m_videoFrame);
    avcodec_flush_buffers(m_videoContext);
    m_videoDraining = false;
    m_videoEnded = false;
}

void FFmpegReader::flushAudioDecoder()
{
    clearAudioQueue();
    m_audioTarget = AV_NOPTS_VALUE;
    av_frame_unref(m_audioFrame);
    avcodec_flush_buffers(m_audioContext);
    m_audioDrained = false;
}

void FFmpegReader::setPosition(qint64 positionMs)
{
    if (!m_opened) {
        return;
    }
    if (m_videoIndex < 0 && m_audioIndex < 0) {
        logMedia(QStringLiteral("FFmpeg: set position failed, video or audio stream not found"));
        return;
    }
    armDeadline();
    m_demuxEnded = false;
    if (m_videoIndex < 0) {
        seekAudio(positionMs);
        return;
    }
    seekWithVideo(positionMs);
}

qint64 FFmpegReader::streamTime(int index, qint64 positionMs) const
{
    const AVRational base = m_format->streams[index]->time_base;
    return av_sat_add64(av_rescale_q(m_startTime, AV_TIME_BASE_Q, base),
                        av_rescale_q(positionMs, AVRational{1, 1000}, base));
}

bool FFmpegReader::seekToStart()
{
    // Up to a second before the file's start, as the preview seeks: before its first packet.
    const qint64 beforeStart =
        m_startTime > AV_TIME_BASE ? m_startTime - AV_TIME_BASE : qMin<qint64>(m_startTime, 0);
    // An index built while reading (FLV's) starts at its first key frame, after the start.
    return av_seek_frame(m_format, -1, beforeStart, AVSEEK_FLAG_BACKWARD) >= 0 ||
           av_seek_frame(m_format, -1, beforeStart, 0) >= 0;
}

AVPacket* FFmpegReader::landBefore(int index, qint64 target, QList<AVPacket*>& audio)
{
    const AVStream* stream = m_format->streams[index];
    const bool video = index == m_videoIndex;
    const qint64 start = av_rescale_q(m_startTime, AV_TIME_BASE_Q, stream->time_base);
    const qint64 second = av_rescale_q(AV_TIME_BASE, AV_TIME_BASE_Q, stream->time_base);
    // A picture due within half a frame of the target is the target's.
    const qint64 latest = av_sat_add64(target, video ? halfFrame(stream) : 0);
    const qint64 preroll = video ? 0 : seekPreroll(stream);
    qint64 back = 0;
    for (;;) {
        // Files without an index land where a time is found, after a key frame or past the target.
        const qint64 point = av_sat_sub64(target, back);
        const bool fromStart = point <= start;
        if (fromStart ? !seekToStart() : av_seek_frame(m_format, index, point, AVSEEK_FLAG_BACKWARD) < 0) {
            if (fromStart) {
                logMedia(QStringLiteral("FFmpeg: seek frame in position failed"));
                return nullptr;
            }
            back = back == 0 ? second : av_sat_add64(back, back);
            continue;
        }
        AVPacket* found = nullptr;
        bool late = false;
        while (found == nullptr && !late) {
            AVPacket* packet = av_packet_alloc();
            const int result = av_read_frame(m_format, packet);
            if (result < 0) {
                av_packet_free(&packet);
                if (result != AVERROR_EOF) {
                    logReaderError(result, "FFmpeg: av_read_frame");
                }
                break;
            }
            if (packet->stream_index != index) {
                if (packet->stream_index == m_audioIndex) {
                    audio.append(packet);
                } else {
                    av_packet_free(&packet);
                }
                continue;
            }
            const qint64 time = packetTime(packet);
            late = !fromStart && time != AV_NOPTS_VALUE && time > latest;
            const bool taken =
                video ? (packet->flags & AV_PKT_FLAG_KEY) != 0 : reachesTarget(packet, target - preroll);
            if (!late && taken) {
                found = packet;
            } else {
                av_packet_free(&packet);
            }
        }
        if (found != nullptr || fromStart) {
            return found;
        }
        freePackets(audio);
        back = back == 0 ? second : av_sat_add64(back, back);
    }
}

bool FFmpegReader::reachesAudioTarget(const AVPacket* packet) const
{
    return !m_audioRefused &&
           (m_audioTarget == AV_NOPTS_VALUE ||
            reachesTarget(packet, m_audioTarget - seekPreroll(m_format->streams[m_audioIndex])));
}

void FFmpegReader::trimToAudioTarget()
{
    if (m_audioTarget == AV_NOPTS_VALUE) {
        return;
    }
    const qint64 stamp = m_audioFrame->best_effort_timestamp;
    const int rate = m_audioFrame->sample_rate;
    if (stamp == AV_NOPTS_VALUE || rate <= 0) {
        m_audioTarget = AV_NOPTS_VALUE;
        return;
    }
    const AVRational base = m_format->streams[m_audioIndex]->time_base;
    const qint64 early = av_rescale_q(m_audioTarget - stamp, base, AVRational{1, rate});
    if (early >= m_audioFrame->nb_samples) {
        av_frame_unref(m_audioFrame);
        return;
    }
    m_audioTarget = AV_NOPTS_VALUE;
    if (early <= 0) {
        return;
    }
    // The frame starts at the target: its planes from there on.
    const auto format = AVSampleFormat(m_audioFrame->format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int channels = m_audioFrame->ch_layout.nb_channels;
    const qsizetype skipped = qsizetype(early) * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    const bool apart = m_audioFrame->extended_data != m_audioFrame->data;
    for (int i = 0; i < (planar ? channels : 1); ++i) {
        m_audioFrame->extended_data[i] += skipped;
        if (apart && i < AV_NUM_DATA_POINTERS) {
            m_audioFrame->data[i] += skipped;
        }
    }
    m_audioFrame->nb_samples -= int(early);
    m_audioFrame->pts = stamp + av_rescale_q(early, AVRational{1, rate}, base);
}

void FFmpegReader::seekAudio(qint64 positionMs)
{
    flushAudioDecoder();
    if (m_resampler != nullptr) {
        swr_init(m_resampler);
    }
    const qint64 target = streamTime(m_audioIndex, positionMs);
    QList<AVPacket*> others;
    AVPacket* packet = landBefore(m_audioIndex, target, others);
    if (packet != nullptr) {
        m_audioQueue.append(packet);
    }
    m_audioTarget = target;
    m_audioClock.store(double(positionMs) / 1000.0, std::memory_order_relaxed);
}

void FFmpegReader::seekWithVideo(qint64 positionMs)
{
    QMutexLocker decoding(&m_decodingMutex);
    clearVideoQueue();
    flushVideoDecoder();
    m_videoClock = double(positionMs) / 1000.0;
    if (m_audioIndex >= 0) {
        flushAudioDecoder();
        if (m_resampler != nullptr) {
            swr_init(m_resampler);
        }
        m_audioTarget = streamTime(m_audioIndex, positionMs);
        m_audioClock.store(double(positionMs) / 1000.0, std::memory_order_relaxed);
    }
    QList<AVPacket*> audio;
    AVPacket* keyFrame = landBefore(m_videoIndex, streamTime(m_videoIndex, positionMs), audio);
    for (AVPacket* packet : std::as_const(audio)) {
        if (reachesAudioTarget(packet)) {
            m_audioQueue.append(packet);
        } else {
            av_packet_free(&packet);
        }
    }
    if (keyFrame != nullptr) {
        decodeVideoTo(keyFrame, streamTime(m_videoIndex, positionMs));
    }
}

void FFmpegReader::decodeVideoTo(AVPacket* keyFrame, qint64 target)
{
    const qint64 earliest = av_sat_sub64(target, halfFrame(m_format->streams[m_videoIndex]));
    AVPacket* packet = keyFrame;
    for (;;) {
        // A null packet drains the decoder at the end of the file.
        const int sent = avcodec_send_packet(m_videoContext, packet);
        const bool draining = packet == nullptr;
        av_packet_free(&packet);
        if (sent < 0 && sent != AVERROR_EOF) {
            flushVideoDecoder();
            logReaderError(sent, "FFmpeg: avcodec_send_packet");
            return;
        }
        for (;;) {
            const int received = avcodec_receive_frame(m_videoContext, m_videoFrame);
            if (received == AVERROR(EAGAIN)) {
                break;
            }
            if (received < 0) {
                if (received != AVERROR_EOF) {
                    flushVideoDecoder();
                    logReaderError(received, "FFmpeg: avcodec_receive_frame");
                }
                return;
            }
            const qint64 stamp = m_videoFrame->best_effort_timestamp;
            if (stamp == AV_NOPTS_VALUE || stamp >= earliest) {
                m_framePending = true;
                return;
            }
            av_frame_unref(m_videoFrame);
        }
        if (draining) {
            return;
        }
        while (packet == nullptr) {
            packet = av_packet_alloc();
            const int result = av_read_frame(m_format, packet);
            if (result < 0) {
                av_packet_free(&packet);
                if (result != AVERROR_EOF) {
                    logReaderError(result, "FFmpeg: av_read_frame");
                    return;
                }
                break;
            }
            if (packet->stream_index == m_videoIndex) {
                continue;
            }
            if (packet->stream_index == m_audioIndex && reachesAudioTarget(packet)) {
                m_audioQueue.append(packet);
            } else {
                av_packet_free(&packet);
            }
            packet = nullptr;
        }
    }
}

QImage FFmpegReader::previewImage()
{
    if (!m_opened) {
        return {};
    }
    if (m_preview.isNull() && m_videoIndex >= 0 && m_duration > 0) {
        armDeadline();
        const AVStream* stream = m_format->streams[m_videoIndex];
        const qint64 start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        const double seconds = double(m_duration) / 1000.0 * 0.5;
        const qint64 middle = av_sat_add64(
            start, std::llround(double(stream->time_base.den) * seconds / stream->time_base.num));
        // Up to a second before the file's start, in FFmpeg's time base: before its first packet,
        // whose decoding time may come before the first picture's, and not below 0 (MP3 refuses it)
        // unless the start is.
        const qint64 fileStart = m_format->start_time != AV_NOPTS_VALUE ? m_format->start_time : 0;
        const qint64 beforeStart =
            fileStart > AV_TIME_BASE ? fileStart - AV_TIME_BASE : qMin<qint64>(fileStart, 0);
        // The key frame at the middle or after it, the one before it, then the first frame, the
        // file's default stream seeking to its start: a seek in a file without an index (MPEG-TS)
        // lands where it finds a time, past the only key frame of a short clip. The last read goes
        // on from wherever the seeks left the file.
        const std::array<std::tuple<int, qint64, int>, 3> points{
            {{m_videoIndex, middle, 0},
             {m_videoIndex, middle, AVSEEK_FLAG_BACKWARD},
             {-1, beforeStart, AVSEEK_FLAG_BACKWARD}}};
        for (std::size_t i = 0; i < points.size() && m_preview.isNull(); ++i) {
            const auto [index, ts, flags] = points[i];
            if (av_seek_frame(m_format, index, ts, flags) < 0 && i + 1 < points.size()) {
                continue;
            }
            {
                QMutexLocker decoding(&m_decodingMutex);
                flushVideoDecoder();
            }
            VideoFrame frame;
            if (readVideoFrame(&frame, false) == Ok) {
                m_preview = frame.image;
            }
        }
    }
    return m_preview;
}

} // namespace cvd::mmedia
