#include "mmedia/ffmpegmodule.h"

#include "core/applog.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/logcategories.h"

#include <QMutexLocker>

namespace cvd::mmedia {

namespace {

void writeLog(const char* category, int level, quint8 verbosity, const QString& text)
{
    AppLog::instance()->write(category, level, true, verbosity, text);
}

} // namespace

FFmpegModule::FFmpegModule(const QString& programFolder)
    : m_module(QStringLiteral(CVD_FFMPEG_MODULE_NAME), QStringLiteral(CVD_FFMPEG_MODULE_PATH), programFolder)
{}

FFmpegModule& FFmpegModule::instance()
{
    static FFmpegModule module(ProgramModule::runningProgramFolder());
    return module;
}

QString FFmpegModule::path() const
{
    return m_module.path();
}

const FFmpegModuleEntry* FFmpegModule::entry()
{
    const QMutexLocker locker(&m_mutex);
    if (m_tried) {
        return m_entry;
    }
    m_tried = true;
    if (m_module.open(FFmpegModuleEntrySymbol) == ProgramModule::Result::Opened) {
        using EntryFunction = const FFmpegModuleEntry* (*)();
        m_entry = reinterpret_cast<EntryFunction>(m_module.entry())();
    }
    if (m_entry == nullptr) {
        writeLog(logcat::Media, 3, 0, m_module.failure(QStringLiteral("FFmpeg module")));
        return nullptr;
    }
    m_entry->setLogSink(&writeLog);
    return m_entry;
}

} // namespace cvd::mmedia
