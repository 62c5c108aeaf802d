#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <optional>

namespace cvd {

// The link option, the only one the program takes: -o or --open with the link to open.
const QCommandLineOption& openLinkOption();

// What one start was asked to do: a link to open and the plain words the program passes to itself
// when it restarts or comes back after a crash.
struct CommandLine
{
    static constexpr int RestartWaitMs = 1000;
    static constexpr int CrashWaitMs = 2000;

    bool linkSet = false;
    QString linkText;
    bool restart = false;
    bool crash = false;
    // Seconds since 1970 of the previous crash; 0 when not known.
    qint64 crashTime = 0;
    // How long to wait before going on; the waits of the words add up.
    int waitMs = 0;
    // The plain words as given, in their order.
    QStringList words;

    // The arguments as the process got them, program path first. Nullopt and the parser's text
    // for an option the program does not know.
    static std::optional<CommandLine> parse(const QStringList& arguments, QString* error);

    // What a restart passes to the program: the words of this start, less those of a restart or a
    // crash (the crash time with it), then "restart". The link was opened by this start.
    QStringList restartArguments() const;
};

} // namespace cvd
