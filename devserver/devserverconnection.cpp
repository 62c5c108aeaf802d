/*
 * Serves one client socket from the first byte to the last. Bytes are cut into packets, and a
 * packet is either a plain step of the key exchange or an encrypted message. Encrypted ones are
 * decrypted, tied to a session kept by the server and dispatched, with containers handled by
 * recursion. What they cause to be sent gathers in one Outgoing and leaves as a single packet when
 * the whole incoming packet is done. The key and session last used stay here, so that pushes and
 * late answers can be sent between packets.
 */
#include "devserver/devserverconnection.h"

#include "core/authkey.h"
#include "core/crypto.h"
#include "core/randomutils.h"
#include "devserver/devserver.h"
#include "net/messagecipher.h"
#include "tl/core/tllong.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

#include <QDateTime>
#include <QTcpSocket>

#include <cstring>

namespace cvd::devserver {

namespace {

constexpr qint32 PreambleBytes = 9;
constexpr quint32 ContainerId = 0x8d5f4276;
constexpr quint32 VectorId = 0x1cb5c415;
constexpr quint32 InnerMessageId = 0xe80337ea;
constexpr quint32 RpcResultId = 0x0a581e0b;
constexpr quint32 RpcErrorId = 0x9fcb503b;
constexpr quint32 AnswerDroppedId = 0xa344e380;
constexpr quint32 SessionDestroyedId = 0x39daf958;
constexpr qint32 BadSaltCode = 48;

// Units are 4 bytes wide, so fromUnit 6 skips 24 bytes.
QByteArray bytesOf(const tl::core::TLstream& stream, qint32 fromUnit = 0)
{
    return QByteArray(reinterpret_cast<const char*>(stream.constData() + fromUnit),
                      qsizetype(stream.size() - fromUnit) * 4);
}

tl::core::TLstream streamOf(const QByteArray& bytes)
{
    tl::core::TLstream stream;
    // Rounds up to whole units: 5 bytes take 2 units.
    stream.resize(qint32((bytes.size() + 3) / 4));
    if (!bytes.isEmpty()) {
        std::memcpy(stream.data(), bytes.constData(), size_t(bytes.size()));
    }
    return stream;
}

tl::core::TLstream objectStream(const tl::core::CVLObject& object)
{
    tl::core::TLstream stream;
    object.toStream(stream);
    return stream;
}

quint64 readLong(tl::core::TLstream& stream)
{
    // The low half comes first: the units 2 and 1 give 0x0000000100000002. writeLong keeps the
    // same order.
    const quint64 low = stream.readOneUnit();
    const quint64 high = stream.readOneUnit();
    return low | (high << 32);
}

void writeLong(tl::core::TLstream& stream, quint64 value)
{
    stream << qint32(quint32(value)) << qint32(quint32(value >> 32));
}

} // namespace

DevServerConnection::DevServerConnection(DevServer* server, QTcpSocket* socket)
    : QObject(server)
    , m_server(server)
    , m_socket(socket)
    , m_exchange(server, this)
{
    // The socket arrives as a child of the listening QTcpServer; the new parent ties its life to
    // this connection instead.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &DevServerConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &DevServerConnection::closed);
}

DevServerConnection::~DevServerConnection() = default;

void DevServerConnection::close()
{
    // An abort discards unsent data and reports the disconnection at once, so the server has
    // dropped this connection from its list before this returns.
    m_socket->abort();
}

void DevServerConnection::onReadyRead()
{
    if (!m_preambleRead) {
        // A partial preamble is left in the socket's buffer until enough bytes have come.
        if (m_socket->bytesAvailable() < PreambleBytes) {
            return;
        }
        const QByteArray preamble = m_socket->read(PreambleBytes);
        // A valid preamble is a zero byte followed by the same four bytes twice.
        if (preamble.at(0) != 0 || preamble.mid(1, 4) != preamble.mid(5, 4)) {
            refuse(QStringLiteral("bad preamble"));
            return;
        }
        m_preambleRead = true;
    }
    // One signal may bring several packets. The state is tested again each time because handling a
    // packet can abort the socket.
    while (m_socket->bytesAvailable() > 0 && m_socket->state() == QAbstractSocket::ConnectedState) {
        const int state = m_reader.read(m_socket);
        if (state == net::PacketReader::Failed) {
            refuse(QStringLiteral("bad frame"));
            return;
        }
        // The reader is not reset here, so a frame split across reads is continued at the next
        // signal.
        if (state == net::PacketReader::Idle) {
            return;
        }
        if (state == net::PacketReader::Complete) {
            tl::core::TLstream packet = m_reader.packet();
            m_reader.reset();
            try {
                handlePacket(packet);
            } catch (const std::exception& e) {
                // An exception from a malformed packet costs the client its connection; it must
                // not escape into Qt's event loop.
                refuse(QString::fromUtf8(e.what()));
                return;
            }
        }
    }
}

// Used for bad encrypted packets as well as for the key exchange, so the signal does not by itself
// mean that an exchange failed. The socket is closed afterwards, and callers have to return
// without handling the packet further.
void DevServerConnection::refuse(const QString& reason)
{
    emit m_server->keyExchangeRefused(reason);
    m_socket->abort();
}

void DevServerConnection::adoptKey(const QByteArray& key)
{
    m_key = key;
    m_keyId = base::AuthKey::idOf(key);
    // Encrypted packets look their key up in the server, not here, so a client that reconnects can
    // go on with this key without a new exchange.
    m_server->addKey(m_keyId, m_key);
}

void DevServerConnection::handlePacket(tl::core::TLstream& packet)
{
    // A key id of 0, the first two units, marks a plain message. A packet of fewer than two units
    // falls to handleEncrypted, which refuses it by its size.
    if (packet.size() >= 2 && packet[0] == 0 && packet[1] == 0) {
        handlePlain(packet);
    } else {
        handleEncrypted(packet);
    }
}

void DevServerConnection::sendPlain(const tl::core::CVLObject& object, qint64 keyId)
{
    tl::core::TLstream stream;
    // A plain message is the message id, the length in bytes and the object, with no salt, session
    // or sequence number.
    writeLong(stream, quint64(m_server->nextMessageId()));
    stream << object.byteSize();
    object.toStream(stream);
    net::PacketReader::writePacket(m_socket, stream, keyId);
}

void DevServerConnection::handlePlain(tl::core::TLstream& packet)
{
    // Skips the key id and the message id, two units each, and the length of one unit. What is
    // left starts with the constructor id, which the switch reads.
    packet.moveReadCursor(5);
    if (packet.unitsLeft() < 1) {
        refuse(QStringLiteral("empty plain message"));
        return;
    }
    tl::core::TLstream message = packet.subStream(packet.readCursor(), packet.size());
    switch (message[0]) {
    case tl::MTPReqPq::TypeId:
        m_exchange.handleReqPq(message);
        break;
    case tl::MTPReqDHParams::TypeId:
        m_exchange.handleReqDHParams(message);
        break;
    case tl::MTPSetClientDHParams::TypeId:
        m_exchange.handleSetClientDHParams(message);
        break;
    default:
        refuse(QStringLiteral("unexpected plain message"));
        break;
    }
}

void DevServerConnection::handleEncrypted(tl::core::TLstream& packet)
{
    // Six units hold the key id and the message key, and the encrypted part needs at least the 8
    // units of its header. It must also fill whole AES blocks of 4 units: 18 units pass, 16 do
    // not.
    if (packet.size() < 14 || (packet.size() - 6) % 4 != 0) {
        refuse(QStringLiteral("short encrypted packet"));
        return;
    }
    const quint64 keyId = readLong(packet);
    const QByteArray key = m_server->keyFor(keyId);
    if (key.isEmpty()) {
        // The socket stays open, so the client can begin a new key exchange on it.
        sendProtocolError(-404);
        return;
    }
    if (m_server->script().keyRefusal != DevServer::KeyRefusal::None) {
        // Set before the refusal, because a foreign key id is derived from it.
        m_keyId = keyId;
        sendRefusal(m_server->script().keyRefusal);
        return;
    }
    // Whatever is sent from now on uses the key of this packet, also when an earlier one used
    // another.
    m_keyId = keyId;
    m_key = key;
    const QByteArray msgKey = bytesOf(packet).mid(8, 16);
    const crypto::AesKeyIv keyIv = crypto::deriveAesKeyIv(m_key, msgKey, net::MessageCipher::ClientOffset);
    const std::optional<QByteArray> plain = crypto::aesIgeDecrypt(keyIv.key, keyIv.iv, bytesOf(packet, 6));
    if (!plain) {
        refuse(QStringLiteral("undecryptable message"));
        return;
    }
    // The header is salt, session id and message id of two units each, then sequence number and
    // length: 8 units, or 32 bytes.
    tl::core::TLstream text = streamOf(*plain);
    const qint64 salt = qint64(readLong(text));
    const qint64 sessionId = qint64(readLong(text));
    const qint64 msgId = qint64(readLong(text));
    const qint32 seqNo = qint32(text.readOneUnit());
    const quint32 length = text.readOneUnit();
    // The length is tested first, or first() could reach past the end. It is read as unsigned, so
    // a negative one is too large: 48 bytes of plaintext allow at most 16. The message key is then
    // computed again over header and body without the padding, which exposes a wrong key or
    // altered data.
    if (length > quint32(plain->size() - 32) ||
        net::MessageCipher::messageKey(QByteArrayView(*plain).first(32 + qsizetype(length))) != msgKey) {
        refuse(QStringLiteral("bad message key"));
        return;
    }
    m_sessionId = sessionId;
    bool created = false;
    DevServer::SessionInfo& session = m_server->sessionFor(sessionId, &created);
    // Set before the message is dispatched, since handlers find out through the session which key
    // is asking.
    session.keyId = m_keyId;
    // The client has learned the current salt, which ends the use of the previous one after a
    // rotation.
    if (salt == session.salt) {
        session.clientHasSalt = true;
    }
    Outgoing out;
    // Added before the message is handled, so the notice stands ahead of the answers in the
    // container.
    if (created) {
        tl::MT_newSessionCreated notice;
        notice.firstMsgId = msgId;
        notice.uniqueId = session.uniqueId;
        notice.serverSalt = session.salt;
        out.add(objectStream(notice), false);
    }
    tl::core::TLstream body = text.subStream(8, text.size());
    handleMessage(body, msgId, seqNo, salt, out, 0);
    if (created) {
        // The notice of the new session starts the client's count again.
        m_server->sessionFor(sessionId, nullptr).checks.restart();
    }
    // Nothing is written when the packet caused no output, as with a lone acknowledgement.
    sendEncrypted(sessionId, out.bodies, out.contentRelated);
}

// Picks the id that a notice names and lets each id be named once per incoming packet. With
// noticesNameContainer set, two bad messages 104 and 108 in container 120 give one notice for 120.
// False means only that no further notice is due; the caller still drops the message.
bool DevServerConnection::notice(qint64 msgId, qint64 containerId, Outgoing& out, qint64* named)
{
    *named = m_server->script().noticesNameContainer && containerId != 0 ? containerId : msgId;
    if (out.noticed.contains(*named)) {
        return false;
    }
    out.noticed.insert(*named);
    return true;
}

// The order of the steps matters: the id and sequence checks come first, then containers,
// acknowledgements and pings, which are served whatever the salt, and only then the salt check and
// the requests. Items of a container are judged by the salt of the packet around them. A
// containerId of 0 marks the outer message.
void DevServerConnection::handleMessage(tl::core::TLstream& body, qint64 msgId, qint32 seqNo, qint64 salt,
                                        Outgoing& out, qint64 containerId)
{
    DevServer::SessionInfo& session = m_server->sessionFor(m_sessionId, nullptr);
    const quint32 id = body[0];
    // The client's own service messages and the session's drop and destroy requests count as
    // not content-related.
    const bool contentRelated = id != ContainerId && id != tl::MT_msgsAck::TypeId &&
                                id != tl::MTPPingDelayDisconnect::TypeId &&
                                id != tl::MTPRpcDropAnswer::TypeId && id != tl::MTPDestroySession::TypeId;
    // A nonzero result is the bad-message code itself. A container at fault is dropped with its
    // contents, because its items are read only further down.
    if (const qint32 fault =
            session.checks.check(msgId, seqNo, contentRelated, QDateTime::currentSecsSinceEpoch())) {
        m_server->m_clientFaults.append({fault, msgId, seqNo});
        emit m_server->clientFault(fault, msgId);
        tl::MT_badMsg notice;
        notice.badMsgId = msgId;
        notice.badMsgSeqno = seqNo;
        notice.errorCode = fault;
        out.add(objectStream(notice), false);
        return;
    }
    if (id == ContainerId) {
        body.readOneUnit();
        if (body.readOneUnit() != VectorId) {
            refuse(QStringLiteral("bad container"));
            return;
        }
        qint32 count = 0;
        body >> count;
        for (qint32 i = 0; i < count; ++i) {
            // An item is its constructor id, message id, sequence number and a byte string with
            // the message. The string gets a stream of its own, so reading one item cannot run
            // into the next.
            if (body.readOneUnit() != InnerMessageId) {
                refuse(QStringLiteral("bad container item"));
                return;
            }
            const qint64 innerId = qint64(readLong(body));
            const qint32 innerSeqNo = qint32(body.readOneUnit());
            QByteArray bytes;
            body >> bytes;
            tl::core::TLstream inner = streamOf(bytes);
            handleMessage(inner, innerId, innerSeqNo, salt, out, msgId);
        }
        return;
    }
    if (id == tl::MT_msgsAck::TypeId) {
        const tl::Ptr<tl::MTMsgsAck> ack = tl::MTMsgsAck::create(body);
        for (const tl::core::TLlong& acked : std::as_const(ack->msgIds)) {
            session.acknowledged.append(acked);
            emit m_server->acknowledged(acked);
        }
        return;
    }
    if (id == tl::MTPPingDelayDisconnect::TypeId) {
        tl::MTPPingDelayDisconnect ping;
        tl::server::read(body, ping);
        // Reported even when the script holds back the pong, so a test can see that the client
        // keeps asking.
        emit m_server->pingReceived(ping.pingId);
        if (m_server->script().answerPings) {
            tl::MT_pong pong;
            pong.msgId = msgId;
            pong.pingId = ping.pingId;
            out.add(objectStream(pong), false);
        }
        return;
    }
    qint64 named = 0;
    // Only the current salt passes; after a rotation the previous one is refused too. The request
    // is not run, and the client is expected to repeat it with the salt from the notice. The
    // rejection is recorded for each message, even if one notice covers several.
    if (m_server->script().checkSalt && salt != session.salt) {
        session.saltRejected.append(msgId);
        emit m_server->saltRejected(msgId);
        if (notice(msgId, containerId, out, &named)) {
            tl::MT_badMsgServerSalt badSalt;
            badSalt.badMsgId = named;
            badSalt.badMsgSeqno = seqNo;
            badSalt.errorCode = BadSaltCode;
            badSalt.newServerSalt = session.salt;
            out.add(objectStream(badSalt), false);
        }
        return;
    }
    // Comes after the salt check, so a request refused for its salt and then sent again is
    // reported once. A request about to be rejected on purpose is reported as well.
    emit m_server->requestReceived(id, msgId);
    qint32 rejection = 0;
    if (m_server->takeRejection(id, &rejection)) {
        if (notice(msgId, containerId, out, &named)) {
            tl::MT_badMsg badMsg;
            badMsg.badMsgId = named;
            badMsg.badMsgSeqno = seqNo;
            badMsg.errorCode = rejection;
            out.add(objectStream(badMsg), false);
        }
        return;
    }
    switch (id) {
    case tl::TLPInitConnection::TypeId: {
        tl::TLPInitConnection init;
        tl::server::read(body, init);
        session.layer = init.apiLayer;
        // The session type is recorded by its constructor id, with 0 when the client sent none.
        session.sessionType = init.sessionType ? init.sessionType->typeId() : 0;
        session.deviceModel = init.deviceModel.toQString();
        session.systemType = init.systemType.toQString();
        session.systemVersion = init.systemVersion.toQString();
        session.appName = init.appName.toQString();
        session.appVersion = init.appVersion.toQString();
        emit m_server->initConnectionReceived(m_sessionId, init.apiLayer);
        // The session is filled in and the signal sent by now; just the answer is left out.
        if (!m_server->script().answerInit) {
            return;
        }
        if (m_server->script().initError) {
            answer(msgId, true, m_server->script().initError, out);
        } else {
            answer(msgId, false, tl::Ptr<tl::CVL_void>::create(), out);
        }
        return;
    }
    case tl::MTPRpcDropAnswer::TypeId: {
        tl::MTPRpcDropAnswer drop;
        tl::server::read(body, drop);
        tl::core::TLstream result;
        // The answer is the same whichever request the client names, as no list of running
        // requests is kept here.
        result << qint32(AnswerDroppedId);
        answerWith(msgId, false, result, out);
        return;
    }
    case tl::MTPDestroySession::TypeId: {
        tl::MTPDestroySession destroy;
        tl::server::read(body, destroy);
        tl::core::TLstream result;
        result << qint32(SessionDestroyedId);
        // The session id goes back in the answer, so the client can tell which destroy request it
        // belongs to.
        writeLong(result, quint64(destroy.sessionId.value));
        answerWith(msgId, false, result, out);
        return;
    }
    default:
        break;
    }
    const DevServer::Handler* handler = m_server->handlerFor(id);
    if (handler == nullptr) {
        // A request the test gave no handler for is one the server does not support.
        answer(msgId, true, tl::Ptr<tl::TL_errorBadRequestFeatureNotSupported>::create(), out);
        return;
    }
    DevServer::Call call;
    call.typeId = id;
    // The call owns its copy of the body, so a handler may keep it and answer later through
    // DevServer::reply, which needs the message and session ids set below.
    call.body = QSharedPointer<tl::core::TLstream>::create(body);
    call.msgId = msgId;
    call.sessionId = m_sessionId;
    const DevServer::Reply reply = (*handler)(call);
    // An empty reply leaves the request open. It is acknowledged only if the script asks for that,
    // and otherwise the client hears nothing.
    if (!reply.isEmpty()) {
        answer(msgId, reply, out);
    } else if (m_server->script().acknowledgeUnanswered && notice(msgId, containerId, out, &named)) {
        tl::MT_msgsAck ack;
        // The id was filled in by notice() in the condition above. Two unanswered requests of one
        // container share a single acknowledgement when notices name the container.
        ack.msgIds.append(tl::core::TLlong(named));
        out.add(objectStream(ack), false);
    }
}

void DevServerConnection::answer(qint64 reqMsgId, bool isError, const tl::Ptr<tl::core::CVLObject>& object,
                                 Outgoing& out)
{
    // Written to a stream of its own first, so an exception halfway leaves nothing broken in out,
    // and the other answers of the packet still go.
    tl::core::TLstream result;
    try {
        object->toStream(result);
    } catch (const std::exception& e) {
        // An answer with a field left null fails its request alone, as a server's own fault would.
        emit m_server->answerUnwritable(reqMsgId, QString::fromUtf8(e.what()));
        answerWith(reqMsgId, true, objectStream(tl::TL_errorInternalServerError()), out);
        return;
    }
    answerWith(reqMsgId, isError, result, out);
}

void DevServerConnection::answer(qint64 reqMsgId, const DevServer::Reply& reply, Outgoing& out)
{
    const bool isError = reply.kind == DevServer::Reply::Error;
    // Bytes win over an object when a reply has both.
    if (reply.bytes) {
        answerWith(reqMsgId, isError, *reply.bytes, out);
    } else {
        answer(reqMsgId, isError, reply.object, out);
    }
}

void DevServerConnection::answerWith(qint64 reqMsgId, bool isError, const tl::core::TLstream& result,
                                     Outgoing& out)
{
    tl::core::TLstream message;
    message << qint32(isError ? RpcErrorId : RpcResultId);
    writeLong(message, quint64(reqMsgId));
    // The result goes in as a byte string with its own length, so bytes the client cannot parse
    // spoil one answer and not the container around it.
    message << bytesOf(result);
    // Marked content-related, unlike notices and pongs, so it gets an odd sequence number and the
    // client is to acknowledge it.
    out.add(message, true);
}

void DevServerConnection::sendEncrypted(qint64 sessionId, const QList<tl::core::TLstream>& bodies,
                                        const QList<bool>& contentRelated)
{
    sendEncrypted(sessionId, bodies, contentRelated, DevServer::Push());
}

qint64 DevServerConnection::outgoingSalt(const DevServer::SessionInfo& session)
{
    // A previous salt of 0 means that none was replaced yet. After a change from 10 to 20 this
    // gives 10 until the client has used 20.
    return session.clientHasSalt || session.previousSalt == 0 ? session.salt : session.previousSalt;
}

void DevServerConnection::sendEncrypted(qint64 sessionId, const QList<tl::core::TLstream>& bodies,
                                        const QList<bool>& contentRelated, const DevServer::Push& how)
{
    // Without a key, a connected socket or something to send, the call does nothing. The two lists
    // run in parallel and need the same length.
    if (bodies.isEmpty() || m_key.isEmpty() || m_socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    DevServer::SessionInfo& session = m_server->sessionFor(sessionId, nullptr);
    const auto nextSeqNo = [&session](bool content) {
        // Only content-related messages advance the count. Starting from 0, an answer gets 1, a
        // notice 2, the next answer 3 and the container around them 4.
        return content ? 2 * session.seqNo++ + 1 : 2 * session.seqNo;
    };
    QList<Message> messages;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        // Ids are taken in list order and before the container's own, so the container ends up
        // with the highest.
        messages.append(
            {m_server->nextMessageId(how.idShiftSecs), nextSeqNo(contentRelated.at(i)), bodies.at(i)});
    }
    // A salt given by the caller overrides the session's, which lets a test send a wrong one; 0
    // means no override.
    const qint64 salt = how.salt != 0 ? how.salt : outgoingSalt(session);
    // A single message goes out bare under its own id. The container's number is then unused and
    // costs nothing, as a number without content leaves the count alone.
    writeMessages(sessionId, salt, messages, messages.size() > 1, nextSeqNo(false), how.idShiftSecs);
}

void DevServerConnection::writeMessages(qint64 sessionId, qint64 salt, const QList<Message>& messages,
                                        bool inContainer, qint32 containerSeqNo, qint32 idShiftSecs)
{
    tl::core::TLstream body;
    qint64 msgId = 0;
    qint32 seqNo = 0;
    if (!inContainer) {
        body = messages.first().body;
        msgId = messages.first().msgId;
        seqNo = messages.first().seqNo;
    } else {
        body << qint32(ContainerId) << qint32(VectorId) << qint32(messages.size());
        for (const Message& message : messages) {
            body << qint32(InnerMessageId);
            writeLong(body, quint64(message.msgId));
            body << message.seqNo << bytesOf(message.body);
        }
        msgId = m_server->nextMessageId(idShiftSecs);
        seqNo = containerSeqNo;
    }
    const QByteArray bodyBytes = bytesOf(body);
    tl::core::TLstream plaintext;
    writeLong(plaintext, quint64(salt));
    writeLong(plaintext, quint64(sessionId));
    writeLong(plaintext, quint64(msgId));
    // The length counts the body without padding, so the receiver knows where the real data ends.
    plaintext << seqNo << qint32(bodyBytes.size());
    // The header of 32 bytes already fills whole blocks, so the body alone decides: 20 bytes need
    // 12 more, and 32 need none.
    const qint32 padding = qint32((16 - bodyBytes.size() % 16) % 16);
    tl::core::TLstream full = streamOf(bytesOf(plaintext) + bodyBytes + QByteArray(padding, '\0'));
    // The size passed is that of header and body without padding, the same range over which
    // handleEncrypted checks a message key.
    const std::optional<tl::core::TLstream> encrypted = net::MessageCipher::encrypt(
        m_key, full, 32 + qint32(bodyBytes.size()), net::MessageCipher::ServerOffset);
    if (encrypted) {
        net::PacketReader::writePacket(m_socket, *encrypted, qint64(m_keyId));
        // The encrypted bytes serve an exact replay and the separate messages a new container. The
        // oldest entry goes once more than KeptPackets are held, so both reach back only that far.
        m_sent.append({sessionId, *encrypted, messages});
        if (m_sent.size() > KeptPackets) {
            m_sent.removeFirst();
        }
    }
}

const DevServerConnection::Sent* DevServerConnection::lastSentWith(quint32 typeId) const
{
    // Searches from the newest packet and compares the outermost constructor of each message. An
    // answer is therefore found under the id of the result or error wrapper, not under that of the
    // object inside. The pointer leads into m_sent and holds until that list changes.
    for (auto it = m_sent.crbegin(); it != m_sent.crend(); ++it) {
        for (const Message& message : it->messages) {
            if (message.body.size() > 0 && message.body[0] == typeId) {
                return &*it;
            }
        }
    }
    return nullptr;
}

void DevServerConnection::replayPacket(quint32 typeId)
{
    const Sent* sent = lastSentWith(typeId);
    if (sent != nullptr && m_socket->state() == QAbstractSocket::ConnectedState) {
        // The same bytes go out, with the old message id, sequence number and salt, so the client
        // sees a true duplicate. The replay is not added to m_sent.
        net::PacketReader::writePacket(m_socket, sent->packet, qint64(m_keyId));
    }
}

void DevServerConnection::resendMessages(quint32 typeId)
{
    const Sent* sent = lastSentWith(typeId);
    if (sent == nullptr || m_socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    // writeMessages appends to m_sent and may drop its first entry, which could leave the pointer
    // dangling; hence the copy.
    const Sent copy = *sent;
    DevServer::SessionInfo& session = m_server->sessionFor(copy.sessionId, nullptr);
    // The messages keep their ids and numbers, while the container gets a new id even around a
    // single message. The client thus has to spot the repeat by the inner ids. The container's
    // number is even and does not advance the count.
    writeMessages(copy.sessionId, outgoingSalt(session), copy.messages, true, 2 * session.seqNo, 0);
}

void DevServerConnection::sendAnswer(qint64 reqMsgId, const DevServer::Reply& reply)
{
    // A late answer has no incoming packet to travel with, so it gets an Outgoing of its own and
    // is sent at once.
    Outgoing out;
    answer(reqMsgId, reply, out);
    sendEncrypted(m_sessionId, out.bodies, out.contentRelated);
}

void DevServerConnection::sendRefusal(DevServer::KeyRefusal refusal)
{
    switch (refusal) {
    case DevServer::KeyRefusal::None:
        break;
    case DevServer::KeyRefusal::Unauthorized:
        sendProtocolError(401);
        break;
    case DevServer::KeyRefusal::UnknownKey:
        sendProtocolError(-404);
        break;
    case DevServer::KeyRefusal::ForeignKeyId: {
        // Anyone on the path can write this: no key is needed for it.
        tl::core::TLstream forged;
        // Four units take the place of the message key and eight that of the shortest encrypted
        // part, so the packet has a plausible size and is wrong by its key id.
        forged.resize(4 + 8);
        net::PacketReader::writePacket(m_socket, forged, qint64(m_keyId + 1));
        break;
    }
    }
}

void DevServerConnection::sendProtocolError(qint32 code)
{
    // The frame is built by hand: four mask bytes, a masked length of 1 unit and the masked code,
    // 9 bytes in all. If no random mask can be made, nothing is sent.
    quint8 mask[4];
    if (!randomBytes(mask, sizeof mask)) {
        return;
    }
    QByteArray frame(reinterpret_cast<const char*>(mask), 4);
    frame.append(char(1 ^ mask[0]));
    for (int i = 0; i < 4; ++i) {
        // The code goes low byte first: -404 is 0xfffffe6c and is sent as 6c fe ff ff before
        // masking. The length byte used mask[0], so the code starts at mask[1] and its last byte
        // wraps round to mask[0].
        frame.append(char(quint8(quint32(code) >> (8 * i)) ^ mask[(i + 1) % 4]));
    }
    m_socket->write(frame);
}

} // namespace cvd::devserver
