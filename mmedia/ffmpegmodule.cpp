#include "mmedia/ffmpegmodule.h"

#include "core/applog.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/logcategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace cvd::mmedia {

namespace {

void writeLog(const char* category, int level, quint8 verbosity, const QString& text)
{
    AppLog::instance()->write(category, level, true, verbosity, text);
}

QString runningProgramFolder()
{
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool isInside(const QString& path, const QString& folder)
{
    const QString root = QDir::cleanPath(folder);
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

FFmpegModule::FFmpegModule(const QString& programFolder)
    : m_programFolder(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()))
{}

FFmpegModule& FFmpegModule::instance()
{
    static FFmpegModule module(runningProgramFolder());
    return module;
}

QString FFmpegModule::path() const
{
    const QString name = QStringLiteral(CVD_FFMPEG_MODULE_NAME);
    const QStringList candidates = {
        m_programFolder + QLatin1Char('/') + name,
        QDir::cleanPath(m_programFolder + QStringLiteral("/../lib/corvani/") + name),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    // Tests and benchmarks run from the build tree, away from the module.
    const QString built = QStringLiteral(CVD_FFMPEG_MODULE_PATH);
    if (isInside(m_programFolder, QStringLiteral(CVD_BUILD_FOLDER)) && QFileInfo(built).isFile()) {
        return built;
    }
    return {};
}

const FFmpegModuleEntry* FFmpegModule::entry()
{
    const QMutexLocker locker(&m_mutex);
    if (m_tried) {
        return m_entry;
    }
    m_tried = true;
    const QString file = path();
    if (file.isEmpty()) {
        writeLog(logcat::Media, 3, 0, QStringLiteral("FFmpeg module not found beside ") + m_programFolder);
        return nullptr;
    }
    m_library.setFileName(file);
    if (!m_library.load()) {
        writeLog(logcat::Media, 3, 0,
                 QStringLiteral("FFmpeg module does not load: ") + m_library.errorString());
        return nullptr;
    }
    using EntryFunction = const FFmpegModuleEntry* (*)();
    const auto function = reinterpret_cast<EntryFunction>(m_library.resolve(FFmpegModuleEntrySymbol));
    m_entry = function != nullptr ? function() : nullptr;
    if (m_entry == nullptr) {
        writeLog(logcat::Media, 3, 0, QStringLiteral("FFmpeg module has no entry: ") + file);
        m_library.unload();
        return nullptr;
    }
    m_entry->setLogSink(&writeLog);
    return m_entry;
}

} // namespace cvd::mmedia
