/*
 * Holds what outlives a single connection: agreed keys, sessions with their salts, request
 * handlers and one-time rejections. Each accepted socket is wrapped in a connection object, which
 * does the reading and writing and looks up keys, sessions and handlers here. Calls that push,
 * replay or refuse go the other way, walking the list of open connections. Connections leave that
 * list as soon as they report being closed, so code that closes them must not iterate over the
 * list itself.
 */
#include "devserver/devserver.h"

#include "core/randomutils.h"
#include "devserver/devserverconnection.h"
#include "devserver/dhgroup.h"
#include "net/dhexchange.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace cvd::devserver {

namespace {

qint64 randomLong()
{
    qint64 value = 0;
    if (!randomBytes(&value, sizeof value)) {
        return 0;
    }
    return value;
}

} // namespace

DevServer::Reply DevServer::Reply::raw(Kind kind, const tl::core::TLstream& body)
{
    // The object stays null and the bytes carry the answer. With the kind Silence the reply still
    // counts as empty and nothing is sent.
    return {kind, nullptr, QSharedPointer<tl::core::TLstream>::create(body)};
}

DevServer::DevServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &DevServer::onNewConnection);
    // A server started again within the same second does not repeat the ids of the one before.
    m_msgIdCounter = quint32(randomLong()) & 0x3ffffffcu;
}

DevServer::~DevServer()
{
    // The connections are children of this object and are deleted by its QObject base, after
    // m_connections is gone. Cutting their signals first keeps the lambda of onNewConnection from
    // touching a half-destroyed server.
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        disconnect(connection, nullptr, this, nullptr);
    }
}

bool DevServer::listen(quint16 port)
{
    // The key pair and the prime are tested before the port is opened, so false means a failed
    // test or a port that could not be bound.
    return m_keyPair.isValid() && net::DhExchange::isAcceptablePrime(DhGroup::prime()) &&
           m_server.listen(QHostAddress::LocalHost, port);
}

QByteArray DevServer::deploymentJson(const QList<qint32>& ports) const
{
    QJsonArray portList;
    // Without given ports this needs a listening server, since QTcpServer reports port 0
    // otherwise.
    for (const qint32 port : ports.isEmpty() ? QList<qint32>{qint32(m_server.serverPort())} : ports) {
        portList.append(port);
    }
    const QJsonObject backEnd{{QStringLiteral("fallbackAddress"), m_server.serverAddress().toString()}};
    // The three deployments share one address, so the client reaches this server whichever it is
    // set to. The fingerprint is padded to 16 hex digits: 0xab becomes 00000000000000ab.
    const QJsonObject root{
        {QStringLiteral("production"), backEnd},
        {QStringLiteral("test"), backEnd},
        {QStringLiteral("development"), backEnd},
        {QStringLiteral("fallbackPorts"), portList},
        {QStringLiteral("serverPublicKey"),
         QJsonObject{{QStringLiteral("modulus"), m_keyPair.modulusHex()},
                     {QStringLiteral("exponent"), m_keyPair.exponentHex()},
                     {QStringLiteral("fingerprint"),
                      QStringLiteral("%1").arg(m_keyPair.fingerprint(), 16, 16, QLatin1Char('0'))}}},
    };
    return QJsonDocument(root).toJson();
}

void DevServer::setHandler(quint32 requestTypeId, Handler handler)
{
    // A second handler for the same type replaces the first.
    m_handlers.insert(requestTypeId, std::move(handler));
}

void DevServer::rejectNext(quint32 requestTypeId, qint32 errorCode)
{
    // One code is kept per type: a second call before the request arrives replaces the code and
    // does not queue another rejection.
    m_rejections.insert(requestTypeId, errorCode);
}

const DevServer::Handler* DevServer::handlerFor(quint32 typeId) const
{
    // The pointer leads into the hash and holds only until the handler table changes.
    const auto it = m_handlers.constFind(typeId);
    return it != m_handlers.constEnd() ? &it.value() : nullptr;
}

bool DevServer::takeRejection(quint32 typeId, qint32* errorCode)
{
    const auto it = m_rejections.constFind(typeId);
    if (it == m_rejections.constEnd()) {
        return false;
    }
    *errorCode = it.value();
    // Taking the entry out limits the rejection to one request; the next of that type reaches its
    // handler.
    m_rejections.erase(it);
    return true;
}

void DevServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* connection = new DevServerConnection(this, socket);
        m_connections.append(connection);
        // The signal can come from inside the connection's own packet handling, so the object
        // leaves the list at once but is deleted later, from the event loop.
        connect(connection, &DevServerConnection::closed, this, [this, connection] {
            m_connections.removeOne(connection);
            connection->deleteLater();
        });
        emit clientConnected();
    }
}

qint64 DevServer::nextMessageId(qint32 shiftSecs)
{
    // The counter stays a multiple of 4, so with the 1 set the id ends in the bits 01, as server
    // answers do. A counter of 8 becomes 12 and gives the low half 13. The seconds fill the high
    // half, which is what the shift moves.
    m_msgIdCounter += 4;
    const quint64 seconds = quint64(QDateTime::currentSecsSinceEpoch() + shiftSecs);
    return qint64((seconds << 32) | (m_msgIdCounter | 1));
}

// The reference leads into a QHash and may dangle once a session is added or removed; look the
// session up again after such a change.
DevServer::SessionInfo& DevServer::sessionFor(qint64 sessionId, bool* created)
{
    auto it = m_sessions.find(sessionId);
    if (created) {
        *created = it == m_sessions.end();
    }
    if (it == m_sessions.end()) {
        SessionInfo info;
        info.sessionId = sessionId;
        info.uniqueId = randomLong();
        // A forgotten session gets its old salt back once, so its client's next message passes the
        // salt check although the unique id is new.
        info.salt = m_keptSalts.contains(sessionId) ? m_keptSalts.take(sessionId) : randomLong();
        it = m_sessions.insert(sessionId, info);
    }
    return it.value();
}

void DevServer::pushUpdate(const tl::Ptr<tl::core::CVLObject>& object)
{
    pushUpdate(object, Push());
}

void DevServer::pushUpdate(const tl::Ptr<tl::core::CVLObject>& object, const Push& how)
{
    tl::core::TLstream body;
    object->toStream(body);
    pushMessage(body, how);
}

void DevServer::pushMessage(const tl::core::TLstream& body, const Push& how)
{
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        // A session id of 0 means that no encrypted message has been accepted on this connection
        // yet, so there is no session to address.
        if (connection->isEncrypted() && connection->sessionId() != 0) {
            connection->sendEncrypted(connection->sessionId(), {body}, {true}, how);
        }
    }
}

void DevServer::pushUpdateTo(qint64 sessionId, const tl::Ptr<tl::core::CVLObject>& object)
{
    tl::core::TLstream body;
    object->toStream(body);
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        if (connection->isEncrypted() && connection->sessionId() == sessionId) {
            connection->sendEncrypted(sessionId, {body}, {true}, Push());
        }
    }
}

void DevServer::rotateSalts()
{
    for (SessionInfo& session : m_sessions) {
        // If the salt goes from 10 to 20, messages to the client still carry 10 until it sends one
        // with 20, while its own messages with 10 are answered by a notice naming 20.
        session.previousSalt = session.salt;
        session.salt = randomLong();
        session.clientHasSalt = false;
    }
}

void DevServer::replayPacket(quint32 typeId)
{
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        connection->replayPacket(typeId);
    }
}

void DevServer::resendMessages(quint32 typeId)
{
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        connection->resendMessages(typeId);
    }
}

void DevServer::reply(const Call& call, const Reply& reply)
{
    if (reply.isEmpty()) {
        return;
    }
    // The connection is found by session at the time of the answer, so a late answer also reaches
    // a client that has reconnected. Without a connection the answer is dropped.
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        if (connection->isEncrypted() && connection->sessionId() == call.sessionId) {
            connection->sendAnswer(call.msgId, reply);
            return;
        }
    }
}

void DevServer::sendProtocolError(qint32 code)
{
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        connection->sendProtocolError(code);
    }
}

void DevServer::sendRefusal(KeyRefusal refusal)
{
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        connection->sendRefusal(refusal);
    }
}

void DevServer::revokeKey(quint64 keyId)
{
    // With the key gone, a later packet under it on any connection is refused as unknown too.
    m_keys.remove(keyId);
    for (DevServerConnection* connection : std::as_const(m_connections)) {
        if (connection->keyId() == keyId) {
            connection->sendRefusal(KeyRefusal::UnknownKey);
        }
    }
}

void DevServer::stop()
{
    stopListening();
    closeConnections();
}

void DevServer::stopListening()
{
    m_server.close();
}

void DevServer::forgetState()
{
    m_keys.clear();
    m_sessions.clear();
    m_keptSalts.clear();
}

void DevServer::forgetSessions()
{
    for (const SessionInfo& session : std::as_const(m_sessions)) {
        // The current salt is what the client has been or will be told, so that one is kept and
        // not the previous one.
        m_keptSalts.insert(session.sessionId, session.salt);
    }
    m_sessions.clear();
}

void DevServer::closeConnections()
{
    // Closing a connection removes it from m_connections at once, through the closed signal; the
    // loop therefore runs over a copy.
    const QList<DevServerConnection*> connections = m_connections;
    for (DevServerConnection* connection : connections) {
        connection->close();
    }
}

} // namespace cvd::devserver
