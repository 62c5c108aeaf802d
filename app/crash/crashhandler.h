#pragma once

#include <QString>
#include <QtGlobal>

namespace cvd::crashdumps {

// The crash capture of this platform, standing in for an in-process minidump library: handlers
// for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack and a terminate handler.
// A crash writes "<id>.dmp" (product, version, signal and backtrace) into the dumps folder,
// appends "<id>;<UTC time>;<version>;linux" to "dumps.log" there, and starts the program again
// with "crash" and the crash time, unless the previous crash was 60 seconds or less earlier or
// there is no program path; then a line on stderr says the crash was not answered.
//
// Installs once per process, from the GUI thread; every value the handler reads is written here
// before it is installed. The alternate stack serves the installing thread.
bool initCrashHandler(const QString& dumpsPath, const QString& programPath, qint64 previousCrashTime);

// The cleaned dumps folder in native separators; empty before initCrashHandler.
QString crashDumpsPath();

} // namespace cvd::crashdumps
