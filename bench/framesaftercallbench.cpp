// 300 frames of a 1080p video read at full size through FFmpegMediaReader, a fresh image each
// frame as the preview window shows it (the last one held while the next is read): the page faults
// and the CPU they take in a process that has not started the calls library yet, and then in the
// same process after a call of it (the library started, two connections with audio and video
// flowing both ways until each has shown 30 frames, both released). Each benchmark reports the
// medians of its rounds; the second also divides them by the first's.
#include "calls/rtclib/rtclib.h"
#include "mmedia/ffmpegmediareader.h"
#include "tests/calls/librarylog.h"
#include "tests/calls/rtcpeer.h"
#include "tests/calls/testdevices.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace cvd::mmedia;

namespace {

constexpr int Frames = 300;
constexpr int Rounds = 5;

struct Cost
{
    double faults = 0;
    double cpuMs = 0;
};

Cost processCost()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    return {double(usage.ru_minflt + usage.ru_majflt), ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

const QByteArray& clip()
{
    static const QByteArray bytes = [] {
        QFile file(QDir(QStringLiteral(CVD_MEDIA_FIXTURES)).filePath(QStringLiteral("video_h264_1080p.mp4")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

// The frames read, the clip opened again at its end; what they cost, nothing when it does not open.
std::optional<Cost> readFrames()
{
    const Cost before = processCost();
    int read = 0;
    VideoFrame shown;
    while (read < Frames) {
        FFmpegMediaReader reader(clip());
        if (!reader.open()) {
            return std::nullopt;
        }
        while (read < Frames) {
            VideoFrame frame;
            if (reader.readVideoFrame(&frame, false) != MediaReader::Ok) {
                break;
            }
            benchmark::DoNotOptimize(frame.image.constBits());
            shown = frame;
            ++read;
        }
    }
    const Cost after = processCost();
    return Cost{after.faults - before.faults, after.cpuMs - before.cpuMs};
}

Cost measure(benchmark::State& state)
{
    std::vector<double> faults;
    std::vector<double> cpu;
    for (auto _ : state) {
        const std::optional<Cost> cost = readFrames();
        if (!cost) {
            state.SkipWithError("the 1080p fixture does not open");
            return {};
        }
        faults.push_back(cost->faults);
        cpu.push_back(cost->cpuMs);
        state.SetIterationTime(cost->cpuMs / 1000.0);
    }
    const Cost result{median(faults), median(cpu)};
    state.counters["faults"] = result.faults;
    state.counters["cpu_ms"] = result.cpuMs;
    return result;
}

Cost beforeCall;

// A call of the library in this process, as tst_rtclibreleased makes one; false when it does not
// connect within 30 s.
bool makeCall()
{
    static QTemporaryDir folder;
    if (useTestDevices(folder, "camera cam-red red Red camera\n"
                               "microphone mic 440 Tone\n"
                               "speaker speaker Speaker\n")
            .isEmpty() ||
        !cvd::rtclib::Initialize(&librarylog::capture, false, false)) {
        return false;
    }
    using namespace cvd::rtclib;
    PeerPair pair(GetRtcManager());
    const int32_t flags = media::Audio | media::Camera | media::SendVideo;
    pair.a.connection->setup(flags);
    pair.b.connection->setup(flags);
    pair.a.connection->createOffer(OfferOptions());
    QElapsedTimer waited;
    waited.start();
    while (!pair.framesFlow(30)) {
        if (waited.elapsed() > 30000) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    pair.a.other = nullptr;
    pair.b.other = nullptr;
    return true;
}

void BM_FramesBeforeCall(benchmark::State& state)
{
    beforeCall = measure(state);
}
BENCHMARK(BM_FramesBeforeCall)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FramesAfterCall(benchmark::State& state)
{
    static const bool called = [] {
        const bool done = makeCall();
        // The events the released connections had queued.
        QCoreApplication::processEvents();
        return done;
    }();
    if (!called) {
        state.SkipWithError("the call did not connect");
        return;
    }
    const Cost after = measure(state);
    if (beforeCall.faults > 0 && beforeCall.cpuMs > 0) {
        state.counters["faults_ratio"] = after.faults / beforeCall.faults;
        state.counters["cpu_ratio"] = after.cpuMs / beforeCall.cpuMs;
    }
}
BENCHMARK(BM_FramesAfterCall)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cvd::rtclib::Cleanup();
    return 0;
}
