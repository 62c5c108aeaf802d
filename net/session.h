#pragma once

#include "net/connectionstate.h"
#include "net/sessiondata.h"
#include "tl/core/tlptr.h"

#include <QObject>
#include <QSharedPointer>
#include <QTimer>

#include <memory>

namespace tl::core {
class CVLObject;
}

namespace cvd::net {

class Connection;
class RequestCallback;

// The client's side of one remote session: it queues requests under request ids, keeps their
// callbacks, sends again or fails the unanswered ones, and delivers answers, errors and updates
// on the GUI thread. Its connection thread reaches it only through the shared data.
class Session : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        Stopped = 0,
        Closing = 1,
        Started = 2,
    };

    static constexpr int CheckIntervalMs = 500;
    static constexpr int IdleIntervalMs = 120000;
    static constexpr int StopDelayMs = 1000;
    static constexpr qint64 DropAnswerTimeoutMs = 3000;
    static constexpr qint64 DestroySessionTimeoutMs = 5000;

    Session(qint32 id, qint32 layer, QObject* service);
    ~Session() override;

    // The request id, 0 when refused (the session is closing, or the object cannot be written).
    qint64 sendRequest(const tl::Ptr<tl::core::CVLObject>& object, QSharedPointer<RequestCallback> callback,
                       qint64 timeout, qint32 maxSends);
    void cancelRequest(qint64 requestId);
    void setGlobalCallback(QSharedPointer<RequestCallback> callback);

    qint32 id() const { return m_id; }
    int state() const { return m_state; }
    SessionData& data() { return m_data; }
    QObject* service() const { return m_service; }
    qint64 sessionId();
    bool isFileSession() const { return m_id != 0; }

    bool hasRequests();
    QSharedPointer<RequestCallback> takeCallback(qint64 requestId);
    // Fails every waiting caller with "Error::SessionCleanup"; the maps stay as they are.
    void cleanupRequests();

    // Request ids: the server time in the high half, a process-wide counter in the low half.
    static qint64 newRequestId();

signals:
    void connectionStateChanged(cvd::net::ConnectionState state);
    void haveRequests();
    void sessionCreated();
    void stateChanged();
    void authError();
    void unsupportedLayerError();
    // An answer or update that cannot be read for another reason than a kind this build does not
    // know: such a one fails its request with Error::Unknown, or is skipped, without this signal.
    void streamError();

public slots:
    void start();
    void stop();
    void destroy();
    bool doConnection();
    void onConnectionError(qint32 errorCode);
    void onConnectionStateChanged(cvd::net::ConnectionState newState, cvd::net::ConnectionState oldState);
    void responseReceived();
    void onRemoteSessionCreated();
    void checkTimeouts();
    void checkActive();

private:
    void startRemoteSession();
    void queueOwnRequest(const tl::Ptr<tl::core::CVLObject>& object, qint64 timeout);
    void setState(int state);

    qint32 m_id;
    QObject* m_service;
    int m_state = Stopped;
    SessionData m_data;
    std::unique_ptr<Connection> m_connection;
    QTimer m_checkTimer;
    QSharedPointer<RequestCallback> m_globalCallback;
    QMap<qint64, QSharedPointer<RequestCallback>> m_callbacks;
    QTimer m_idleTimer;
    QTimer m_stopTimer;
};

} // namespace cvd::net
