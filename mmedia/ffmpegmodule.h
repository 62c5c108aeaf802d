#pragma once

#include "core/moduletable.h"

#include <QString>

namespace cvd::mmedia {

struct FFmpegModuleEntry;

// The program's side of FFmpeg: the decoders, encoders, muxers and scalers live in a module of
// their own, opened the first time a media user needs them, so the program starts without FFmpeg's
// libraries. It is looked for where every module of the program is (ProgramModule). Thread-safe.
class FFmpegModule
{
public:
    // Looks for the module on behalf of a program in programFolder.
    explicit FFmpegModule(const QString& programFolder);

    // The module of this process, found from the running program's folder.
    static FFmpegModule& instance();

    // The module's file for the program's folder, empty when there is none.
    QString path() const;
    // Opens the module once and hands it the log; null when it is missing or does not load (logged).
    const FFmpegModuleEntry* entry();

private:
    ModuleTable<FFmpegModuleEntry> m_table;
};

} // namespace cvd::mmedia
