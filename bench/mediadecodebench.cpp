#include "mmedia/ffmpegmediareader.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <QDir>
#include <QFile>

using namespace cvd::mmedia;

namespace {

QString fixture(const char* name)
{
    return QDir(QStringLiteral(CVD_MEDIA_FIXTURES)).filePath(QLatin1String(name));
}

QByteArray bytesOf(const char* name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// FFmpeg's own decode loop over the file: demux, send, receive until EAGAIN, drain; no conversion.
qint64 ffmpegDecodeLoop(const QString& path, AVMediaType type)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        return -1;
    }
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, type, -1, -1, &codec, 0);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    qint64 units = 0;
    const auto receive = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            units += type == AVMEDIA_TYPE_AUDIO ? frame->nb_samples : 1;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0) {
            receive();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return units;
}

// A minute of Ogg Opus voice through the reader: decoded and converted to 16-bit PCM.
void BM_ReaderOpusMinute(benchmark::State& state)
{
    const QByteArray bytes = bytesOf("voice_minute.ogg");
    for (auto _ : state) {
        FFmpegMediaReader reader(bytes);
        reader.open();
        QByteArray pcm;
        qint64 samples = 0;
        while (reader.readAudio(pcm, samples) == MediaReader::Ok) {
            pcm.clear();
        }
        benchmark::DoNotOptimize(samples);
        state.counters["samples"] = double(samples);
    }
}
BENCHMARK(BM_ReaderOpusMinute)->Unit(benchmark::kMillisecond);

void BM_FFmpegOpusMinute(benchmark::State& state)
{
    const QString path = fixture("voice_minute.ogg");
    for (auto _ : state) {
        const qint64 samples = ffmpegDecodeLoop(path, AVMEDIA_TYPE_AUDIO);
        benchmark::DoNotOptimize(samples);
        state.counters["samples"] = double(samples);
    }
}
BENCHMARK(BM_FFmpegOpusMinute)->Unit(benchmark::kMillisecond);

// A minute of 160 × 120 VP8 at 25 frames a second through the reader: decoded and converted to
// premultiplied BGRA frames.
void BM_ReaderVp8Minute(benchmark::State& state)
{
    const QByteArray bytes = bytesOf("video_vp8_minute.webm");
    for (auto _ : state) {
        FFmpegMediaReader reader(bytes);
        reader.open();
        VideoFrame frame;
        qint64 frames = 0;
        while (reader.readVideoFrame(&frame, false) == MediaReader::Ok) {
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
        state.counters["frames"] = double(frames);
    }
}
BENCHMARK(BM_ReaderVp8Minute)->Unit(benchmark::kMillisecond);

void BM_FFmpegVp8Minute(benchmark::State& state)
{
    const QString path = fixture("video_vp8_minute.webm");
    for (auto _ : state) {
        const qint64 frames = ffmpegDecodeLoop(path, AVMEDIA_TYPE_VIDEO);
        benchmark::DoNotOptimize(frames);
        state.counters["frames"] = double(frames);
    }
}
BENCHMARK(BM_FFmpegVp8Minute)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_QUIET);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
