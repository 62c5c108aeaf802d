#pragma once

#include "devserver/clientmessagechecks.h"
#include "devserver/serverkeypair.h"
#include "tl/core/tlptr.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QTcpServer>

#include <functional>

namespace tl::core {
class CVLObject;
class TLstream;
} // namespace tl::core

namespace cvd::devserver {

class DevServerConnection;

// The loopback back end: it listens on 127.0.0.1 and speaks the server side of the protocol
// (framing, key exchange, encrypted sessions with salts, acknowledgements, pongs, containers,
// bad-message and bad-salt notices) and answers requests from a table that tests fill.
class DevServer : public QObject
{
    Q_OBJECT

public:
    // A request as the handlers see it: its constructor id and its body with the cursor at the id.
    struct Call
    {
        quint32 typeId = 0;
        QSharedPointer<tl::core::TLstream> body;
        qint64 msgId = 0;
        qint64 sessionId = 0;
    };

    struct Reply
    {
        enum Kind
        {
            Result,
            Error,
            Silence,
        };
        Kind kind = Silence;
        tl::Ptr<tl::core::CVLObject> object;
        // A body sent as it is, in place of an object: what a server of a newer schema may answer.
        QSharedPointer<tl::core::TLstream> bytes;

        static Reply result(tl::Ptr<tl::core::CVLObject> object) { return {Result, std::move(object), {}}; }
        static Reply error(tl::Ptr<tl::core::CVLObject> object) { return {Error, std::move(object), {}}; }
        static Reply silence() { return {Silence, nullptr, {}}; }
        static Reply raw(Kind kind, const tl::core::TLstream& body);

        bool isEmpty() const { return kind == Silence || (!object && !bytes); }
    };

    using Handler = std::function<Reply(const Call& call)>;

    // What a hostile server breaks in the answers of the key exchange.
    enum class ExchangeFault
    {
        None,
        ResPQNonce,
        ParamsNonce,
        ParamsServerNonce,
        InnerNonce,
        InnerServerNonce,
        InnerHash,
        DhGenNonce,
        DhGenServerNonce,
        DhGenNonceHash,
        // The first answer of the exchange goes out as if under a key.
        ResPQKeyId,
    };

    // How the server refuses a client's key: a one-unit 401 or -404, or a packet under another key id.
    enum class KeyRefusal
    {
        None,
        Unauthorized,
        UnknownKey,
        ForeignKeyId,
    };

    // What the key exchange and the session do besides the normal course; tests change it.
    struct Script
    {
        bool listFingerprint = true;
        bool serverDHParamsFail = false;
        int dhGenRetries = 0;
        bool dhGenFail = false;
        bool answerPings = true;
        bool answerInit = true;
        // Requests that their handler leaves unanswered are acknowledged.
        bool acknowledgeUnanswered = false;
        // Answers the first request of the exchange with an object of another type.
        bool wrongResPQ = false;
        // Client messages must carry the session's salt; others get a bad-salt notice.
        bool checkSalt = true;
        // The answer to the init connection: a result, or this error object.
        tl::Ptr<tl::core::CVLObject> initError;
        ExchangeFault exchangeFault = ExchangeFault::None;
        // The group offered instead of the server's own (empty or 0 keep it), and a server half
        // sent instead of g^a mod p.
        QByteArray dhPrime;
        qint32 dhGenerator = 0;
        QByteArray gA;
        // Bad-salt, bad-message and acknowledgement notices about the messages of a container
        // name the container instead.
        bool noticesNameContainer = false;
        // Every encrypted message of the client is answered only by this refusal of its key.
        KeyRefusal keyRefusal = KeyRefusal::None;
    };

    struct SessionInfo
    {
        qint64 sessionId = 0;
        qint64 uniqueId = 0;
        qint64 salt = 0;
        qint32 seqNo = 0;
        qint32 layer = 0;
        quint32 sessionType = 0;
        quint64 keyId = 0;
        // What the program said of itself when it began the session.
        QString deviceModel;
        QString systemType;
        QString systemVersion;
        QString appName;
        QString appVersion;
        QList<qint64> acknowledged;
        QList<qint64> saltRejected;
        // After a salt change the old salt stays in use until the client sends the new one.
        qint64 previousSalt = 0;
        bool clientHasSalt = true;
        ClientMessageChecks checks;
    };

    // What the client got wrong in a message, as the bad-message code that reported it.
    struct ClientFault
    {
        qint32 code = 0;
        qint64 msgId = 0;
        qint32 seqNo = 0;
    };

    // How a pushed message is written: a salt other than the session's, and a message id moved by
    // some seconds from the server's time.
    struct Push
    {
        qint64 salt = 0;
        qint32 idShiftSecs = 0;
    };

    explicit DevServer(QObject* parent = nullptr);
    ~DevServer() override;

    // Port 0 takes a free one.
    bool listen(quint16 port = 0);
    // Stops listening and drops every connection; keys and sessions stay for the next listen().
    void stop();
    // Takes no new connection; the open ones go on.
    void stopListening();
    // Forgets every key and session, as a restart of a server without storage does.
    void forgetState();
    // Forgets the sessions, keeping the keys and their salts: the next message of each session opens
    // a new remote session, as a server that lost its sessions does.
    void forgetSessions();
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }
    const ServerKeyPair& keyPair() const { return m_keyPair; }
    // The deployment override that points a client at this server: its address with the ports
    // (this server's port when none are given) and its public key.
    QByteArray deploymentJson(const QList<qint32>& ports = {}) const;

    Script& script() { return m_script; }
    void setHandler(quint32 requestTypeId, Handler handler);
    // The next request of the type is answered by a bad-message notice with the code.
    void rejectNext(quint32 requestTypeId, qint32 errorCode);

    // Answers a call that its handler left unanswered.
    void reply(const Call& call, const Reply& reply);
    // Sends the object to every session that has a connection, as a message that answers nothing.
    void pushUpdate(const tl::Ptr<tl::core::CVLObject>& object);
    void pushUpdate(const tl::Ptr<tl::core::CVLObject>& object, const Push& how);
    // The same with a body given as bytes.
    void pushMessage(const tl::core::TLstream& body, const Push& how);
    // Sends the object to the session alone, when it has a connection.
    void pushUpdateTo(qint64 sessionId, const tl::Ptr<tl::core::CVLObject>& object);
    // Every session gets a new salt and is told so at its next message.
    void rotateSalts();
    // Writes the last packet sent on each connection that carried a message of the constructor
    // again, as it was.
    void replayPacket(quint32 typeId);
    // Sends the messages of that packet again, with their message ids, in a new container.
    void resendMessages(quint32 typeId);
    // A one-unit packet with the code to every connection.
    void sendProtocolError(qint32 code);
    void sendRefusal(KeyRefusal refusal);
    // Forgets the key and refuses it as unknown on every connection that uses it, as a session
    // ended elsewhere is refused.
    void revokeKey(quint64 keyId);
    void closeConnections();

    QHash<quint64, QByteArray> keys() const { return m_keys; }
    QHash<qint64, SessionInfo> sessions() const { return m_sessions; }
    QList<ClientFault> clientFaults() const { return m_clientFaults; }
    int connectionCount() const { return int(m_connections.size()); }

signals:
    void clientConnected();
    void keyAgreed(quint64 keyId);
    void keyExchangeRefused(QString reason);
    void initConnectionReceived(qint64 sessionId, qint32 layer);
    void requestReceived(quint32 typeId, qint64 msgId);
    void pingReceived(qint64 pingId);
    void acknowledged(qint64 msgId);
    void saltRejected(qint64 msgId);
    void clientFault(qint32 code, qint64 msgId);
    // The answer to the message could not be written; the request was answered with an internal error.
    void answerUnwritable(qint64 msgId, QString reason);

private:
    friend class DevServerConnection;

    void onNewConnection();
    qint64 nextMessageId(qint32 shiftSecs = 0);
    SessionInfo& sessionFor(qint64 sessionId, bool* created);
    const Handler* handlerFor(quint32 typeId) const;
    bool takeRejection(quint32 typeId, qint32* errorCode);
    void addKey(quint64 keyId, const QByteArray& key) { m_keys.insert(keyId, key); }
    QByteArray keyFor(quint64 keyId) const { return m_keys.value(keyId); }

    QTcpServer m_server;
    const ServerKeyPair& m_keyPair = ServerKeyPair::shared();
    Script m_script;
    QHash<quint32, Handler> m_handlers;
    QHash<quint32, qint32> m_rejections;
    QHash<quint64, QByteArray> m_keys;
    QHash<qint64, SessionInfo> m_sessions;
    // The salts of the sessions forgotten, for their new remote sessions.
    QHash<qint64, qint64> m_keptSalts;
    QList<DevServerConnection*> m_connections;
    QList<ClientFault> m_clientFaults;
    quint32 m_msgIdCounter = 0;
};

} // namespace cvd::devserver
