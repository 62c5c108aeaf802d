#include "mmedia/ffmpegmediareader.h"
#include "mmedia/gifmediareader.h"
#include "mmedia/mediareaderfactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdint>
#include <cstdio>

using namespace cvd::mmedia;

namespace {

// Drives a reader the way the player and the probes do, a bounded amount.
void exercise(MediaReader& reader)
{
    if (!reader.open()) {
        return;
    }
    reader.duration();
    reader.isAnimation();
    reader.previewImage();
    QByteArray pcm;
    qint64 samples = 0;
    for (int i = 0; i < 200 && reader.readAudio(pcm, samples) == MediaReader::Ok; ++i) {
    }
    VideoFrame frame;
    for (int i = 0; i < 30 && reader.readVideoFrame(&frame, reader.hasAudio()) == MediaReader::Ok; ++i) {
    }
    reader.setPosition(reader.duration() / 2);
    for (int i = 0; i < 10 && reader.readVideoFrame(&frame, false) == MediaReader::Ok; ++i) {
    }
    reader.close();
    reader.open();
}

} // namespace

// libFuzzer's entry point: every reader over the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    FFmpegMediaReader ffmpeg(bytes);
    exercise(ffmpeg);
    GifMediaReader gif(bytes, true);
    exercise(gif);
    if (const std::unique_ptr<MediaReader> chosen = createMediaReader(bytes)) {
        exercise(*chosen);
    }
    return 0;
}

namespace {

QByteArray mutate(QByteArray bytes, QRandomGenerator& random)
{
    switch (random.bounded(4)) {
    case 0:
        // Flip a few bytes.
        for (int i = 0, n = random.bounded(1, 16); i < n && !bytes.isEmpty(); ++i) {
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        }
        break;
    case 1:
        bytes.truncate(random.bounded(int(bytes.size()) + 1));
        break;
    case 2:
        bytes.insert(random.bounded(int(bytes.size()) + 1),
                     QByteArray(random.bounded(1, 64), char(random.bounded(256))));
        break;
    default:
        // Overwrite a 32-bit field with an extreme value, as a lying header would.
        if (bytes.size() >= 4) {
            const int at = random.bounded(int(bytes.size()) - 3);
            const quint32 value = random.bounded(2) == 0 ? 0xffffffffu : 0x7fffff00u;
            memcpy(bytes.data() + at, &value, 4);
        }
        break;
    }
    return bytes;
}

} // namespace

// g++ has no libFuzzer, so this small driver of our own stands in for it: it feeds the fixture
// corpus (small files only) and a bounded count of mutations of it from a fixed seed.
// Usage: fuzz_mediareaders [runs] [seed]
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // FFmpeg's own messages about broken input would fill the output.
    av_log_set_level(AV_LOG_QUIET);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 400;
    const quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt() : 20261227u;

    QList<QByteArray> corpus;
    const QDir dir(QStringLiteral(CVD_MEDIA_FIXTURES));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (info.size() <= 200000 && info.fileName() != QLatin1String("stamp") &&
            file.open(QIODevice::ReadOnly)) {
            corpus.append(file.readAll());
        }
    }
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "no corpus in %s\n", qPrintable(dir.path()));
        return 1;
    }
    for (const QByteArray& input : std::as_const(corpus)) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }
    QRandomGenerator random(seed);
    for (int run = 0; run < runs; ++run) {
        const QByteArray input = mutate(corpus.at(random.bounded(int(corpus.size()))), random);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }
    std::printf("fuzz_mediareaders: %d inputs read\n", int(corpus.size()) + runs);
    return 0;
}
