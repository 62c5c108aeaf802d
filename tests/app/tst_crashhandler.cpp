/*
 * Checks the crash handling from two sides. The decision to restart and the two text formatters
 * are plain functions, called directly with tables of values. The rest needs a real crash, so a
 * separate child program is started, told how to crash, and judged afterwards by its wait status,
 * its output and the files it left in the dump folder. A small shell script stands for the program
 * to restart and reports its arguments through the same pipe. The dump folder is emptied before
 * each test, because the record check expects exactly one index line.
 */
#include "app/crash/crashpolicy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

using cvd::crashdumps::CrashAnswer;

Q_DECLARE_METATYPE(CrashAnswer)

namespace {

struct ChildResult
{
    // The raw status from waitpid(), to be read with WIFSIGNALED and WTERMSIG. If the pipe cannot
    // be made it stays 0, which reads as a normal exit and fails the callers' first check.
    int status = 0;
    // stdout and stderr of the child and of everything it started, until all of them closed them.
    QByteArray output;
};

ChildResult runChild(const QStringList& arguments)
{
    ChildResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return result;
    }
    // Owns the bytes that argv only points into, so it has to stay alive and unchanged until
    // execv().
    QList<QByteArray> encoded;
    encoded.append(QByteArray(CVD_CRASH_CHILD_PATH));
    for (const QString& argument : arguments) {
        encoded.append(QFile::encodeName(argument));
    }
    QList<char*> argv;
    for (QByteArray& argument : encoded) {
        argv.append(argument.data());
    }
    argv.append(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv.first(), argv.data());
        // Reached only if execv() fails. _exit() skips the exit handlers and buffered output
        // copied from the test process, which exit() would run a second time.
        _exit(127);
    }
    // While this process keeps its own writing end open, read() never reports the end and the loop
    // below would hang.
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t count; (count = read(pipeFds[0], buffer, sizeof(buffer))) > 0;) {
        result.output.append(buffer, count);
    }
    close(pipeFds[0]);
    // Waits only after the pipe is drained: a child blocked on a full pipe would never end.
    waitpid(child, &result.status, 0);
    return result;
}

} // namespace

class TestCrashHandler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    QString dumps() const { return m_folder.filePath(QStringLiteral("dumps")); }

    QString writeRestartScript() const
    {
        const QString path = m_folder.filePath(QStringLiteral("restart.sh"));
        QFile script(path);
        if (script.open(QIODevice::WriteOnly)) {
            // Prints the number of arguments and the first two, for example "restarted 2 crash
            // 1767225600".
            script.write("#!/bin/sh\necho \"restarted $# $1 $2\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return path;
    }

    QList<QByteArray> indexLines() const
    {
        QFile index(QDir(dumps()).filePath(QStringLiteral("dumps.log")));
        if (!index.open(QIODevice::ReadOnly)) {
            return {};
        }
        QList<QByteArray> lines = index.readAll().split('\n');
        // Text that ends with a newline splits into one empty piece too many: "a\n" gives "a" and
        // "".
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }

    // The one index line's fields, checked against the dump file it names and the crash's time span.
    void verifyRecord(qint64 before, qint64 after, const QByteArray& reason)
    {
        const QList<QByteArray> lines = indexLines();
        QCOMPARE(lines.size(), 1);
        const QList<QByteArray> fields = lines.first().split(';');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields.at(0).size(), 36);
        const QDateTime time =
            QDateTime::fromString(QString::fromLatin1(fields.at(1)), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY(time.isValid());
        // The parsed text counts as local time, so its date and time are taken over as UTC.
        // Otherwise the result would be off by the zone's offset, 7200 s at two hours from UTC.
        const qint64 seconds = QDateTime(time.date(), time.time(), Qt::UTC).toSecsSinceEpoch();
        QVERIFY(seconds >= before && seconds <= after);
        QCOMPARE(fields.at(2), QByteArray("1.32.1 (Build 4833)"));
        QCOMPARE(fields.at(3), QByteArray("linux"));

        QFile dump(QDir(dumps()).filePath(QString::fromLatin1(fields.at(0)) + QStringLiteral(".dmp")));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray content = dump.readAll();
        QVERIFY(content.startsWith("prod: Corvani\nver: 1.32.1 (Build 4833)\nreason: " + reason + '\n'));
        // The backtrace follows.
        QVERIFY(content.count('\n') > 4);
    }

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        QDir(dumps()).removeRecursively();
    }

    void answer_data()
    {
        QTest::addColumn<bool>("hasProgram");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<CrashAnswer>("answer");
        const qint64 now = 1767225600;
        QTest::newRow("first crash") << true << now << qint64(0) << CrashAnswer::Restart;
        // The limit itself still counts as too soon: a gap of 60 s gives the box, 61 s a restart.
        QTest::newRow("60 s after") << true << now << now - 60 << CrashAnswer::Box;
        QTest::newRow("61 s after") << true << now << now - 61 << CrashAnswer::Restart;
        QTest::newRow("same second") << true << now << now << CrashAnswer::Box;
        QTest::newRow("no program") << false << now << qint64(0) << CrashAnswer::Box;
    }

    void answer()
    {
        QFETCH(bool, hasProgram);
        QFETCH(qint64, now);
        QFETCH(qint64, previous);
        QFETCH(CrashAnswer, answer);
        QCOMPARE(cvd::crashdumps::crashAnswer(hasProgram, now, previous), answer);
    }

    void utcTime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("epoch") << qint64(0);
        QTest::newRow("leap day") << qint64(951825599);
        QTest::newRow("end of 1999") << qint64(946684799);
        // This is 2100-03-01 00:00:00; a rule that takes every fourth year as a leap year would
        // give 29 February.
        QTest::newRow("2100 is no leap year") << qint64(4107542400);
        // One second before the epoch is 1969-12-31 23:59:59, so the division into days has to
        // round down, not towards zero.
        QTest::newRow("before 1970") << qint64(-1);
        QTest::newRow("now-ish") << qint64(1798329600 + 12345);
    }

    void utcTime()
    {
        QFETCH(qint64, seconds);
        // 19 characters and the closing zero, which the comparison below relies on.
        char text[20];
        cvd::crashdumps::formatUtcTime(seconds, text);
        QCOMPARE(
            QString::fromLatin1(text),
            QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }

    void decimal_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("time") << qint64(1767225600);
        QTest::newRow("negative") << qint64(-42);
        // This value has no positive counterpart in qint64, so negating it before taking the
        // digits would overflow. With its sign and 19 digits it also fills the 21 bytes of text,
        // closing zero included.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    }

    void decimal()
    {
        QFETCH(qint64, value);
        char text[21];
        const std::size_t length = cvd::crashdumps::formatDecimal(value, text);
        QCOMPARE(QByteArray(text), QByteArray::number(value));
        QCOMPARE(length, std::size_t(QByteArray::number(value).size()));
    }

    void crashWritesRecordAndRestarts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<int>("signal");
        QTest::newRow("segv") << QStringLiteral("segv") << QByteArray("signal SIGSEGV") << SIGSEGV;
        // An uncaught exception ends in abort(), so the child dies of SIGABRT while the record
        // names the exception as the reason.
        QTest::newRow("uncaught exception")
            << QStringLiteral("throw") << QByteArray("uncaught exception") << SIGABRT;
    }

    void crashWritesRecordAndRestarts()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, reason);
        QFETCH(int, signal);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const ChildResult child = runChild({mode, dumps(), writeRestartScript(), QStringLiteral("0")});
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        QVERIFY(WIFSIGNALED(child.status));
        QCOMPARE(WTERMSIG(child.status), signal);
        verifyRecord(before, after, reason);
        const QList<QByteArray> words = child.output.trimmed().split(' ');
        // Exactly four words also means that the message of the box case was not printed.
        QCOMPARE(words.size(), 4);
        QCOMPARE(words.at(0), QByteArray("restarted"));
        QCOMPARE(words.at(1), QByteArray("2"));
        QCOMPARE(words.at(2), QByteArray("crash"));
        const qint64 time = words.at(3).toLongLong();
        QVERIFY(time >= before && time <= after);
    }

    void recentCrashIsNotRestarted()
    {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // The start time is passed as the previous crash, so the new one follows within seconds,
        // well inside the 60 s limit.
        const ChildResult child =
            runChild({QStringLiteral("segv"), dumps(), writeRestartScript(), QString::number(before)});
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        QVERIFY(WIFSIGNALED(child.status));
        verifyRecord(before, after, "signal SIGSEGV");
        QCOMPARE(child.output, QByteArray("Unhandled exception occurred.\n"));
    }

    void withoutProgramNoRestart()
    {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // The previous time 0 would allow a restart, so the empty program path alone decides here.
        const ChildResult child = runChild({QStringLiteral("segv"), dumps(), QString(), QStringLiteral("0")});
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        QVERIFY(WIFSIGNALED(child.status));
        verifyRecord(before, after, "signal SIGSEGV");
        QCOMPARE(child.output, QByteArray("Unhandled exception occurred.\n"));
    }
};

QTEST_GUILESS_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
