/*
 * Records a crash and decides how the process ends. initCrashHandler() prepares paths, id and
 * version in fixed buffers while the program is healthy, because the handler cannot rely on the
 * heap or on Qt after a crash. Signals and uncaught exceptions meet in handleCrash(), which writes
 * the dump, then the index line, and then either starts a new process or prints a message. The
 * crashed process still dies from its signal or from abort() afterwards.
 */
#include "app/crash/crashhandler.h"

#include "app/crash/crashpolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

#include <array>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace cvd::crashdumps {

namespace {

constexpr std::size_t PathCapacity = 4096;
constexpr std::size_t TextCapacity = 64;
constexpr int BacktraceDepth = 64;
constexpr std::array<int, 5> CaughtSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr char BoxText[] = "Unhandled exception occurred.\n";

// Written by initCrashHandler before the handlers exist, then only read.
struct CrashState
{
    char dumpFile[PathCapacity] = {};
    char indexFile[PathCapacity] = {};
    char programPath[PathCapacity] = {};
    char dumpId[TextCapacity] = {};
    char version[TextCapacity] = {};
    std::int64_t previousCrashTime = 0;
};

CrashState g_state;
QString g_dumpsPath;
bool g_installed = false;
// Set at the first crash and not cleared again, so a fault inside the handler cannot start a
// second record.
volatile std::sig_atomic_t g_handling = 0;
// A stack overflow leaves no room on the normal stack, so the handler needs this separate one.
alignas(16) char g_alternateStack[64 * 1024];

bool copyText(const QByteArray& text, char* target, std::size_t capacity)
{
    // The terminator needs a byte too: a capacity of 64 takes at most 63 bytes. Longer text is
    // refused, not cut, since a cut path would name another file.
    if (std::size_t(text.size()) >= capacity) {
        return false;
    }
    std::memcpy(target, text.constData(), std::size_t(text.size()));
    target[text.size()] = '\0';
    return true;
}

void writeText(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    // write() may take just part of the text, so the loop goes on from where it stopped; on an
    // error the rest is given up.
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0) {
            return;
        }
        text += written;
        left -= std::size_t(written);
    }
}

std::int64_t nowSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec);
}

void writeDump(const char* reason)
{
    const int fd = ::open(g_state.dumpFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    writeText(fd, "prod: Corvani\nver: ");
    writeText(fd, g_state.version);
    writeText(fd, "\nreason: ");
    writeText(fd, reason);
    writeText(fd, "\n");
    void* frames[BacktraceDepth];
    const int depth = backtrace(frames, BacktraceDepth);
    // This variant writes straight to the descriptor, whereas backtrace_symbols() would allocate
    // its result.
    backtrace_symbols_fd(frames, depth, fd);
    ::close(fd);
}

void writeIndexLine(std::int64_t now)
{
    const int fd = ::open(g_state.indexFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    char time[20];
    formatUtcTime(now, time);
    // One write, so the line is never split by another writer.
    char line[TextCapacity * 2 + 40] = {};
    // The longest line is 63 + 1 + 19 + 1 + 63 + 7 = 154 characters, which fits the 168 bytes with
    // its terminator. A longer field or suffix has to be counted in here.
    std::size_t length = 0;
    for (const char* part : {static_cast<const char*>(g_state.dumpId), ";", static_cast<const char*>(time),
                             ";", static_cast<const char*>(g_state.version), ";linux\n"}) {
        const std::size_t size = std::strlen(part);
        std::memcpy(line + length, part, size);
        length += size;
    }
    line[length] = '\0';
    writeText(fd, line);
    ::close(fd);
}

void restart(std::int64_t now)
{
    char time[21];
    formatDecimal(now, time);
    const pid_t child = fork();
    // The parent, or a failed fork, returns here and goes on to end the crashed process; the code
    // below runs in the child.
    if (child != 0) {
        return;
    }
    // The new program must not inherit the crashed thread's blocked signals.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char crashArgument[] = "crash";
    char* const arguments[] = {g_state.programPath, crashArgument, time, nullptr};
    execve(g_state.programPath, arguments, environ);
    // Reached when execve() failed. _exit() skips exit handlers and stream flushing, which would
    // run on the copied state of the crashed process.
    _exit(127);
}

void handleCrash(const char* reason)
{
    if (g_handling) {
        return;
    }
    g_handling = 1;
    const std::int64_t now = nowSeconds();
    // The dump comes before its index line because the sender skips a line whose dump file does
    // not exist.
    writeDump(reason);
    writeIndexLine(now);
    if (crashAnswer(g_state.programPath[0] != '\0', now, g_state.previousCrashTime) == CrashAnswer::Box) {
        writeText(STDERR_FILENO, BoxText);
    } else {
        restart(now);
    }
}

const char* signalReason(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "signal SIGSEGV";
    case SIGBUS:
        return "signal SIGBUS";
    case SIGILL:
        return "signal SIGILL";
    case SIGFPE:
        return "signal SIGFPE";
    // SIGABRT is the one caught signal left; a signal added to CaughtSignals needs its own case
    // here.
    default:
        return "signal SIGABRT";
    }
}

void onSignal(int signal)
{
    handleCrash(signalReason(signal));
    // The handler was reset on entry; the process ends with the signal it got.
    raise(signal);
}

void onTerminate()
{
    handleCrash("uncaught exception");
    // abort() raises SIGABRT; with the default action restored it ends the process without
    // entering onSignal() again.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

bool initCrashHandler(const QString& dumpsPath, const QString& programPath, qint64 previousCrashTime)
{
    // A repeated call succeeds without taking over its arguments; the first values stay in force.
    if (g_installed) {
        return true;
    }
    g_dumpsPath = QDir::toNativeSeparators(QDir::cleanPath(dumpsPath));
    QDir().mkpath(g_dumpsPath);

    const QByteArray folder = QFile::encodeName(g_dumpsPath) + '/';
    // The id is made at start because creating it in the handler could allocate. One per process
    // is enough, as g_handling lets a single crash through.
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // An over-long path makes the installation fail before any handler is set, while an over-long
    // version is merely cut to 63 characters.
    if (!copyText(folder + id + ".dmp", g_state.dumpFile, PathCapacity) ||
        !copyText(folder + "dumps.log", g_state.indexFile, PathCapacity) ||
        !copyText(QFile::encodeName(programPath), g_state.programPath, PathCapacity) ||
        !copyText(id, g_state.dumpId, TextCapacity) ||
        !copyText(QCoreApplication::applicationVersion().toLatin1().left(TextCapacity - 1), g_state.version,
                  TextCapacity)) {
        return false;
    }
    g_state.previousCrashTime = previousCrashTime;

    // The first backtrace loads what it needs; in the handler it must not allocate.
    void* frame = nullptr;
    backtrace(&frame, 1);

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof(g_alternateStack);
    if (sigaltstack(&stack, nullptr) != 0) {
        return false;
    }
    struct sigaction action
    {};
    action.sa_handler = onSignal;
    // SA_RESETHAND restores the default action on entry and SA_NODEFER leaves the signal
    // unblocked, so the raise() in onSignal() ends the process at once. SA_ONSTACK selects the
    // alternate stack.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : CaughtSignals) {
        if (sigaction(signal, &action, nullptr) != 0) {
            return false;
        }
    }
    std::set_terminate(onTerminate);
    // Set after the last step, so a call that failed earlier can be tried again.
    g_installed = true;
    return true;
}

QString crashDumpsPath()
{
    return g_dumpsPath;
}

} // namespace cvd::crashdumps
