#pragma once

#include "core/programmodule.h"

#include <QMutex>
#include <QString>

#include <atomic>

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
    QMutex m_mutex;
    ProgramModule m_module;
    const OpenAlApi* m_api = nullptr;
    bool m_tried = false;
    // The opened table, read without the lock by the calls that follow the opening.
    std::atomic<const OpenAlApi*> m_opened{nullptr};
};

// The process's OpenAL functions: only for a caller that has opened a device through them.
const OpenAlApi& al();

} // namespace cvd::mmedia
