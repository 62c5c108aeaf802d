#pragma once

#include "core/authkey.h"
#include "core/serveraddress.h"
#include "net/service.h"

#include <QObject>
#include <QSharedPointer>
#include <QtGlobal>

namespace cvd {

namespace net {
class RequestCallback;
class Session;
} // namespace net

class NetworkServiceSubscriber;

// The one service through which the client uses the back end: it owns the
// sessions and the current authorization key and folds the main session's
// connection into four states.
class NetworkService : public Service
{
public:
    enum State
    {
        Stopped = 0,
        Disconnected = 1,
        Connecting = 2,
        Connected = 3,
    };

    virtual void start() = 0;
    virtual void stop(bool destroySessions) = 0;
    virtual void reconnect() = 0;
    virtual void setGlobalCallback(QSharedPointer<net::RequestCallback> callback) = 0;
    virtual qint32 state() const = 0;
    // Seconds to wait in Disconnected before reconnect().
    virtual qint32 reconnectDelay() const = 0;
    // Whole seconds, rounded up, until the service reconnects by itself; 0 when it is not waiting.
    virtual qint32 reconnectSecondsLeft() const = 0;
    virtual void setAuthKey(base::AuthKeyPtr key) = 0;
    virtual base::AuthKeyPtr authKey() = 0;
    // The session of the number, created on first use; never null.
    virtual net::Session* session(qint32 id) = 0;
    virtual void subscribe(NetworkServiceSubscriber* subscriber) = 0;
    virtual void unsubscribe(NetworkServiceSubscriber* subscriber) = 0;
    virtual config::ServerAddress currentEndpoint() const = 0;

protected:
    NetworkService() = default;
    NetworkService(const NetworkService&) = default;
    NetworkService& operator=(const NetworkService&) = default;
};

} // namespace cvd

Q_DECLARE_INTERFACE(cvd::NetworkService, "NetworkService")
