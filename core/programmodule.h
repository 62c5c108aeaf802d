#pragma once

#include <QLibrary>
#include <QString>

namespace cvd {

// A module of the program: a shared library opened at its first use. It is taken only from the
// program's folder, its library folder (../lib/corvani) or, for a program of the build tree, where
// the build made it: never from the current folder or a search path of the environment. Not
// thread-safe: its owner serialises the calls.
class ProgramModule
{
public:
    enum class Result
    {
        Opened,
        Missing,
        Unloadable,
        NoEntry,
    };

    // fileName is the module's file name, builtFile where the build made it.
    ProgramModule(const QString& fileName, const QString& builtFile,
                  const QString& programFolder = runningProgramFolder());

    // The running program's folder, also before the application object exists.
    static QString runningProgramFolder();

    const QString& programFolder() const { return m_programFolder; }
    // The module's file for the program's folder, empty when there is none.
    QString path() const;
    // Loads the module and resolves its entry; a module without the entry is unloaded again.
    Result open(const char* entrySymbol);
    // The entry once opened, else null.
    QFunctionPointer entry() const { return m_entry; }
    // The log line of the last failed open for the module called name ("web module"): not found
    // beside the program's folder, does not load (the loader's reason), has no entry (the file; also
    // said of an opened module whose entry handed out nothing).
    QString failure(const QString& name) const;
    bool isLoaded() const { return m_entry != nullptr; }

private:
    Result load(const char* entrySymbol);

    QString m_fileName;
    QString m_builtFile;
    QString m_programFolder;
    QLibrary m_library;
    QFunctionPointer m_entry = nullptr;
    Result m_result = Result::Missing;
    QString m_reason;
};

} // namespace cvd
