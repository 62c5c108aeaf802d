#pragma once

#include "core/loglevel.h"
#include "mmedia/ffmpegmoduleentry.h"

#include <QString>
#include <QTextStream>

namespace cvd::mmedia::ffmpeg {

// The module's log, written through the sink the program hands it (nothing before that).
void setLogSink(FFmpegModuleEntry::LogSink sink);
void writeLine(const char* category, LogLevel level, quint8 verbosity, const QString& text);

// One line of the parts separated by blanks, as the program's log writes them.
template <typename... Parts>
void log(const char* category, LogLevel level, quint8 verbosity, const Parts&... parts)
{
    QString line;
    QTextStream stream(&line);
    const char* separator = "";
    ((stream << separator << parts, separator = " "), ...);
    stream.flush();
    writeLine(category, level, verbosity, line);
}

// An FFmpeg failure with its code and FFmpeg's text for it; code 0 logs the message alone. The
// recording's failures go under the mixer's category, the readers' under their own.
void logAvError(qint32 code, const char* message);
void logAvError(const char* category, qint32 code, const char* message);

// FFmpeg's own errors go to the log from the first recording on.
void routeLibraryLog();

} // namespace cvd::mmedia::ffmpeg
