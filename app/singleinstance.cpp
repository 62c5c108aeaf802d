#include "app/singleinstance.h"

#include "core/applog.h"
#include "core/logcategories.h"

#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace cvd {

namespace {

QString runtimeFolderOr(const QString& folder)
{
    if (!folder.isEmpty()) {
        return folder;
    }
    // Qt checks the folder is the user's own with mode 0700 and makes one when the variable is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// The peer of a local connection runs as this process's user.
bool peerIsSameUser(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return false;
    }
    return credentials.uid == geteuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& id, const QString& runtimeFolder, QObject* parent)
    : QObject(parent)
    , m_lock(QDir(runtimeFolderOr(runtimeFolder)).absoluteFilePath(id + QStringLiteral(".lock")))
{
    // A lock is stale only when its process is gone, however old it is.
    m_lock.setStaleLockTime(0);

    const QString folder = runtimeFolderOr(runtimeFolder);
    const QString name = id + QStringLiteral(".socket");
    m_socketPath = QDir(folder).absoluteFilePath(name);
    // A socket's address holds a path of fewer bytes than sun_path: a folder too deep for it is
    // reached through a handle of this process, which /proc names in a few bytes.
    if (QFile::encodeName(m_socketPath).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        m_folderHandle = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folderHandle >= 0) {
            m_socketPath = QStringLiteral("/proc/self/fd/%1/%2").arg(m_folderHandle).arg(name);
        }
    }
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file, which may be reached through the folder's handle.
    m_server.reset();
    if (m_folderHandle >= 0) {
        ::close(m_folderHandle);
    }
}

bool SingleInstance::isRunning(int waitMs)
{
    if (!m_decided) {
        m_decided = true;
        m_running = !m_lock.tryLock(waitMs);
        if (!m_running) {
            listen();
        }
    }
    return m_running;
}

void SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock: a socket file left here belongs to an instance that is gone.
    QLocalServer::removeServer(m_socketPath);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(m_socketPath)) {
        log(logcat::App, LogLevel::Error, 0, "single instance: cannot listen on", m_socketPath,
            m_server->errorString());
    }
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            log(logcat::App, LogLevel::Warn, 0, "single instance: refused another user");
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < qint64(sizeof(quint32))) {
        return;
    }
    quint32 length = 0;
    socket->peek(reinterpret_cast<char*>(&length), sizeof(length));
    length = qFromBigEndian(length);
    if (length > quint32(MaxMessageSize)) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(sizeof(quint32) + length)) {
        return;
    }
    socket->skip(sizeof(quint32));
    const QString message = QString::fromUtf8(socket->read(length));
    socket->write(&Acknowledgement, 1);
    socket->disconnectFromServer();
    emit messageReceived(message);
}

bool SingleInstance::sendMessage(const QString& message, int timeoutMs)
{
    const QByteArray text = message.toUtf8();
    if (text.size() > MaxMessageSize) {
        return false;
    }
    QByteArray frame(sizeof(quint32), Qt::Uninitialized);
    qToBigEndian(quint32(text.size()), frame.data());
    frame += text;

    // An event loop of its own rather than the blocking waits, so a receiver on this very thread
    // can answer too.
    QLocalSocket socket;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool acknowledged = false;
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(frame); });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        char answer = 0;
        acknowledged = socket.read(&answer, 1) == 1 && answer == Acknowledgement;
        loop.quit();
    });
    connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
        if (socket.bytesAvailable() == 0) {
            loop.quit();
        }
    });
    deadline.start(timeoutMs);
    socket.connectToServer(m_socketPath);
    if (socket.state() != QLocalSocket::UnconnectedState) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    socket.abort();
    return acknowledged;
}

} // namespace cvd
