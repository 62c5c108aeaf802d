/*
 * Sets up the table that finds and opens the FFmpeg module, and keeps one instance for the
 * process.
 */
#include "mmedia/ffmpegmodule.h"

#include "core/applog.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/logcategories.h"

namespace cvd::mmedia {

FFmpegModule::FFmpegModule(const QString& programFolder)
    : m_table(QStringLiteral(CVD_FFMPEG_MODULE_NAME), QStringLiteral(CVD_FFMPEG_MODULE_PATH), programFolder,
              FFmpegModuleEntrySymbol, logcat::Media, QStringLiteral("FFmpeg module"), QString(),
              [](const FFmpegModuleEntry& entry) { entry.setLogSink(&log<QString>); })
{}

FFmpegModule& FFmpegModule::instance()
{
    // Built on the first call; C++ makes other threads that arrive meanwhile wait until it is
    // complete.
    static FFmpegModule module(ProgramModule::runningProgramFolder());
    return module;
}

QString FFmpegModule::path() const
{
    return m_table.path();
}

const FFmpegModuleEntry* FFmpegModule::entry()
{
    return m_table.get();
}

} // namespace cvd::mmedia
