#include "devserver/calls/janusprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>

#include <algorithm>
#include <array>
#include <csignal>

#include <sys/prctl.h>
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

// How long a stop waits for a starting server's start, and for its end before it asks again.
constexpr int StartWaitMs = 5000;
constexpr int SecondAskMs = 500;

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

void JanusProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.blockSignals(true);
    // The server handles SIGTERM by leaving its main loop, so one taken before that loop runs is
    // lost. A starting server is let finish its start first, and a signal still unanswered after a
    // short grace is sent again: the second ends the loop the first one missed, or is one the
    // server already shutting down ignores.
    const QDeadlineTimer started(StartWaitMs);
    while (!showsStart(m_output) && m_process.waitForReadyRead(int(started.remainingTime()))) {
        m_output += QString::fromUtf8(m_process.readAll());
    }
    m_process.terminate();
    if (!m_process.waitForFinished(SecondAskMs)) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    m_output += QString::fromUtf8(m_process.readAll());
    m_process.blockSignals(false);
    m_listening = false;
}

} // namespace cvd::devserver
