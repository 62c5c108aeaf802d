#include "core/programmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace cvd {

namespace {

bool isInside(const QString& path, const QString& folder)
{
    const QString root = QDir::cleanPath(folder);
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

ProgramModule::ProgramModule(const QString& fileName, const QString& builtFile, const QString& programFolder)
    : m_fileName(fileName)
    , m_builtFile(builtFile)
    , m_programFolder(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()))
{}

QString ProgramModule::runningProgramFolder()
{
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString ProgramModule::path() const
{
    const QStringList candidates = {
        m_programFolder + QLatin1Char('/') + m_fileName,
        QDir::cleanPath(m_programFolder + QStringLiteral("/../lib/corvani/") + m_fileName),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    // Tests, benchmarks and tools run from the build tree, away from the modules.
    if (isInside(m_programFolder, QStringLiteral(CVD_BUILD_FOLDER)) && QFileInfo(m_builtFile).isFile()) {
        return m_builtFile;
    }
    return {};
}

ProgramModule::Result ProgramModule::open(const char* entrySymbol)
{
    if (m_entry == nullptr) {
        m_result = load(entrySymbol);
    }
    return m_result;
}

QString ProgramModule::failure(const QString& name) const
{
    switch (m_result) {
    case Result::Missing:
        return name + QStringLiteral(" not found beside ") + m_programFolder;
    case Result::Unloadable:
        return name + QStringLiteral(" does not load: ") + m_reason;
    case Result::NoEntry:
    case Result::Opened:
        break;
    }
    return name + QStringLiteral(" has no entry: ") + m_library.fileName();
}

ProgramModule::Result ProgramModule::load(const char* entrySymbol)
{
    const QString file = path();
    if (file.isEmpty()) {
        return Result::Missing;
    }
    m_library.setFileName(file);
    if (!m_library.load()) {
        m_reason = m_library.errorString();
        return Result::Unloadable;
    }
    m_entry = m_library.resolve(entrySymbol);
    if (m_entry == nullptr) {
        m_library.unload();
        return Result::NoEntry;
    }
    return Result::Opened;
}

} // namespace cvd
