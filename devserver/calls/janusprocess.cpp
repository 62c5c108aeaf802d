#include "devserver/calls/janusprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>

#include <algorithm>
#include <array>
#include <csignal>

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace cvd::devserver {

namespace {

// Where Debian installs the plugins and transports.
constexpr const char* LibraryFolder = "/usr/lib/x86_64-linux-gnu/janus";

// The line of a server whose HTTP API listens.
constexpr QLatin1String ListeningLine("HTTP webserver started");
// The lines of the server's threads as each runs, the HTTP API's included: under load some run
// only after the server's start, and a server stopped before all of them do can hang in its
// shutdown, waiting for one.
constexpr std::array<QLatin1String, 4> StartedLines{
    ListeningLine, QLatin1String("HTTP transport timer started"), QLatin1String("Sessions watchdog started"),
    QLatin1String("Joining Janus requests handler thread")};

bool showsStart(const QString& output)
{
    return std::all_of(StartedLines.cbegin(), StartedLines.cend(),
                       [&output](QLatin1String line) { return output.contains(line); });
}

// The line of a server whose main loop has ended and that shuts down.
constexpr QLatin1String ShutdownLine("Ending sessions timeout watchdog");

// A thread of the server's process waits: asleep, or in poll() when its main thread is asked.
bool waits(const QString& task, bool inPoll)
{
    QFile file(task + (inPoll ? QStringLiteral("/syscall") : QStringLiteral("/stat")));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = file.readAll();
    if (inPoll) {
        return text.split(' ').value(0) == QByteArray::number(SYS_poll);
    }
    // The state follows the name in parentheses, which may hold spaces.
    return text.mid(text.lastIndexOf(')') + 2, 1) == "S";
}

// The server's threads each wait in their loops, its main thread in poll(): each loop's quit then
// ends it. A loop asked to quit before it runs misses that, and the server hangs or runs on.
bool isIdle(qint64 pid)
{
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    const QStringList tasks =
        QDir(process + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return !tasks.isEmpty() && waits(process, true) &&
           std::all_of(tasks.cbegin(), tasks.cend(), [&process](const QString& task) {
               return waits(process + QStringLiteral("/task/") + task, false);
           });
}

// How long a stop waits for a starting server to settle, and for its end, in a build that runs
// CVD_TIME_SCALE times slower.
int scaledMs(int ms)
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("CVD_TIME_SCALE", &ok);
    return ok && scale > 1 ? ms * scale : ms;
}
constexpr int SettleWaitMs = 10000;
constexpr int EndWaitMs = 10000;
constexpr int ReadWaitMs = 10;

// The ports the API may take lie from here up to the kernel's range of ports for outgoing
// connections and for servers that ask for any port.
constexpr int LowestPort = 10000;
constexpr int PortProbes = 100;

// The first port the kernel hands out by itself.
int firstEphemeralPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.open(QIODevice::ReadOnly)) {
        return 0;
    }
    bool ok = false;
    const int first = range.readAll().simplified().split(' ').value(0).toInt(&ok);
    return ok ? first : 0;
}

// A port nobody listens on now that no other socket is given before the media server binds it: a
// free port of the kernel's own range may go to an outgoing connection meanwhile, and the server
// then cannot listen on it.
quint16 freePort()
{
    const int end = firstEphemeralPort();
    for (int probe = 0; end > LowestPort && probe < PortProbes; ++probe) {
        const auto port = quint16(QRandomGenerator::global()->bounded(LowestPort, end));
        if (QTcpServer server; server.listen(QHostAddress::LocalHost, port)) {
            return port;
        }
    }
    return 0;
}

bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

JanusProcess::JanusProcess(QObject* parent)
    : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The media server ends with the back end however that ends, a signal's end included. It is
    // killed: a SIGTERM it takes while it starts is lost, and it runs on. A back end gone before
    // the death signal was set sends none, so the child looks at its parent after setting it.
    const pid_t backEnd = ::getpid();
    m_process.setChildProcessModifier([backEnd] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != backEnd) {
            ::_exit(1);
        }
    });
    connect(&m_process, &QProcess::readyRead, this, [this] {
        m_output += QString::fromUtf8(m_process.readAll());
        if (!m_listening && m_output.contains(ListeningLine)) {
            // The plugins and transports have read their configuration by now: the folder goes at
            // once, so even a back end killed later leaves nothing behind.
            m_folder.reset();
            m_listening = true;
            emit listening();
        }
    });
    connect(&m_process, &QProcess::finished, this, [this](int code) {
        m_reason = QStringLiteral("janus ended with %1: %2").arg(code).arg(m_output.right(2000));
        m_listening = false;
        emit failed(m_reason);
    });
}

JanusProcess::~JanusProcess()
{
    stop();
}

bool JanusProcess::writeConfiguration(quint16 port)
{
    const QString libraries = QString::fromLatin1(LibraryFolder);
    const QString folder = m_folder->path();
    // Only the two room plugins and the HTTP transport load.
    const QString janus =
        QStringLiteral(
            "general: {\n"
            "  configs_folder = \"%1\"\n"
            "  plugins_folder = \"%2/plugins\"\n"
            "  transports_folder = \"%2/transports\"\n"
            "  events_folder = \"%2/events\"\n"
            "  loggers_folder = \"%2/loggers\"\n"
            "  debug_level = 4\n"
            "  session_timeout = 0\n"
            "}\n"
            "plugins: {\n"
            "  disable = \"libjanus_duktape.so,libjanus_echotest.so,libjanus_lua.so,libjanus_nosip.so,"
            "libjanus_recordplay.so,libjanus_sip.so,libjanus_streaming.so,libjanus_textroom.so,"
            "libjanus_videocall.so,libjanus_voicemail.so\"\n"
            "}\n"
            "transports: {\n"
            "  disable = \"libjanus_websockets.so,libjanus_mqtt.so,libjanus_nanomsg.so,libjanus_pfunix.so,"
            "libjanus_rabbitmq.so\"\n"
            "}\n"
            "loggers: {\n"
            "  disable = \"libjanus_jsonlog.so\"\n"
            "}\n"
            "events: {\n"
            "  broadcast = false\n"
            "}\n"
            "nat: {\n"
            "  ice_enforce_list = \"lo\"\n"
            "}\n")
            .arg(folder, libraries);
    const QString http = QStringLiteral("general: {\n"
                                        "  json = \"compact\"\n"
                                        "  base_path = \"/janus\"\n"
                                        "  http = true\n"
                                        "  port = %1\n"
                                        "  ip = \"127.0.0.1\"\n"
                                        "  https = false\n"
                                        "}\n"
                                        "admin: {\n"
                                        "  admin_http = false\n"
                                        "  admin_https = false\n"
                                        "}\n")
                             .arg(port);
    const QString empty = QStringLiteral("general: {\n}\n");
    return writeFile(folder + QStringLiteral("/janus.jcfg"), janus) &&
           writeFile(folder + QStringLiteral("/janus.transport.http.jcfg"), http) &&
           writeFile(folder + QStringLiteral("/janus.plugin.videoroom.jcfg"), empty) &&
           writeFile(folder + QStringLiteral("/janus.plugin.audiobridge.jcfg"), empty);
}

bool JanusProcess::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("janus"));
    if (program.isEmpty()) {
        m_reason =
            QStringLiteral("the media server `janus` is not installed (tools/install-deps.sh installs it)");
        return false;
    }
    m_folder = std::make_unique<QTemporaryDir>();
    const quint16 port = freePort();
    if (!m_folder->isValid() || port == 0 || !writeConfiguration(port)) {
        m_reason = QStringLiteral("no folder or port for the media server's configuration");
        return false;
    }
    m_url = QUrl(QStringLiteral("http://127.0.0.1:%1/janus").arg(port));
    m_process.start(program, {QStringLiteral("--configs-folder=") + m_folder->path(),
                              QStringLiteral("--config=") + m_folder->path() + QStringLiteral("/janus.jcfg"),
                              QStringLiteral("--disable-colors")});
    if (!m_process.waitForStarted(5000)) {
        m_reason = QStringLiteral("janus did not start: %1").arg(m_process.errorString());
        return false;
    }
    return true;
}

bool JanusProcess::await(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(scaledMs(ms));
    while (!done()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            return false;
        }
        m_process.waitForReadyRead(ReadWaitMs);
        m_output += QString::fromUtf8(m_process.readAll());
    }
    return true;
}

void JanusProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.blockSignals(true);
    // The server handles SIGTERM by quitting its main loop, a loop quit before it runs misses it,
    // and a third SIGTERM ends the server at once. A starting server is let settle first; a second
    // signal goes only when the first came before that and the server went on to wait in its loop.
    const qint64 pid = m_process.processId();
    const auto settled = [this, pid] { return showsStart(m_output) && isIdle(pid); };
    const bool settledFirst = await(settled, SettleWaitMs);
    m_process.terminate();
    const auto leaving = [this] { return m_output.contains(ShutdownLine); };
    if (!settledFirst && await([&] { return leaving() || settled(); }, SettleWaitMs) && !leaving()) {
        m_process.terminate();
    }
    if (!m_process.waitForFinished(scaledMs(EndWaitMs)) && m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(scaledMs(EndWaitMs));
    }
    m_output += QString::fromUtf8(m_process.readAll());
    m_process.blockSignals(false);
    m_listening = false;
}

} // namespace cvd::devserver
