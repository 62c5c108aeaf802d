/*
 * Gives the process one lazily built loader for the OpenAL module. api() returns its function
 * table or null, and al() dereferences that without a check, so a caller must have seen a non-null
 * api() first.
 */
#include "mmedia/openalmodule.h"

#include "mmedia/logcategories.h"
#include "mmedia/openalapi.h"

namespace cvd::mmedia {

OpenAlModule::OpenAlModule(const QString& programFolder)
    : m_table(QStringLiteral(CVD_OPENAL_MODULE_NAME), QStringLiteral(CVD_OPENAL_MODULE_PATH), programFolder,
              OpenAlApiSymbol, logcat::Media, QStringLiteral("OpenAL module"),
              QStringLiteral("no sound is played or recorded"))
{}

OpenAlModule& OpenAlModule::instance()
{
    static OpenAlModule module(ProgramModule::runningProgramFolder());
    return module;
}

QString OpenAlModule::path() const
{
    return m_table.path();
}

const OpenAlApi* OpenAlModule::api()
{
    return m_table.get();
}

const OpenAlApi& al()
{
    return *OpenAlModule::instance().api();
}

} // namespace cvd::mmedia
