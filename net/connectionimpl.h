#pragma once

#include "core/authkey.h"
#include "core/serveraddress.h"
#include "net/connectionstate.h"
#include "net/incomingidwindow.h"
#include "net/packetreader.h"
#include "tl/core/tllong.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"

#include <QAbstractSocket>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QSslError>

#include <deque>
#include <memory>

class QTcpSocket;
class QThread;
class QTimer;

namespace tl::core {
class CVLObject;
}

namespace tl {
class MTBadMsg;
}

namespace cvd {
class SingleQueuedCall;
}

namespace cvd::net {

class AuthImpl;
class NetworkServiceImpl;
class Request;
class Session;

// The worker of one connection, living on the connection's own thread: the socket, the framing,
// the key exchange, the checks and dispatch of incoming messages and the packing of the session's
// queued requests. It reaches the session's shared data only under the data's locks and reports
// by signals that the session receives queued.
class ConnectionImpl : public QObject
{
    Q_OBJECT

public:
    // Intervals of the connection's timers in milliseconds; tests shorten them.
    struct Timings
    {
        int connectMs = 6000;
        int initMs = 8000;
        int pingMs = 45000;
        int oldConnectionMs = 200000;
        int reconnectMs = 5000;
        int nextEndpointReconnectMs = 2000;
        int ackMs = 3000;
        int limitPauseMs = 4000;
        int floodPauseMs = 15000;
        qint64 freshBudgetAfterMs = 30000;
        // How long the server's previous salt is accepted after it named a new one.
        qint64 saltOverlapMs = 30000;
    };

    static constexpr int MaxRequestsInFlight = 20;
    static constexpr int PingDisconnectDelay = 105;
    // errorHappens codes: a socket error, a failed key exchange, and 401 for a key that the server
    // refused on two connections in a row. The refusals themselves: a packet under another key id,
    // a one-unit 401 or -404.
    static constexpr qint32 SocketErrorCode = 1;
    static constexpr qint32 KeyIdMismatchCode = 2;
    static constexpr qint32 KeyExchangeFailedCode = 3;
    static constexpr qint32 AuthKeyInvalidCode = 401;
    static constexpr qint32 UnknownAuthKeyCode = -404;

    // Applies to connections made afterwards.
    static void setTimings(const Timings& timings);
    static Timings timings();

    ConnectionImpl(Session* session, int reconnectBudget, QThread* thread);
    ~ConnectionImpl() override;

    // Used by the key exchange: one plain message with key id 0, written at once.
    void sendPlainMessage(const tl::Ptr<tl::core::CVLObject>& object);
    // Used by the key exchange after each step: a failure ends the connection's authorization, a
    // finished exchange hands its key on.
    void keyExchangeStepped(bool ok);

signals:
    void newAuthKey(cvd::base::AuthKeyPtr key);
    void stateChanged(cvd::net::ConnectionState newState, cvd::net::ConnectionState oldState);
    void errorHappens(qint32 errorCode);
    void haveResponse();
    void haveRequests();
    void remoteSessionCreated();
    void remoteSessionDestroyed();

public slots:
    void connectToServer();
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketReadyRead();
    void onSocketSslErrors(const QList<QSslError>& errors);
    void onSocketError(QAbstractSocket::SocketError error);
    void processQueuedRequests();
    void processInputPackets();
    void onAuthKeyUpdated();
    void socketConnectTimeout();
    void pingTimeout();
    void oldConnectionTimeout();
    void initConnectionTimeout();
    void onPauseSendTimeout();

private slots:
    void onThreadStarted();
    void onThreadFinished();

private:
    NetworkServiceImpl* service() const;
    QTcpSocket* makeSocket(bool tls);
    bool setState(ConnectionState state);
    void enterErrorState();
    void handleDisconnect();
    void reconnect();
    void handleProtocolError(int errorCode);
    // An unauthenticated refusal of the key: acted on when a fresh connection to the same
    // endpoint repeats it.
    void handleKeyRefusal(int code);
    void reset();
    void pauseSending(int durationMs);
    void queueAck(qint64 msgId);
    void becomeConnected();
    bool hasKey() const;
    int endpointSwitches() const;
    QString sidText() const;

    void decryptMessage(const tl::core::TLstream& packet);
    bool takeIncomingId(qint64 msgId, qint32 seqNo);
    bool preProcessMsg(tl::core::TLstream& plaintext, qint64 msgId, qint32 seqNo);
    bool processMsg(tl::core::TLstream& message, qint64 msgId);
    void handleBadMsg(tl::MTBadMsg& badMsg, qint64 msgId);

    qint64 nextMessageId();
    qint32 nextSeqNo(bool contentRelated);
    qint64 sendRequest(Request& request);
    void sendInitConnection();
    void sendPing();
    void resendRequest(qint64 msgId);
    // Sends again what the message of that id carried; false when no such message is recorded.
    bool resendCarried(qint64 msgId);
    void writePacket(const tl::core::TLstream& message, qint64 keyId);

    Session* m_session;
    const int m_reconnectBudget;
    const Timings m_timings;
    // Made on the connection's thread as it starts, a QSslSocket for a TLS endpoint.
    QTcpSocket* m_socket = nullptr;
    ConnectionState m_state = ConnectionState::Stopped;
    qint64 m_initMsgId = 0;
    QTimer* m_initTimer;
    bool m_sendPaused = false;
    QTimer* m_pauseTimer;
    QTimer* m_connectTimer;
    QTimer* m_oldConnectionTimer;
    QTimer* m_pingTimer;
    qint64 m_pendingPingId = 0;
    qint64 m_pingCounter = 0;
    qint64 m_connectedAtMs = 0;
    int m_attemptsLeft = 0;
    int m_endpointSwitchesLeft = 0;
    QTimer* m_reconnectTimer;
    std::deque<tl::core::TLstream> m_inputPackets;
    SingleQueuedCall* m_inputCall;
    quint32 m_msgIdCounter = 0;
    QTimer* m_ackTimer;
    QList<tl::core::TLlong> m_pendingAcks;
    PacketReader m_packetReader;
    // The requests and acknowledgements of the last containers and of the session's own requests
    // sent alone, by message id, for the notices that name them.
    struct Carried
    {
        QList<QSharedPointer<Request>> requests;
        QList<tl::core::TLlong> acks;
    };
    static constexpr qsizetype MaxCarriedRecords = 64;
    void recordCarried(qint64 msgId, Carried carried);
    QMap<qint64, Carried> m_carried;
    std::unique_ptr<AuthImpl> m_authImpl;
    base::AuthKeyPtr m_authKey;
    IncomingIdWindow m_incomingIds;
    bool m_keyRefusalPending = false;
    config::ServerAddress m_keyRefusalEndpoint;
};

} // namespace cvd::net
