#include "mmedia/openalmodule.h"

#include "core/applog.h"
#include "mmedia/logcategories.h"
#include "mmedia/openalapi.h"

#include <QMutexLocker>

namespace cvd::mmedia {

OpenAlModule::OpenAlModule(const QString& programFolder)
    : m_module(QStringLiteral(CVD_OPENAL_MODULE_NAME), QStringLiteral(CVD_OPENAL_MODULE_PATH), programFolder)
{}

OpenAlModule& OpenAlModule::instance()
{
    static OpenAlModule module(ProgramModule::runningProgramFolder());
    return module;
}

QString OpenAlModule::path() const
{
    return m_module.path();
}

const OpenAlApi* OpenAlModule::api()
{
    if (const OpenAlApi* opened = m_opened.load(std::memory_order_acquire)) {
        return opened;
    }
    const QMutexLocker locker(&m_mutex);
    if (m_tried) {
        return m_api;
    }
    m_tried = true;
    if (m_module.open(OpenAlApiSymbol) == ProgramModule::Result::Opened) {
        using EntryFunction = const OpenAlApi* (*)();
        m_api = reinterpret_cast<EntryFunction>(m_module.entry())();
    }
    if (m_api == nullptr) {
        AppLog::instance()->write(logcat::Media, 3, true, 0,
                                  m_module.failure(QStringLiteral("OpenAL module")) +
                                      QStringLiteral(": no sound is played or recorded"));
    }
    m_opened.store(m_api, std::memory_order_release);
    return m_api;
}

const OpenAlApi& al()
{
    return *OpenAlModule::instance().api();
}

} // namespace cvd::mmedia
