#pragma once

#include "devserver/devserver.h"
#include "devserver/serverkeyexchange.h"
#include "net/packetreader.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>

class QTcpSocket;

namespace tl::core {
class CVLObject;
}

namespace cvd::devserver {

class DevServer;

// The server side of one client connection: the preamble and the frames, the key exchange in
// plain messages and the encrypted messages of the client's sessions.
class DevServerConnection : public QObject
{
    Q_OBJECT

public:
    DevServerConnection(DevServer* server, QTcpSocket* socket);
    ~DevServerConnection() override;

    // The last session this connection carried a message of; 0 before the first one.
    qint64 sessionId() const { return m_sessionId; }
    bool isEncrypted() const { return m_keyId != 0; }
    quint64 keyId() const { return m_keyId; }

    void sendEncrypted(qint64 sessionId, const QList<tl::core::TLstream>& bodies,
                       const QList<bool>& contentRelated);
    void sendEncrypted(qint64 sessionId, const QList<tl::core::TLstream>& bodies,
                       const QList<bool>& contentRelated, const DevServer::Push& how);
    void replayPacket(quint32 typeId);
    void resendMessages(quint32 typeId);
    void sendAnswer(qint64 reqMsgId, const DevServer::Reply& reply);
    void sendProtocolError(qint32 code);
    void sendRefusal(DevServer::KeyRefusal refusal);
    void close();

    // Used by the key exchange.
    void sendPlain(const tl::core::CVLObject& object, qint64 keyId = 0);
    void refuse(const QString& reason);
    void adoptKey(const QByteArray& key);

signals:
    void closed();

private:
    struct Message
    {
        qint64 msgId = 0;
        qint32 seqNo = 0;
        tl::core::TLstream body;
    };

    struct Outgoing
    {
        QList<tl::core::TLstream> bodies;
        QList<bool> contentRelated;
        // Messages already told about, so that a container is named once.
        QSet<qint64> noticed;

        void add(tl::core::TLstream body, bool content)
        {
            bodies.append(std::move(body));
            contentRelated.append(content);
        }
    };

    void onReadyRead();
    void handlePacket(tl::core::TLstream& packet);
    void handlePlain(tl::core::TLstream& packet);
    void handleEncrypted(tl::core::TLstream& packet);
    // containerId: the container that carried the message, 0 for a message of its own.
    void handleMessage(tl::core::TLstream& body, qint64 msgId, qint32 seqNo, qint64 salt, Outgoing& out,
                       qint64 containerId);
    // The notice about a message, or about its container when the script says so; false when that
    // message was told about already.
    bool notice(qint64 msgId, qint64 containerId, Outgoing& out, qint64* named);
    static qint64 outgoingSalt(const DevServer::SessionInfo& session);
    void writeMessages(qint64 sessionId, qint64 salt, const QList<Message>& messages, bool inContainer,
                       qint32 containerSeqNo, qint32 idShiftSecs);
    void answer(qint64 reqMsgId, bool isError, const tl::Ptr<tl::core::CVLObject>& object, Outgoing& out);
    void answer(qint64 reqMsgId, const DevServer::Reply& reply, Outgoing& out);
    // The answer of a request whose result is already on a stream.
    void answerWith(qint64 reqMsgId, bool isError, const tl::core::TLstream& result, Outgoing& out);

    DevServer* m_server;
    QTcpSocket* m_socket;
    net::PacketReader m_reader;
    bool m_preambleRead = false;
    quint64 m_keyId = 0;
    QByteArray m_key;
    qint64 m_sessionId = 0;
    // The last packets written, for replays.
    struct Sent
    {
        qint64 sessionId = 0;
        tl::core::TLstream packet;
        QList<Message> messages;
    };
    static constexpr qsizetype KeptPackets = 32;
    const Sent* lastSentWith(quint32 typeId) const;
    QList<Sent> m_sent;

    ServerKeyExchange m_exchange;
};

} // namespace cvd::devserver
