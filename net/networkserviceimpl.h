#pragma once

#include "core/authkey.h"
#include "net/connectionstate.h"
#include "net/networkservice.h"

#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <QSharedPointer>
#include <QTimer>

namespace cvd::net {

class DcEndpointsManager;

// The network service of the process, on the GUI thread: the sessions by number, the current
// authorization key that every connection reads, the endpoint list, and the service state made
// from the main session's connection.
class NetworkServiceImpl : public QObject, public NetworkService
{
    Q_OBJECT
    Q_INTERFACES(cvd::NetworkService)

public:
    static constexpr qint32 Layer = 9010;
    static constexpr int ValidationIntervalMs = 30000;
    static constexpr qint32 MaxReconnectIndex = 7;

    NetworkServiceImpl();
    ~NetworkServiceImpl() override;

    void start() override;
    void stop(bool destroySessions) override;
    void reconnect() override;
    void setGlobalCallback(QSharedPointer<net::RequestCallback> callback) override;
    qint32 state() const override { return m_state; }
    qint32 reconnectDelay() const override;
    qint32 reconnectSecondsLeft() const override;
    void setAuthKey(base::AuthKeyPtr key) override;
    base::AuthKeyPtr authKey() override;
    Session* session(qint32 id) override;
    void subscribe(NetworkServiceSubscriber* subscriber) override;
    void unsubscribe(NetworkServiceSubscriber* subscriber) override;
    config::ServerAddress currentEndpoint() const override;

    // Called from connection threads; the endpoint manager locks its list.
    int endpointsCount() const;
    void switchToNextEndpoint();

    DcEndpointsManager* endpointsManager() const { return m_endpointsManager; }
    // The validation delay; tests shorten it.
    void setValidationInterval(int ms) { m_validationTimer.setInterval(ms); }
    // The length of one second of the reconnect delays; tests shorten it.
    void setReconnectDelayUnit(int ms) { m_delayUnitMs = ms; }

signals:
    void authKeyUpdated();

public slots:
    void updateAuthKeyAsync(cvd::base::AuthKeyPtr authKey);
    void onSessionStateChanged();
    void onSessionConnectionStateChanged(cvd::net::ConnectionState state);
    void onAuthError();
    void onStreamError();
    void onUnsupportedLayerError();
    void onDcEndpointsUpdated();
    void validateState();

private:
    void setState(qint32 state);
    QString sidText(Session* session) const;

    QSet<NetworkServiceSubscriber*> m_subscribers;
    qint32 m_state = Stopped;
    DcEndpointsManager* m_endpointsManager;
    QSharedPointer<net::RequestCallback> m_globalCallback;
    QMap<qint32, QSharedPointer<Session>> m_sessions;
    QReadWriteLock m_keyLock;
    base::AuthKeyPtr m_authKey;
    qint32 m_reconnectIndex = 0;
    QTimer m_validationTimer;
    // Runs while Disconnected: the service reconnects by itself after reconnectDelay().
    QTimer m_reconnectTimer;
    int m_delayUnitMs = 1000;
};

} // namespace cvd::net
