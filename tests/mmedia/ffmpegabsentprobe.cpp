// Run from a folder without the FFmpeg module: what the media users do without it. Prints one
// line of their results; a crash is the fault the caller looks for.
#include "mmedia/callrecord/callsaudiomixer.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/ffmpegmodule.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        return 2;
    }
    cvd::mmedia::FFmpegMediaReader reader(file.readAll());
    const bool opened = reader.open();
    QByteArray pcm;
    qint64 samples = 0;
    const bool read = reader.readAudio(pcm, samples) != cvd::mmedia::MediaReader::NotOpened;

    // A 44.1 kHz mono block needs the resampler.
    std::vector<qint16> silence(441);
    cvd::calls::AudioData block;
    block.data = reinterpret_cast<const quint8*>(silence.data());
    block.samples = qint64(silence.size());
    block.length = block.samples * 2;
    block.bytesPerSample = 2;
    block.channels = 1;
    block.sampleRate = 44100;
    cvd::calls::CallsAudioMixer mixer;
    const bool mixed = mixer.addAudioFrame(block);

    const bool found = !cvd::mmedia::FFmpegModule::instance().path().isEmpty();
    std::printf("module %d opened %d read %d mixed %d\n", found, opened, read, mixed);
    return 0;
}
