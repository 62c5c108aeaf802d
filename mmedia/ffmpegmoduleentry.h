#pragma once

#include "core/loglevel.h"

#include <QtGlobal>

class QByteArray;
class QIODevice;
class QString;

namespace cvd::calls {
class WebmWriter;
struct WebmWriterHost;
} // namespace cvd::calls

namespace cvd::mmedia {

class AudioResampler;
class FrameScaler;
class MediaReader;
class VoiceEncoder;

// What the FFmpeg module hands the program: its factories, one table per process. Whatever they
// make is the caller's to delete.
struct FFmpegModuleEntry
{
    // Where the module writes its log lines (AppLog's categories, levels and verbosities).
    using LogSink = void (*)(const char* category, LogLevel level, quint8 verbosity, const QString& text);

    void (*setLogSink)(LogSink sink);
    // FFmpeg's text for an error code, null-terminated within size bytes.
    void (*errorText)(qint32 code, char* text, qsizetype size);
    MediaReader* (*createReaderOfData)(const QByteArray& data);
    // The device stays the caller's and open for the reader's lifetime.
    MediaReader* (*createReaderOfDevice)(QIODevice* device);
    // Whether the start of a file (up to SniffedBytes) is of a container the readers play.
    bool (*isPlayedContainer)(const QByteArray& head);
    // Null when the encoder or the Ogg writer cannot be set up (logged).
    VoiceEncoder* (*createVoiceEncoder)(qint32 sampleRate, qint32 maxOutputSize);
    // Signed 16-bit interleaved samples of one rate and channel count to another; null on failure.
    AudioResampler* (*createResampler)(qint32 inChannels, qint32 inRate, qint32 outChannels, qint32 outRate);
    // BGRA pictures to YUV 4:2:0 of the same size; null on failure.
    FrameScaler* (*createScaler)(qint32 width, qint32 height);
    // A WebM file over the host's output; null when the output or the muxer cannot be set up.
    calls::WebmWriter* (*createWebmWriter)(const calls::WebmWriterHost& host);
};

// How much of a file's start tells its container.
inline constexpr qsizetype SniffedBytes = qsizetype(1) << 20;

// The one symbol the module exports: a function returning its table.
inline constexpr char FFmpegModuleEntrySymbol[] = "cvd_ffmpeg_module_entry";

} // namespace cvd::mmedia
