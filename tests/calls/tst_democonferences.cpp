#include "devserver/calls/janusprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

constexpr int WaitMs = 30000;

// The children of a process, as the kernel lists them per thread.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        QFile file(tasks + QLatin1Char('/') + thread + QStringLiteral("/children"));
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> ids = file.readAll().split(' ');
            for (const QByteArray& id : ids) {
                if (!id.trimmed().isEmpty()) {
                    children.append(id.trimmed().toLongLong());
                }
            }
        }
    }
    return children;
}

QString commandOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// The folder the media server was told to read its configuration from.
QString configurationFolderOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray option = "--configs-folder=";
    const QList<QByteArray> arguments = file.readAll().split('\0');
    for (const QByteArray& argument : arguments) {
        if (argument.startsWith(option)) {
            return QString::fromLocal8Bit(argument.mid(option.size()));
        }
    }
    return {};
}

// The media server among the children of the back end, 0 while it has none.
qint64 mediaServerOf(qint64 backEnd)
{
    qint64 janus = 0;
    for (const qint64 child : childrenOf(backEnd)) {
        janus = commandOf(child) == QLatin1String("janus") ? child : janus;
    }
    return janus;
}

// Whether the signal is in the mask /proc tells of the process ("SigCgt" for the signals it has
// handlers of its own for, "SigIgn" for those it ignores); false where the process is gone.
bool inSignalMask(qint64 pid, const QByteArray& mask, int signal)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(mask + ':')) {
            return ((line.mid(mask.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1) != 0;
        }
    }
    return false;
}

// Gone, or a zombie nobody reaps: either way it runs no more.
bool hasEnded(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray stat = file.readAll();
    const qsizetype name = stat.lastIndexOf(')');
    return name < 0 || stat.mid(name + 2, 1) == "Z";
}

} // namespace

// The back end program with the demo's conferences: its media server comes up with it and ends
// with it, also when the back end is killed, leaving no configuration behind.
class TestDemoConferences : public QObject
{
    Q_OBJECT

private slots:
    void theMediaServerEndsWithTheBackEnd_data()
    {
        QTest::addColumn<bool>("listening");

        QTest::newRow("listening") << true;
        // Killed once the media server handles SIGTERM and ignores SIGPIPE (its output then goes
        // nowhere), well before it listens.
        QTest::newRow("starting") << false;
    }

    void theMediaServerEndsWithTheBackEnd()
    {
        QFETCH(bool, listening);

        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral(CVD_DEVSERVER),
                     {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo"),
                      QStringLiteral("--conference-media")});
        QVERIFY(server.waitForStarted());
        qint64 janus = 0;
        if (listening) {
            QByteArray console;
            const bool ready = QTest::qWaitFor(
                [&] {
                    console += server.readAll();
                    return console.contains("conference media server ready") ||
                           console.contains("conferences are off");
                },
                WaitMs);
            QVERIFY2(ready && console.contains("conference media server ready"), console.constData());
            janus = mediaServerOf(server.processId());
        } else {
            // Watched without a pause: its start-up after taking the signal lasts milliseconds.
            const QDeadlineTimer deadline(WaitMs);
            while (janus == 0 && !deadline.hasExpired()) {
                janus = mediaServerOf(server.processId());
            }
            while (janus != 0 &&
                   !(inSignalMask(janus, "SigCgt", SIGTERM) && inSignalMask(janus, "SigIgn", SIGPIPE)) &&
                   !hasEnded(janus) && !deadline.hasExpired()) {
            }
        }
        QVERIFY2(janus != 0, "the back end runs no media server of its own");
        const QString folder = configurationFolderOf(janus);
        QVERIFY(!folder.isEmpty());

        ::kill(pid_t(server.processId()), SIGKILL);
        QVERIFY(server.waitForFinished(WaitMs));
        const bool ended = QTest::qWaitFor([&] { return hasEnded(janus); }, WaitMs);
        if (!ended) {
            ::kill(pid_t(janus), SIGKILL);
        }
        if (!listening) {
            // Read by a server that never listened, it stays with the killed back end.
            QDir(folder).removeRecursively();
        }
        QVERIFY2(ended, "the media server outlived the back end");
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder + QStringLiteral(" outlived the back end")));
    }

    // The media server's API listens on a port below the range the kernel hands out by itself: a
    // port of that range, free when picked, may go to an outgoing connection before the server
    // binds it.
    void apiPortIsNoneTheKernelHandsOut()
    {
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        QVERIFY(range.open(QIODevice::ReadOnly));
        const int first = range.readAll().simplified().split(' ').value(0).toInt();
        QVERIFY(first > 0);

        cvd::devserver::JanusProcess process;
        QVERIFY2(process.start(), qPrintable(process.reason()));
        QVERIFY2(process.url().port() > 0 && process.url().port() < first,
                 qPrintable(process.url().toString()));
        QVERIFY2(QTest::qWaitFor([&] { return process.isListening(); }, WaitMs),
                 qPrintable(process.output()));
        process.stop();
    }

    void stopEndsTheMediaServerCleanly_data()
    {
        QTest::addColumn<bool>("listening");

        QTest::newRow("listening") << true;
        // Its SIGTERM handler is in place while it still starts: a signal taken then is lost.
        QTest::newRow("starting") << false;
    }

    // The media server asked to stop shuts down by its own hand ("Bye!" is its last line), never
    // killed for a signal it missed.
    void stopEndsTheMediaServerCleanly()
    {
        QFETCH(bool, listening);

        cvd::devserver::JanusProcess process;
        QVERIFY2(process.start(), qPrintable(process.reason()));
        const qint64 janus = mediaServerOf(QCoreApplication::applicationPid());
        QVERIFY(janus != 0);
        if (listening) {
            QVERIFY2(QTest::qWaitFor([&] { return process.isListening(); }, WaitMs),
                     qPrintable(process.output()));
        } else {
            // Watched without a pause: its start-up after taking the signal lasts milliseconds.
            const QDeadlineTimer deadline(WaitMs);
            while (!(inSignalMask(janus, "SigCgt", SIGTERM) && inSignalMask(janus, "SigIgn", SIGPIPE)) &&
                   !hasEnded(janus) && !deadline.hasExpired()) {
            }
        }
        process.stop();
        QVERIFY(hasEnded(janus));
        QVERIFY2(process.output().trimmed().endsWith(QLatin1String("Bye!")),
                 qPrintable(process.output().right(2000)));
    }

    // The console's commands are read a line at a time and answered on the console.
    void consoleCommands()
    {
        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral(CVD_DEVSERVER),
                     {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo"),
                      QStringLiteral("--conference-media"), QStringLiteral("--commands")});
        QVERIFY(server.waitForStarted());
        QByteArray console;
        const auto shows = [&](const QByteArray& text) {
            return QTest::qWaitFor(
                [&] {
                    console += server.readAll();
                    return console.contains(text);
                },
                WaitMs);
        };
        QVERIFY2(shows("conference media server ready"), console.constData());
        const QList<std::pair<QByteArray, QByteArray>> exchanges{
            {"moderate\n", "moderate: no conference runs"},
            {"moderate loudly\n", "moderate: usage: moderate"},
            {"  hello   there\n", "unknown command hello (commands: invite, moderate)"}};
        for (const auto& [line, answer] : exchanges) {
            // Written in two parts: a command waits for the end of its line.
            server.write(line.left(3));
            QVERIFY(server.waitForBytesWritten(WaitMs));
            server.write(line.mid(3));
            QVERIFY2(shows(answer), console.right(300).constData());
        }
        server.closeWriteChannel();
        server.terminate();
        QVERIFY(server.waitForFinished(WaitMs));
    }
};

QTEST_GUILESS_MAIN(TestDemoConferences)
#include "tst_democonferences.moc"
