/*
 * Fills the table of functions through which the program reaches FFmpeg, and exports it by one C
 * function. The factories pass ownership out as raw pointers. Encoder, resampler, scaler and WebM
 * writer are set up before they are returned, null on failure, while the two readers come back
 * unopened and may still fail in open().
 */
#include "mmedia/ffmpeg/ffmpegreader.h"
#include "mmedia/ffmpeg/ffmpegresampler.h"
#include "mmedia/ffmpeg/ffmpegscaler.h"
#include "mmedia/ffmpeg/ffmpegvoiceencoder.h"
#include "mmedia/ffmpeg/ffmpegwebmwriter.h"
#include "mmedia/ffmpeg/modulelog.h"
#include "mmedia/ffmpeg/playedcontainer.h"
#include "mmedia/ffmpegmoduleentry.h"

extern "C" {
#include <libavutil/error.h>
}

#include <memory>

namespace cvd::mmedia {

namespace {

void errorText(qint32 code, char* text, qsizetype size)
{
    av_strerror(code, text, size_t(size));
}

MediaReader* createReaderOfData(const QByteArray& data)
{
    return new FFmpegReader(data);
}

MediaReader* createReaderOfDevice(QIODevice* device)
{
    return new FFmpegReader(device);
}

VoiceEncoder* createVoiceEncoder(qint32 sampleRate, qint32 maxOutputSize)
{
    auto encoder = std::make_unique<FFmpegVoiceEncoder>(sampleRate, maxOutputSize);
    // When open() fails the unique_ptr deletes the encoder; release() gives it away only on
    // success.
    return encoder->open() ? encoder.release() : nullptr;
}

AudioResampler* createResampler(qint32 inChannels, qint32 inRate, qint32 outChannels, qint32 outRate)
{
    auto resampler = std::make_unique<FFmpegResampler>(inChannels, inRate, outChannels, outRate);
    return resampler->open() ? resampler.release() : nullptr;
}

FrameScaler* createScaler(qint32 width, qint32 height)
{
    auto scaler = std::make_unique<FFmpegScaler>(width, height);
    return scaler->isValid() ? scaler.release() : nullptr;
}

calls::WebmWriter* createWebmWriter(const calls::WebmWriterHost& host)
{
    // Comes before open(), so that FFmpeg's errors during the set-up reach the log too. Repeating
    // it for another writer sets the same callback again.
    ffmpeg::routeLibraryLog();
    auto writer = std::make_unique<calls::FFmpegWebmWriter>(host);
    return writer->open() ? writer.release() : nullptr;
}

// The initialisers are positional and must keep the order in which FFmpegModuleEntry declares its
// members.
const FFmpegModuleEntry Entry{
    &ffmpeg::setLogSink,        &errorText,          &createReaderOfData, &createReaderOfDevice,
    &ffmpeg::isPlayedContainer, &createVoiceEncoder, &createResampler,    &createScaler,
    &createWebmWriter,
};

} // namespace

} // namespace cvd::mmedia

extern "C" Q_DECL_EXPORT const cvd::mmedia::FFmpegModuleEntry* cvd_ffmpeg_module_entry()
{
    return &cvd::mmedia::Entry;
}
