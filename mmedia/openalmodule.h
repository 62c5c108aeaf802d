#pragma once

#include "core/moduletable.h"

#include <QString>

namespace cvd::mmedia {

struct OpenAlApi;

// The program's side of OpenAL Soft: its functions come from a module of their own, opened the
// first time a sound plays or the microphone opens, so the program starts without OpenAL and the
// sound libraries it brings. It is looked for where every module of the program is
// (ProgramModule). Thread-safe.
class OpenAlModule
{
public:
    // Looks for the module on behalf of a program in programFolder.
    explicit OpenAlModule(const QString& programFolder);

    // The module of this process, found from the running program's folder.
    static OpenAlModule& instance();

    // The module's file for the program's folder, empty when there is none.
    QString path() const;
    // Opens the module once; null when it is missing or does not load (logged once).
    const OpenAlApi* api();

private:
    ModuleTable<OpenAlApi> m_table;
};

// The process's OpenAL functions: only for a caller that has opened a device through them.
const OpenAlApi& al();

} // namespace cvd::mmedia
