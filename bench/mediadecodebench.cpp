#include "mmedia/ffmpegmediareader.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <vector>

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
// Threaded, its decoder takes the threads the ffmpeg tool gives it by default: one a core, frame
// and slice threads.
qint64 ffmpegDecodeLoop(const QString& path, AVMediaType type, bool threaded = false)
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
    if (threaded) {
        context->thread_count = 0;
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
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

// What phones and cameras record at their largest: a second of 4K at 60 frames a second and of 8K
// at 30, in the codecs they record in, made by the ffmpeg tool when the benchmark starts (8K
// clips are too large to be fixtures of the tests).
struct Clip
{
    const char* name;
    const char* size;
    int rate;
    QStringList codec;
};

const QList<Clip>& clips()
{
    static const QList<Clip> list = {
        {"4k60_h264.mp4", "3840x2160", 60, {"-c:v", "libx264", "-preset", "ultrafast"}},
        {"4k60_hevc.mp4",
         "3840x2160",
         60,
         {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=none"}},
        {"8k30_h264.mp4", "7680x4320", 30, {"-c:v", "libx264", "-preset", "ultrafast"}},
        {"8k30_hevc.mp4",
         "7680x4320",
         30,
         {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=none"}},
        {"8k30_vp9.webm",
         "7680x4320",
         30,
         {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1"}},
        {"8k30_av1.mp4", "7680x4320", 30, {"-c:v", "libsvtav1", "-preset", "12"}},
    };
    return list;
}

QString clipPath(const char* name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(name));
    if (!QFile::exists(path)) {
        for (const Clip& clip : clips()) {
            if (qstrcmp(clip.name, name) == 0) {
                QStringList arguments = {"-hide_banner",
                                         "-loglevel",
                                         "error",
                                         "-nostdin",
                                         "-y",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         QStringLiteral("testsrc2=size=%1:rate=%2:duration=1")
                                             .arg(QLatin1String(clip.size))
                                             .arg(clip.rate)};
                arguments << clip.codec << "-pix_fmt"
                          << "yuv420p" << path;
                QProcess ffmpeg;
                ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
                ffmpeg.waitForFinished(-1);
            }
        }
    }
    return path;
}

struct ClipRun
{
    qint64 frames = 0;
    double ms = 0;
    double longestMs = 0;
    double cpuMs = 0;
};

// The CPU time of all the process's threads.
double processCpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// Each frame of the clip through the reader as the player reads it from the file, converted at its
// own size (DCI 4K's count of pixels at most) or at the size it is shown at, from the open to the
// close.
ClipRun readClip(const QString& path, QSize shown)
{
    ClipRun run;
    const double cpu = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    FFmpegMediaReader reader(&file);
    reader.open();
    reader.setFrameSize(shown);
    VideoFrame frame;
    for (;;) {
        const qint64 before = timer.nsecsElapsed();
        if (reader.readVideoFrame(&frame, false) != MediaReader::Ok) {
            break;
        }
        run.longestMs = std::max(run.longestMs, double(timer.nsecsElapsed() - before) / 1e6);
        ++run.frames;
    }
    reader.close();
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.cpuMs = processCpuMs() - cpu;
    return run;
}

// FFmpeg's threaded loop, the reader at the clip's own size and at 1080p, in turn in each
// iteration, so that the machine's load weighs on all alike: the time and the CPU of all threads a
// frame of each, the reader's longest frame, and the median of the reader's time over the loop's.
void BM_LargeClip(benchmark::State& state, const char* name)
{
    const QString path = clipPath(name);
    std::vector<double> ratios;
    std::vector<double> shownRatios;
    for (auto _ : state) {
        const double cpu = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        const qint64 frames = ffmpegDecodeLoop(path, AVMEDIA_TYPE_VIDEO, true);
        const double ffmpegMs = double(timer.nsecsElapsed()) / 1e6;
        const double ffmpegCpuMs = processCpuMs() - cpu;
        const ClipRun own = readClip(path, QSize());
        const ClipRun shown = readClip(path, QSize(1920, 1080));
        ratios.push_back(own.ms / ffmpegMs);
        shownRatios.push_back(shown.ms / ffmpegMs);
        state.counters["frames"] = double(own.frames);
        state.counters["ffmpeg_ms_per_frame"] = frames > 0 ? ffmpegMs / double(frames) : 0;
        state.counters["ms_per_frame"] = own.frames > 0 ? own.ms / double(own.frames) : 0;
        state.counters["shown_ms_per_frame"] = shown.frames > 0 ? shown.ms / double(shown.frames) : 0;
        state.counters["longest_ms"] = own.longestMs;
        state.counters["ffmpeg_cpu_ms_per_frame"] = frames > 0 ? ffmpegCpuMs / double(frames) : 0;
        state.counters["cpu_ms_per_frame"] = own.frames > 0 ? own.cpuMs / double(own.frames) : 0;
        state.counters["shown_cpu_ms_per_frame"] = shown.frames > 0 ? shown.cpuMs / double(shown.frames) : 0;
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(shownRatios.begin(), shownRatios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["shown_ratio"] = shownRatios.empty() ? 0 : shownRatios[shownRatios.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_QUIET);
    for (const Clip& clip : clips()) {
        benchmark::RegisterBenchmark(QByteArray("BM_LargeClip/").append(clip.name).constData(), BM_LargeClip,
                                     clip.name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
