// A process that installs the crash handler and then crashes the way its first argument says:
// crashchild segv|throw <dumps folder> <program to restart> <previous crash time>.
#include "app/crash/crashhandler.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: crashchild segv|throw dumps program time\n");
        return 2;
    }
    QCoreApplication::setApplicationVersion(QStringLiteral("1.32.1 (Build 4833)"));
    if (!cvd::crashdumps::initCrashHandler(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                           QByteArray(argv[4]).toLongLong())) {
        std::fprintf(stderr, "crash handler not installed\n");
        return 3;
    }
    if (std::strcmp(argv[1], "throw") == 0) {
        throw std::runtime_error("not caught");
    }
    std::raise(SIGSEGV);
    return 0;
}
