/*
 * Brings the module's own lines and FFmpeg's messages to one sink, kept in an atomic pointer. A
 * line written while the sink is null is dropped.
 */
#include "mmedia/ffmpeg/modulelog.h"

#include "mmedia/averrorline.h"
#include "mmedia/callrecord/logcategories.h"
#include "mmedia/logcategories.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdarg>

namespace cvd::mmedia::ffmpeg {

namespace {

std::atomic<FFmpegModuleEntry::LogSink> logSink{nullptr};

void libraryLog(void*, int level, const char* format, va_list arguments)
{
    // FFmpeg's levels rise with verbosity, so a larger number is less serious. The test is needed
    // here because av_log_set_level is applied by FFmpeg's default callback, not to a replacement.
    if (level > AV_LOG_ERROR) {
        return;
    }
    log(calls::logcat::RecorderWorker, LogLevel::Info, 1,
        "FFmpeg:", QString::vasprintf(format, arguments).trimmed());
}

} // namespace

void setLogSink(FFmpegModuleEntry::LogSink sink)
{
    logSink.store(sink);
}

void writeLine(const char* category, LogLevel level, quint8 verbosity, const QString& text)
{
    // Loaded once, so the pointer tested is the one called even when setLogSink runs in between.
    if (const FFmpegModuleEntry::LogSink sink = logSink.load()) {
        sink(category, level, verbosity, text);
    }
}

void logAvError(qint32 code, const char* message)
{
    logAvError(logcat::AudioMixer, code, message);
}

void logAvError(const char* category, qint32 code, const char* message)
{
    char text[64] = {};
    if (code != 0) {
        av_strerror(code, text, sizeof(text));
    }
    writeLine(category, LogLevel::Error, 0, avErrorLine(code, message, text));
}

void routeLibraryLog()
{
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(&libraryLog);
}

} // namespace cvd::mmedia::ffmpeg
