#include "net/connectionimpl.h"

#include "core/clock.h"
#include "core/cvexception.h"
#include "core/serveraddress.h"
#include "core/singlequeuedcall.h"
#include "net/authimpl.h"
#include "net/connectionlog.h"
#include "net/networklayer.h"
#include "net/networkserviceimpl.h"
#include "net/session.h"

#include <QMutex>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace cvd::net {

namespace {

QMutex g_timingsMutex;
ConnectionImpl::Timings g_timings;

using connectionlog::hex;

} // namespace

void ConnectionImpl::setTimings(const Timings& timings)
{
    QMutexLocker locker(&g_timingsMutex);
    g_timings = timings;
}

ConnectionImpl::Timings ConnectionImpl::timings()
{
    QMutexLocker locker(&g_timingsMutex);
    return g_timings;
}

ConnectionImpl::ConnectionImpl(Session* session, int reconnectBudget, QThread* thread)
    : m_session(session)
    , m_reconnectBudget(reconnectBudget)
    , m_timings(timings())
    , m_initTimer(new QTimer(this))
    , m_pauseTimer(new QTimer(this))
    , m_connectTimer(new QTimer(this))
    , m_oldConnectionTimer(new QTimer(this))
    , m_pingTimer(new QTimer(this))
    , m_reconnectTimer(new QTimer(this))
    , m_inputCall(new SingleQueuedCall(this, "processInputPackets"))
    , m_ackTimer(new QTimer(this))
    , m_authKey(base::AuthKeyPtr::create())
{
    const auto setUp = [this](QTimer* timer, int interval, bool singleShot, void (ConnectionImpl::*slot)()) {
        timer->setInterval(interval);
        timer->setSingleShot(singleShot);
        connect(timer, &QTimer::timeout, this, slot);
    };
    setUp(m_initTimer, m_timings.initMs, true, &ConnectionImpl::initConnectionTimeout);
    setUp(m_pauseTimer, m_timings.limitPauseMs, true, &ConnectionImpl::onPauseSendTimeout);
    setUp(m_connectTimer, m_timings.connectMs, true, &ConnectionImpl::socketConnectTimeout);
    setUp(m_oldConnectionTimer, m_timings.oldConnectionMs, true, &ConnectionImpl::oldConnectionTimeout);
    setUp(m_pingTimer, m_timings.pingMs, false, &ConnectionImpl::pingTimeout);
    setUp(m_reconnectTimer, m_timings.reconnectMs, true, &ConnectionImpl::connectToServer);
    setUp(m_ackTimer, m_timings.ackMs, true, &ConnectionImpl::processQueuedRequests);

    moveToThread(thread);
    connect(this, &ConnectionImpl::haveRequests, this, &ConnectionImpl::processQueuedRequests,
            Qt::QueuedConnection);
    connect(thread, &QThread::started, this, &ConnectionImpl::onThreadStarted);
    connect(thread, &QThread::finished, this, &ConnectionImpl::onThreadFinished);
}

ConnectionImpl::~ConnectionImpl() = default;

NetworkServiceImpl* ConnectionImpl::service() const
{
    return qobject_cast<NetworkServiceImpl*>(m_session->service());
}

bool ConnectionImpl::setState(ConnectionState state)
{
    const ConnectionState old = m_state;
    if (old == state) {
        return false;
    }
    m_state = state;
    emit stateChanged(state, old);
    return true;
}

bool ConnectionImpl::hasKey() const
{
    return m_authKey && m_authKey->id() != 0;
}

int ConnectionImpl::endpointSwitches() const
{
    const NetworkServiceImpl* networkService = service();
    return networkService ? qMax(0, networkService->endpointsCount() - 1) : 0;
}

QString ConnectionImpl::sidText() const
{
    return QStringLiteral("sid(%1, %2)").arg(QString::number(m_session->id()), hex(m_session->sessionId()));
}

void ConnectionImpl::onThreadStarted()
{
    m_state = ConnectionState::Disconnected;
    NetworkServiceImpl* networkService = service();
    if (networkService) {
        m_authKey = networkService->authKey();
        connect(this, &ConnectionImpl::newAuthKey, networkService, &NetworkServiceImpl::updateAuthKeyAsync,
                Qt::QueuedConnection);
        connect(networkService, &NetworkServiceImpl::authKeyUpdated, this, &ConnectionImpl::onAuthKeyUpdated,
                Qt::QueuedConnection);
    }
    if (!m_authKey) {
        m_authKey = base::AuthKeyPtr::create();
    }
    // Made here rather than with the worker: the first TLS socket of the process loads the TLS back
    // end, which the GUI thread does not wait for.
    const NetworkServiceImpl* endpoints = service();
    m_socket =
        makeSocket(endpoints != nullptr && endpoints->currentEndpoint().kind() == config::ServerAddress::Tls);
    connectToServer();
}

QTcpSocket* ConnectionImpl::makeSocket(bool tls)
{
    QTcpSocket* socket = nullptr;
    if (tls) {
        auto* secure = new QSslSocket(this);
        connect(secure, &QSslSocket::sslErrors, this, &ConnectionImpl::onSocketSslErrors);
        socket = secure;
    } else {
        // A plain endpoint never needs the TLS back end, whose load would delay the connect.
        socket = new QTcpSocket(this);
    }
    connect(socket, &QTcpSocket::connected, this, &ConnectionImpl::onSocketConnected, Qt::QueuedConnection);
    connect(socket, &QTcpSocket::disconnected, this, &ConnectionImpl::onSocketDisconnected,
            Qt::QueuedConnection);
    connect(socket, &QTcpSocket::errorOccurred, this, &ConnectionImpl::onSocketError);
    connect(socket, &QTcpSocket::readyRead, this, &ConnectionImpl::onSocketReadyRead);
    return socket;
}

void ConnectionImpl::onThreadFinished()
{
    if (m_state != ConnectionState::Stopped) {
        setState(ConnectionState::Stopped);
        m_socket->disconnect();
        m_socket->disconnectFromHost();
        reset();
    }
    deleteLater();
}

void ConnectionImpl::connectToServer()
{
    if (m_state != ConnectionState::Disconnected && m_state != ConnectionState::Error &&
        m_state != ConnectionState::Reconnecting) {
        return;
    }
    if (m_state != ConnectionState::Reconnecting) {
        m_endpointSwitchesLeft = endpointSwitches();
    }
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->abort();
        return;
    }
    const NetworkServiceImpl* networkService = service();
    const config::ServerAddress endpoint =
        networkService ? networkService->currentEndpoint() : config::ServerAddress();
    if (!endpoint.isValid()) {
        log(logcat::NetConn, LogLevel::Critical, 0, "connectToServer() incorrect dc endpoint address");
        if (setState(ConnectionState::Error)) {
            m_connectedAtMs = 0;
            reset();
        }
        return;
    }
    log(logcat::NetConn, LogLevel::Info, 1,
        QStringLiteral("connecting to %1:%2 (%3)")
            .arg(endpoint.host())
            .arg(endpoint.port())
            .arg(int(endpoint.kind())));
    if (setState(ConnectionState::Connecting)) {
        m_reconnectTimer->stop();
        m_connectTimer->start();
    }
    const bool tls = endpoint.kind() == config::ServerAddress::Tls;
    if (tls != (qobject_cast<QSslSocket*>(m_socket) != nullptr)) {
        // The next endpoint speaks the other transport; the unconnected socket goes.
        m_socket->disconnect(this);
        m_socket->deleteLater();
        m_socket = makeSocket(tls);
    }
    if (auto* secure = qobject_cast<QSslSocket*>(m_socket)) {
        secure->connectToHostEncrypted(endpoint.host(), quint16(endpoint.port()), QIODevice::ReadWrite,
                                       QAbstractSocket::AnyIPProtocol);
    } else {
        m_socket->connectToHost(endpoint.host(), quint16(endpoint.port()), QIODevice::ReadWrite,
                                QAbstractSocket::AnyIPProtocol);
    }
}

void ConnectionImpl::onSocketConnected()
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    PacketReader::writePreamble(m_socket);
    if (hasKey()) {
        const ConnectionState old = m_state;
        if (old == ConnectionState::Initialization) {
            return;
        }
        m_connectTimer->stop();
        m_initTimer->start();
        m_state = ConnectionState::Initialization;
        sendInitConnection();
        emit stateChanged(m_state, old);
        return;
    }
    const ConnectionState old = m_state;
    if (old == ConnectionState::Authorization) {
        return;
    }
    m_state = ConnectionState::Authorization;
    bool started = true;
    if (m_session->id() == 0) {
        m_authImpl = std::make_unique<AuthImpl>(this);
        started = m_authImpl->initDH();
    }
    emit stateChanged(m_state, old);
    if (!started) {
        emit errorHappens(KeyExchangeFailedCode);
        enterErrorState();
    }
}

void ConnectionImpl::onSocketDisconnected()
{
    // A socket aborted by reset() reports here later; only a live connection is lost.
    if (m_state != ConnectionState::Connecting && m_state != ConnectionState::Authorization &&
        m_state != ConnectionState::Initialization && m_state != ConnectionState::Connected) {
        return;
    }
    handleDisconnect();
}

void ConnectionImpl::onSocketReadyRead()
{
    if (m_socket->bytesAvailable() <= 0) {
        return;
    }
    while (m_socket->state() == QAbstractSocket::ConnectedState) {
        const int result = m_packetReader.read(m_socket);
        if (result == PacketReader::Complete) {
            if (m_packetReader.isProtocolError()) {
                const qint32 code = qint32(m_packetReader.packet()[0]);
                m_packetReader.reset();
                handleProtocolError(code);
                return;
            }
            m_inputPackets.push_back(m_packetReader.packet());
            if (!m_inputCall->isPending()) {
                m_inputCall->request();
            }
            m_packetReader.reset();
        } else if (result == PacketReader::Failed) {
            log(logcat::NetConn, LogLevel::Critical, 0, "onSocketReadyRead() packet read failed");
            enterErrorState();
            return;
        } else if (result == PacketReader::Idle) {
            return;
        }
        if (m_socket->bytesAvailable() <= 0) {
            return;
        }
    }
}

void ConnectionImpl::onSocketSslErrors(const QList<QSslError>& errors)
{
    for (const QSslError& error : errors) {
        log(logcat::NetConn, LogLevel::Warn, 1, "onSocketSslErrors()", error.errorString());
    }
}

void ConnectionImpl::onSocketError(QAbstractSocket::SocketError error)
{
    log(logcat::NetConn, LogLevel::Error, 0,
        QStringLiteral("onSocketError() error code (%1)").arg(int(error)));
    emit errorHappens(SocketErrorCode);
    if (m_state == ConnectionState::Connecting) {
        // A connect that failed: treated like a connect time-out once the socket has settled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_state == ConnectionState::Connecting &&
                    m_socket->state() == QAbstractSocket::UnconnectedState) {
                    m_connectTimer->stop();
                    handleDisconnect();
                }
            },
            Qt::QueuedConnection);
    }
}

void ConnectionImpl::processInputPackets()
{
    while (!m_inputPackets.empty()) {
        tl::core::TLstream packet = m_inputPackets.front();
        m_inputPackets.pop_front();
        if (m_state == ConnectionState::Initialization || m_state == ConnectionState::Connected) {
            decryptMessage(packet);
        } else if (m_state == ConnectionState::Authorization && m_authImpl) {
            bool ok = false;
            try {
                ok = m_authImpl->handleMsg(packet);
            } catch (const CVException& e) {
                log(logcat::NetConn, LogLevel::Critical, 0, e.what());
            } catch (const std::exception& e) {
                log(logcat::NetConn, LogLevel::Critical, 0, e.what());
            }
            keyExchangeStepped(ok);
            if (!ok) {
                return;
            }
        } else {
            log(logcat::NetConn, LogLevel::Error, 0, "failed to process input packets");
        }
    }
}

void ConnectionImpl::keyExchangeStepped(bool ok)
{
    if (!ok) {
        m_inputPackets.clear();
        emit errorHappens(KeyExchangeFailedCode);
        enterErrorState();
        return;
    }
    if (m_authImpl && m_authImpl->stage() == AuthImpl::Finished) {
        m_authKey = m_authImpl->authKey();
        emit newAuthKey(m_authKey);
    }
}

void ConnectionImpl::onAuthKeyUpdated()
{
    NetworkServiceImpl* networkService = service();
    const base::AuthKeyPtr key = networkService ? networkService->authKey() : base::AuthKeyPtr();
    if (!key || key->id() == 0) {
        return;
    }
    m_authKey = key;
    m_authImpl.reset();
    if (m_state == ConnectionState::Authorization) {
        m_state = ConnectionState::Initialization;
        m_connectTimer->stop();
        m_initTimer->start();
        sendInitConnection();
        emit stateChanged(ConnectionState::Initialization, ConnectionState::Authorization);
    } else {
        processQueuedRequests();
    }
}

void ConnectionImpl::becomeConnected()
{
    const ConnectionState old = m_state;
    if (old == ConnectionState::Connected) {
        return;
    }
    m_state = ConnectionState::Connected;
    m_connectedAtMs = networkElapsedMs();
    m_pingCounter = 0;
    m_pendingPingId = 0;
    sendPing();
    m_pingTimer->start();
    m_oldConnectionTimer->start();
    emit haveRequests();
    emit stateChanged(ConnectionState::Connected, old);
}

void ConnectionImpl::enterErrorState()
{
    if (setState(ConnectionState::Error)) {
        m_connectedAtMs = 0;
        reset();
    }
}

void ConnectionImpl::handleDisconnect()
{
    if (m_connectedAtMs != 0 && networkElapsedMs() - m_connectedAtMs > m_timings.freshBudgetAfterMs) {
        m_connectedAtMs = 0;
        m_attemptsLeft = m_reconnectBudget;
        m_endpointSwitchesLeft = endpointSwitches();
    }
    const bool pastConnecting = m_state > ConnectionState::Connecting;
    if (pastConnecting && m_attemptsLeft > 0) {
        reconnect();
        return;
    }
    // A connect that failed or timed out moves on to the next endpoint as well.
    if (m_session->id() == 0 && m_state >= ConnectionState::Connecting && m_endpointSwitchesLeft > 0) {
        --m_endpointSwitchesLeft;
        if (NetworkServiceImpl* networkService = service()) {
            networkService->switchToNextEndpoint();
        }
        reconnect();
        return;
    }
    if (setState(ConnectionState::Disconnected)) {
        m_connectedAtMs = 0;
        reset();
    }
}

void ConnectionImpl::reconnect()
{
    if (!setState(ConnectionState::Reconnecting)) {
        return;
    }
    reset();
    if (m_attemptsLeft > 0) {
        --m_attemptsLeft;
        m_reconnectTimer->start(m_timings.reconnectMs);
    } else {
        m_reconnectTimer->start(m_timings.nextEndpointReconnectMs);
    }
}

void ConnectionImpl::handleProtocolError(int errorCode)
{
    log(logcat::NetConn, LogLevel::Error, 0,
        QStringLiteral("handleProtocolError() error code (%1)").arg(errorCode));
    if (errorCode == AuthKeyInvalidCode || errorCode == UnknownAuthKeyCode) {
        handleKeyRefusal(errorCode);
        return;
    }
    emit errorHappens(errorCode);
    if (errorCode != 401 && errorCode != 433 && m_state > ConnectionState::Connecting && m_attemptsLeft > 0) {
        if (!setState(ConnectionState::Reconnecting)) {
            return;
        }
        reset();
        --m_attemptsLeft;
        m_reconnectTimer->start(m_timings.reconnectMs);
        return;
    }
    enterErrorState();
}

void ConnectionImpl::handleKeyRefusal(int code)
{
    const NetworkServiceImpl* networkService = service();
    const config::ServerAddress endpoint =
        networkService ? networkService->currentEndpoint() : config::ServerAddress();
    if (m_keyRefusalPending && endpoint == m_keyRefusalEndpoint) {
        log(logcat::NetConn, LogLevel::Error, 0,
            QStringLiteral("key refused again on a fresh connection (%1): the key is not valid").arg(code));
        m_keyRefusalPending = false;
        emit errorHappens(AuthKeyInvalidCode);
        enterErrorState();
        return;
    }
    // Nothing proves that the server sent it: only a fresh connection that hears it again does.
    log(logcat::NetConn, LogLevel::Warn, 0,
        QStringLiteral("key refused (%1), asking again on a fresh connection").arg(code));
    m_keyRefusalPending = true;
    m_keyRefusalEndpoint = endpoint;
    if (setState(ConnectionState::Reconnecting)) {
        reset();
        m_reconnectTimer->start(m_timings.nextEndpointReconnectMs);
    }
}

void ConnectionImpl::socketConnectTimeout()
{
    log(logcat::NetConn, LogLevel::Warn, 0, "socket connect timeout");
    m_socket->abort();
    handleDisconnect();
}

void ConnectionImpl::initConnectionTimeout()
{
    log(logcat::NetConn, LogLevel::Warn, 0, sidText() + QStringLiteral(" -- timeout (init connection)"));
    m_socket->abort();
}

void ConnectionImpl::oldConnectionTimeout()
{
    log(logcat::NetConn, LogLevel::Warn, 0, sidText() + QStringLiteral(" -- timeout (old connection)"));
    if (m_state == ConnectionState::Connected) {
        m_socket->abort();
    }
}

void ConnectionImpl::pingTimeout()
{
    if (m_pendingPingId != 0) {
        log(logcat::NetConn, LogLevel::Warn, 0, sidText() + QStringLiteral(" -- timeout (ping)"));
        m_socket->abort();
        return;
    }
    sendPing();
}

void ConnectionImpl::onPauseSendTimeout()
{
    m_sendPaused = false;
    emit haveRequests();
}

void ConnectionImpl::pauseSending(int durationMs)
{
    m_sendPaused = true;
    if (!m_pauseTimer->isActive() || m_pauseTimer->remainingTime() < durationMs) {
        m_pauseTimer->start(durationMs);
    }
}

void ConnectionImpl::queueAck(qint64 msgId)
{
    m_pendingAcks.append(tl::core::TLlong(msgId));
    if (!m_ackTimer->isActive()) {
        m_ackTimer->start();
    }
}

void ConnectionImpl::reset()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->abort();
    }
    m_packetReader.reset();
    m_authImpl.reset();
    m_pingCounter = 0;
    m_pendingPingId = 0;
    m_initMsgId = 0;
    m_sendPaused = false;
    for (QTimer* timer : {m_reconnectTimer, m_initTimer, m_pauseTimer, m_connectTimer, m_oldConnectionTimer,
                          m_pingTimer, m_ackTimer}) {
        timer->stop();
    }
}

} // namespace cvd::net
