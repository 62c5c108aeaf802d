#include "net/connectionimpl.h"

#include "core/applog.h"
#include "core/clock.h"
#include "core/cvexception.h"
#include "core/serveraddress.h"
#include "core/singlequeuedcall.h"
#include "net/authimpl.h"
#include "net/iplatformenvironment.h"
#include "net/logcategories.h"
#include "net/messagecipher.h"
#include "net/networklayer.h"
#include "net/networkserviceimpl.h"
#include "net/request.h"
#include "net/requestscontainer.h"
#include "net/session.h"
#include "tl/generated/decl/tl.h"

#include <QLocale>
#include <QMutex>
#include <QReadLocker>
#include <QSslSocket>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QWriteLocker>

#include <cstring>

namespace cvd::net {

namespace {

constexpr quint32 ContainerId = 0x8d5f4276;
constexpr quint32 VectorId = 0x1cb5c415;
constexpr quint32 InnerMessageId = 0xe80337ea;
constexpr quint32 RpcResultId = 0x0a581e0b;
constexpr quint32 RpcErrorId = 0x9fcb503b;
constexpr quint32 FloodWaitId = 0xc8a4f8ac;
constexpr quint32 UnsupportedLayerId = 0xdf615e35;
constexpr quint32 IgnoredResultIds[] = {0x239076c8, 0xa344e380, 0xb40df4b6};
constexpr quint32 SessionDestroyedIds[] = {0x39daf958, 0x79ec4d27};

constexpr qint64 InitTimeoutMs = 5000;
constexpr qint64 PingTimeoutMs = 45000;

QMutex g_timingsMutex;
ConnectionImpl::Timings g_timings;

template <typename... Parts> void log(int level, quint8 verbosity, const Parts&... parts)
{
    AppLog::instance()->write(logcat::NetConn, level, true, verbosity, parts...);
}

QString hex(qint64 value)
{
    return QString::number(quint64(value), 16);
}

template <std::size_t N> bool contains(const quint32 (&ids)[N], quint32 id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The bytes of a byte string at the read cursor, as a stream of their own; the cursor moves past it.
tl::core::TLstream readBody(tl::core::TLstream& stream, const char* location, const char* badFormat)
{
    if (stream.unitsLeft() < 1) {
        throw CVException(location, "EOS");
    }
    if ((stream[stream.readCursor()] & 0xff) == 0xff) {
        throw CVException(location, badFormat);
    }
    QByteArray bytes;
    stream >> bytes;
    tl::core::TLstream body;
    body.resize(qint32((bytes.size() + 3) / 4));
    if (!bytes.isEmpty()) {
        std::memcpy(body.data(), bytes.constData(), size_t(bytes.size()));
    }
    return body;
}

qint64 readLong(tl::core::TLstream& stream)
{
    const quint64 low = stream.readOneUnit();
    const quint64 high = stream.readOneUnit();
    return qint64(low | (high << 32));
}

QString languageCode()
{
    const QString name = QLocale().name();
    const QString code = name.section(QLatin1Char('_'), 0, 0);
    return code.isEmpty() ? QStringLiteral("en") : code;
}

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
    , m_socket(new QSslSocket(this))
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
    connect(m_socket, &QSslSocket::connected, this, &ConnectionImpl::onSocketConnected, Qt::QueuedConnection);
    connect(m_socket, &QSslSocket::sslErrors, this, &ConnectionImpl::onSocketSslErrors);
    connect(m_socket, &QSslSocket::disconnected, this, &ConnectionImpl::onSocketDisconnected,
            Qt::QueuedConnection);
    connect(m_socket, &QSslSocket::errorOccurred, this, &ConnectionImpl::onSocketError);
    connect(m_socket, &QSslSocket::readyRead, this, &ConnectionImpl::onSocketReadyRead);
    connectToServer();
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
        log(4, 0, "connectToServer() incorrect dc endpoint address");
        if (setState(ConnectionState::Error)) {
            m_connectedAtMs = 0;
            reset();
        }
        return;
    }
    log(1, 1,
        QStringLiteral("connecting to %1:%2 (%3)")
            .arg(endpoint.host())
            .arg(endpoint.port())
            .arg(int(endpoint.kind())));
    if (setState(ConnectionState::Connecting)) {
        m_reconnectTimer->stop();
        m_connectTimer->start();
    }
    if (endpoint.kind() == config::ServerAddress::Tls) {
        m_socket->connectToHostEncrypted(endpoint.host(), quint16(endpoint.port()), QIODevice::ReadWrite,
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
            log(4, 0, "onSocketReadyRead() packet read failed");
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
        AppLog::instance()->write(logcat::NetConn, 2, true, 1, "onSocketSslErrors()", error.errorString());
    }
}

void ConnectionImpl::onSocketError(QAbstractSocket::SocketError error)
{
    log(3, 0, QStringLiteral("onSocketError() error code (%1)").arg(int(error)));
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
                log(4, 0, e.what());
            } catch (const std::exception& e) {
                log(4, 0, e.what());
            }
            if (!ok) {
                m_inputPackets.clear();
                emit errorHappens(KeyExchangeFailedCode);
                enterErrorState();
                return;
            }
            if (m_authImpl->stage() == AuthImpl::Finished) {
                m_authKey = m_authImpl->authKey();
                emit newAuthKey(m_authKey);
            }
        } else {
            log(3, 0, "failed to process input packets");
        }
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
    log(3, 0, QStringLiteral("handleProtocolError() error code (%1)").arg(errorCode));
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

void ConnectionImpl::socketConnectTimeout()
{
    AppLog::instance()->write(logcat::NetConn, 2, true, 0, "socket connect timeout");
    m_socket->abort();
    handleDisconnect();
}

void ConnectionImpl::initConnectionTimeout()
{
    AppLog::instance()->write(logcat::NetConn, 2, true, 0,
                              sidText() + QStringLiteral(" -- timeout (init connection)"));
    m_socket->abort();
}

void ConnectionImpl::oldConnectionTimeout()
{
    AppLog::instance()->write(logcat::NetConn, 2, true, 0,
                              sidText() + QStringLiteral(" -- timeout (old connection)"));
    if (m_state == ConnectionState::Connected) {
        m_socket->abort();
    }
}

void ConnectionImpl::pingTimeout()
{
    if (m_pendingPingId != 0) {
        AppLog::instance()->write(logcat::NetConn, 2, true, 0,
                                  sidText() + QStringLiteral(" -- timeout (ping)"));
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

void ConnectionImpl::decryptMessage(const tl::core::TLstream& packet)
{
    MessageCipher::Incoming incoming =
        MessageCipher::decrypt(packet, m_authKey->key(), qint64(m_authKey->id()), m_session->data());
    if (incoming.check == MessageCipher::Check::WrongKeyId) {
        emit errorHappens(KeyIdMismatchCode);
        enterErrorState();
        return;
    }
    if (incoming.check != MessageCipher::Check::Accepted) {
        return;
    }
    try {
        preProcessMsg(incoming.plaintext, incoming.messageId, incoming.seqNo);
    } catch (const CVException& e) {
        log(4, 0, e.what());
    } catch (const std::exception& e) {
        log(4, 0, e.what());
    }
}

bool ConnectionImpl::preProcessMsg(tl::core::TLstream& plaintext, qint64 msgId, qint32 seqNo)
{
    static constexpr const char* Location = "Connection::preProcessMsg";
    if (plaintext.unitsLeft() < 1) {
        throw CVException(Location, "EOS");
    }
    if (plaintext[plaintext.readCursor()] != ContainerId) {
        tl::core::TLstream message = plaintext.subStream(plaintext.readCursor(), plaintext.size());
        if (processMsg(message, msgId)) {
            queueAck(msgId);
        }
        return true;
    }
    plaintext.readOneUnit();
    if (plaintext.readOneUnit() != VectorId) {
        throw CVException(Location, "not a vector inside container");
    }
    qint32 count = 0;
    plaintext >> count;
    for (qint32 i = 0; i < count; ++i) {
        if (plaintext.readOneUnit() != InnerMessageId) {
            throw CVException(Location, "not a msg inside container");
        }
        const qint64 innerId = readLong(plaintext);
        const qint32 innerSeqNo = qint32(plaintext.readOneUnit());
        if (innerSeqNo > seqNo) {
            throw CVException(Location, "bad seqno inside container");
        }
        tl::core::TLstream message = readBody(plaintext, Location, "bad sub-message inside container");
        if (processMsg(message, innerId)) {
            queueAck(innerId);
        }
    }
    return true;
}

bool ConnectionImpl::processMsg(tl::core::TLstream& message, qint64 msgId)
{
    SessionData& data = m_session->data();
    if (message.size() < 1) {
        throw CVException("Connection::processMsg", "EOS");
    }
    const quint32 id = message[0];
    switch (id) {
    case RpcResultId:
    case RpcErrorId: {
        message.readOneUnit();
        const qint64 reqMsgId = readLong(message);
        RpcAnswer answer;
        answer.data = QSharedPointer<tl::core::TLstream>::create(
            readBody(message, "Connection::processMsg", "bad rpcAnswer format"));
        answer.isError = id == RpcErrorId;
        const quint32 bodyId = answer.data->size() > 0 ? (*answer.data)[0] : 0;
        if (answer.isError && bodyId == FloodWaitId) {
            log(3, 1, "flood detected");
            pauseSending(m_timings.floodPauseMs);
        }
        qint64 requestId = 0;
        {
            QWriteLocker locker(&data.sentRequestsLock);
            const auto it = data.sentRequests.constFind(reqMsgId);
            if (it != data.sentRequests.constEnd()) {
                requestId = it.value()->requestId();
                data.sentRequests.erase(it);
            }
        }
        if (requestId == 0) {
            // A request that timed out waits in the resend queue under its old message id.
            QWriteLocker locker(&data.resendLock);
            for (auto it = data.resendRequests.begin(); it != data.resendRequests.end(); ++it) {
                if (it.value()->sendingCount() > 0 && it.value()->messageId() == reqMsgId) {
                    requestId = it.key();
                    data.resendRequests.erase(it);
                    break;
                }
            }
        }
        if (requestId != 0) {
            {
                QWriteLocker locker(&data.requestMsgIdsLock);
                data.requestMsgIds.remove(requestId);
            }
            {
                QWriteLocker locker(&data.resendLock);
                data.resendRequests.remove(requestId);
            }
            {
                QWriteLocker locker(&data.answersLock);
                data.answers.insert(requestId, answer);
            }
            emit haveResponse();
        } else if (reqMsgId == m_initMsgId && m_initMsgId > 0) {
            Clock::instance().setServerTime(qint32(msgId >> 32));
            log(1, 1,
                QStringLiteral("%1 initialization done, utime correction (%2)")
                    .arg(
                        QStringLiteral("sid(%1, 0x%2)").arg(m_session->id()).arg(hex(m_session->sessionId())))
                    .arg(Clock::instance().offset()));
            m_initMsgId = -1;
            m_initTimer->stop();
            if (answer.isError) {
                handleProtocolError(bodyId == UnsupportedLayerId ? 433 : 500);
            } else {
                becomeConnected();
            }
        } else if (answer.isError) {
            log(2, 1, QStringLiteral("unknown rpcErorr rpcMsgId(0x%1)").arg(hex(reqMsgId)));
        } else if (contains(SessionDestroyedIds, bodyId)) {
            emit remoteSessionDestroyed();
        } else if (!contains(IgnoredResultIds, bodyId)) {
            bool dropped = false;
            {
                QWriteLocker locker(&data.droppedRequestsLock);
                dropped = data.droppedRequests.remove(reqMsgId) > 0;
            }
            if (!dropped) {
                log(2, 1, QStringLiteral("unknown rpc result rpcMsgId(0x%1)").arg(hex(reqMsgId)));
            }
        }
        return true;
    }
    case tl::MT_newSessionCreated::TypeId: {
        const QSharedPointer<tl::MTNewSession> created = tl::MTNewSession::create(message);
        bool isNew = false;
        {
            QWriteLocker locker(&data.identityLock);
            if (data.uniqueId != created->uniqueId) {
                data.uniqueId = created->uniqueId;
                data.serverSalt = created->serverSalt;
                data.firstMsgId = created->firstMsgId;
                data.seqNo = 0;
                isNew = true;
            }
        }
        if (isNew) {
            emit remoteSessionCreated();
        }
        return true;
    }
    case tl::MT_msgsAck::TypeId: {
        const QSharedPointer<tl::MTMsgsAck> ack = tl::MTMsgsAck::create(message);
        QWriteLocker locker(&data.sentRequestsLock);
        for (const tl::core::TLlong& ackedId : std::as_const(ack->msgIds)) {
            const auto it = data.sentRequests.constFind(ackedId);
            if (it != data.sentRequests.constEnd()) {
                it.value()->setAcknowledged();
            }
        }
        return false;
    }
    case tl::MT_badMsg::TypeId:
    case tl::MT_badMsgServerSalt::TypeId:
        handleBadMsg(*tl::MTBadMsg::create(message), msgId);
        return true;
    case tl::MT_pong::TypeId: {
        const QSharedPointer<tl::MTPong> pong = tl::MTPong::create(message);
        if (pong->pingId == m_pendingPingId) {
            m_pendingPingId = 0;
        }
        return false;
    }
    default: {
        RpcAnswer answer;
        answer.data = QSharedPointer<tl::core::TLstream>::create(message);
        answer.data->moveReadCursor(0);
        {
            QWriteLocker locker(&data.unsolicitedLock);
            data.unsolicited.append(answer);
        }
        emit haveResponse();
        return true;
    }
    }
}

void ConnectionImpl::handleBadMsg(tl::MTBadMsg& badMsg, qint64 msgId)
{
    bool resend = false;
    if (tl::MT_badMsgServerSalt* salt = badMsg.asBadMsgServerSalt()) {
        log(3, 0,
            QStringLiteral("badMsgServerSalt id(%1) seqno(%2) errno(%3)")
                .arg(badMsg.badMsgId.value)
                .arg(badMsg.badMsgSeqno.value)
                .arg(badMsg.errorCode.value));
        QWriteLocker locker(&m_session->data().identityLock);
        m_session->data().salt = salt->newServerSalt;
        resend = true;
    } else {
        log(3, 0,
            QStringLiteral("badMsg msgId(0x%1) seqno(%2) errno(%3)")
                .arg(hex(badMsg.badMsgId))
                .arg(badMsg.badMsgSeqno.value)
                .arg(badMsg.errorCode.value));
        if (badMsg.errorCode == 16 || badMsg.errorCode == 17) {
            Clock::instance().setServerTime(qint32(msgId >> 32));
            resend = true;
        }
    }
    if (badMsg.badMsgId == m_initMsgId && m_initMsgId > 0) {
        sendInitConnection();
    } else if (resend) {
        resendRequest(badMsg.badMsgId);
    }
}

qint64 ConnectionImpl::nextMessageId()
{
    m_msgIdCounter += 4;
    return qint64((quint64(quint32(networkServerNow())) << 32) | m_msgIdCounter);
}

qint32 ConnectionImpl::nextSeqNo(bool contentRelated)
{
    SessionData& data = m_session->data();
    if (contentRelated) {
        return 2 * data.seqNo++ + 1;
    }
    return 2 * data.seqNo;
}

qint64 ConnectionImpl::sendRequest(Request& request)
{
    SessionData& data = m_session->data();
    {
        QWriteLocker locker(&data.identityLock);
        if (request.sendingCount() == 0) {
            request.setMessageId(nextMessageId(), data.salt, data.sessionId);
        }
        request.markSent();
        request.setSeqNo(nextSeqNo(request.isContentRelated()));
    }
    const std::optional<tl::core::TLstream> encrypted =
        MessageCipher::encryptRequest(m_authKey->key(), request);
    if (!encrypted) {
        log(3, 0, "sendRequest() encryption failed");
        return request.messageId();
    }
    writePacket(*encrypted, qint64(m_authKey->id()));
    return request.messageId();
}

void ConnectionImpl::writePacket(const tl::core::TLstream& message, qint64 keyId)
{
    if (m_oldConnectionTimer->isActive()) {
        m_oldConnectionTimer->start();
    }
    PacketReader::writePacket(m_socket, message, keyId);
}

void ConnectionImpl::sendPlainMessage(const QSharedPointer<tl::core::CVLObject>& object)
{
    const qint64 msgId = nextMessageId();
    const qint32 size = object->byteSize();
    tl::core::TLstream stream;
    stream << qint32(quint32(quint64(msgId))) << qint32(quint32(quint64(msgId) >> 32)) << size;
    object->toStream(stream);
    writePacket(stream, 0);
}

void ConnectionImpl::sendInitConnection()
{
    platform::IPlatformEnvironment* environment = platformEnvironment();
    const QString deviceModel = environment ? environment->deviceModel() : QString();
    const QString appName = environment ? environment->applicationName() : QString();
    const QString appVersion = environment ? environment->applicationVersion() : QString();
    QSharedPointer<tl::TLSessionType> sessionType;
    if (m_session->id() == 0) {
        sessionType = QSharedPointer<tl::TL_sessionTypeRpc>::create();
    } else {
        sessionType = QSharedPointer<tl::TL_sessionTypeFile>::create();
    }
    const auto init = QSharedPointer<tl::TLPInitConnection>::create(
        deviceModel, QSysInfo::productType(), QSysInfo::productVersion(), appName, appVersion,
        QSharedPointer<tl::TL_appPlatformDesktop>::create(), m_session->data().layer,
        tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLRequiredPluginVersion>>(), languageCode(),
        sessionType);
    Request request(0, init, true, InitTimeoutMs, 1);
    m_initMsgId = sendRequest(request);
}

void ConnectionImpl::sendPing()
{
    ++m_pingCounter;
    Request request(0, QSharedPointer<tl::MTPPingDelayDisconnect>::create(m_pingCounter, PingDisconnectDelay),
                    false, PingTimeoutMs, 1);
    sendRequest(request);
    m_pendingPingId = m_pingCounter;
}

void ConnectionImpl::resendRequest(qint64 msgId)
{
    SessionData& data = m_session->data();
    QSharedPointer<Request> request;
    {
        QWriteLocker locker(&data.sentRequestsLock);
        request = data.sentRequests.take(msgId);
    }
    if (!request) {
        return;
    }
    {
        QReadLocker locker(&data.identityLock);
        request->setMessageId(nextMessageId(), data.salt, data.sessionId);
    }
    {
        QWriteLocker locker(&data.resendLock);
        data.resendRequests.insert(request->requestId(), request);
    }
    {
        QWriteLocker locker(&data.requestMsgIdsLock);
        data.requestMsgIds.insert(request->requestId(), request->messageId());
    }
    emit haveRequests();
}

void ConnectionImpl::processQueuedRequests()
{
    if (m_state != ConnectionState::Connected || m_sendPaused || !hasKey()) {
        return;
    }
    SessionData& data = m_session->data();
    qint32 inFlight = 0;
    {
        QReadLocker locker(&data.sentRequestsLock);
        inFlight = qint32(data.sentRequests.size());
    }
    if (inFlight >= MaxRequestsInFlight) {
        log(1, 0, "simultaneous requests limit reached");
        pauseSending(m_timings.limitPauseMs);
        return;
    }
    const qint32 free = MaxRequestsInFlight - inFlight;
    QList<QSharedPointer<Request>> outgoing;
    if (!m_pendingAcks.isEmpty()) {
        auto ack = QSharedPointer<tl::MT_msgsAck>::create();
        for (const tl::core::TLlong& id : std::as_const(m_pendingAcks)) {
            ack->msgIds.append(id);
        }
        outgoing.append(QSharedPointer<Request>::create(0, ack, false, 0, 0));
        m_pendingAcks.clear();
    }
    const auto take = [&](QMap<qint64, QSharedPointer<Request>>& queue) {
        qint32 count = qMax(0, qMin(qint32(queue.size()), free - qint32(outgoing.size())));
        bool moved = false;
        while (count-- > 0) {
            outgoing.append(queue.take(queue.firstKey()));
            moved = true;
        }
        return moved;
    };
    bool fromResend = false;
    bool moreLeft = false;
    {
        QWriteLocker locker(&data.resendLock);
        fromResend = take(data.resendRequests);
        moreLeft = !data.resendRequests.isEmpty();
    }
    {
        QWriteLocker locker(&data.queuedRequestsLock);
        take(data.queuedRequests);
        moreLeft = moreLeft || !data.queuedRequests.isEmpty();
    }
    if (outgoing.isEmpty()) {
        return;
    }
    if (moreLeft) {
        emit haveRequests();
    }
    if (outgoing.size() == 1 && !fromResend) {
        const QSharedPointer<Request> message = outgoing.takeFirst();
        const qint64 msgId = sendRequest(*message);
        if (message->requestId() != 0 && message->isContentRelated()) {
            {
                QWriteLocker locker(&data.sentRequestsLock);
                data.sentRequests.insert(msgId, message);
            }
            QWriteLocker locker(&data.requestMsgIdsLock);
            data.requestMsgIds.insert(message->requestId(), msgId);
        }
        return;
    }
    RequestsContainer container;
    for (const QSharedPointer<Request>& item : std::as_const(outgoing)) {
        if (item->sendingCount() == 0) {
            QReadLocker locker(&data.identityLock);
            item->setMessageId(nextMessageId(), data.salt, data.sessionId);
        }
        item->markSent();
        {
            QWriteLocker locker(&data.identityLock);
            item->setSeqNo(nextSeqNo(item->isContentRelated()));
        }
        container.add(item);
    }
    sendRequest(container);
    // Recorded only now: once in the maps, the session may reset them on its own thread.
    for (const QSharedPointer<Request>& item : std::as_const(outgoing)) {
        if (!item->isContentRelated()) {
            continue;
        }
        const qint64 msgId = item->messageId();
        {
            QWriteLocker locker(&data.sentRequestsLock);
            data.sentRequests.insert(msgId, item);
        }
        QWriteLocker locker(&data.requestMsgIdsLock);
        data.requestMsgIds.insert(item->requestId(), msgId);
    }
}

} // namespace cvd::net
