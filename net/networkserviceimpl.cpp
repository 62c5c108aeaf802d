/*
 * Runs the client's sessions and turns the main session's connection into one service state. start
 * and reconnect ask the endpoint manager for an update; its updated signal starts the main session
 * or makes it connect again, and that session's connection signals come back through setState,
 * which drives the timers and tells the subscribers. Losing the connection starts a wait that
 * grows with each reconnect, and a connection that lasts for the validation interval resets it.
 * The authorization key has its own lock; sessions, subscribers and state have none and belong to
 * the service's thread.
 */
#include "net/networkserviceimpl.h"

#include "core/applog.h"
#include "core/globalconfig.h"
#include "net/dcendpointsmanager.h"
#include "net/iplatformenvironment.h"
#include "net/logcategories.h"
#include "net/networklayer.h"
#include "net/networkservicesubscriber.h"
#include "net/session.h"

#include <QReadLocker>
#include <QWriteLocker>

namespace cvd::net {

namespace {

// Indexed by m_reconnectIndex, so the last index here must equal MaxReconnectIndex (7). The
// entries are multiplied by m_delayUnitMs: index 2 waits 15 * 1000 ms.
constexpr qint32 ReconnectDelays[] = {5, 10, 15, 30, 60, 150, 300, 600};

} // namespace

NetworkServiceImpl::NetworkServiceImpl()
    : m_endpointsManager(new DcEndpointsManager())
{
    m_validationTimer.setSingleShot(true);
    m_validationTimer.setInterval(ValidationIntervalMs);
    connect(m_endpointsManager, &DcEndpointsManager::updated, this,
            &NetworkServiceImpl::onDcEndpointsUpdated);
    connect(&m_validationTimer, &QTimer::timeout, this, &NetworkServiceImpl::validateState);
    m_reconnectTimer.setSingleShot(true);
    // The time left is shown to the user: a coarse timer may report more than its interval.
    m_reconnectTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &NetworkServiceImpl::reconnect);
}

NetworkServiceImpl::~NetworkServiceImpl()
{
    // Sessions were given a pointer to this service, so they are dropped while the endpoint
    // manager it hands out still exists.
    m_sessions.clear();
    delete m_endpointsManager;
}

void NetworkServiceImpl::setState(qint32 state)
{
    // A repeated state must not restart the timers: a second Disconnected would begin the wait
    // anew.
    if (state == m_state) {
        return;
    }
    m_state = state;
    if (state == Connected) {
        m_validationTimer.start();
    } else {
        m_validationTimer.stop();
    }
    // Once the connection has run out of endpoints to try, the service goes on trying at the
    // growing delays until the server is back. The timer runs before the subscribers hear of the
    // state, so they read the time left from it.
    if (state == Disconnected) {
        log(logcat::NetService, LogLevel::Info, 0, QStringLiteral("reconnect in %1 s").arg(reconnectDelay()));
        m_reconnectTimer.start(reconnectDelay() * m_delayUnitMs);
    } else {
        m_reconnectTimer.stop();
    }
    // The loop walks a copy, so a callback may subscribe or unsubscribe without changing the set
    // under the iteration; the change counts from the next notification.
    const QSet<NetworkServiceSubscriber*> subscribers = m_subscribers;
    for (NetworkServiceSubscriber* subscriber : subscribers) {
        subscriber->onNetworkStateChanged(state);
    }
}

void NetworkServiceImpl::start()
{
    if (m_state != Stopped) {
        log(logcat::NetService, LogLevel::Error, 0, "start failed (bad state)");
        return;
    }
    log(logcat::NetService, LogLevel::Info, 1, QStringLiteral("[started] mt(%1) api(%1)").arg(Layer));
    m_reconnectIndex = 0;
    m_endpointsManager->updateEndpoints();
    setState(Connecting);
}

void NetworkServiceImpl::reconnect()
{
    if (m_state != Disconnected) {
        log(logcat::NetService, LogLevel::Error, 0, "reconnect failed (bad state)");
        return;
    }
    // The first loss waits at index 0, which is 5 s; this step makes the next one wait 10 s, then
    // 15 s, up to 600 s. setState(Connecting) below stops the timer, so a call made before it
    // fires replaces the automatic one.
    m_reconnectIndex = qMin(m_reconnectIndex + 1, MaxReconnectIndex);
    m_endpointsManager->updateEndpoints();
    setState(Connecting);
}

void NetworkServiceImpl::stop(bool destroySessions)
{
    if (m_state == Stopped) {
        return;
    }
    log(logcat::NetService, LogLevel::Info, 1, "[stopped]");
    if (m_validationTimer.isActive()) {
        m_validationTimer.stop();
        // validateState acts only in Connected, so it must run before the state changes. A stop
        // before the interval is over thus still keeps the endpoint that worked.
        if (m_state == Connected) {
            validateState();
        }
    }
    for (const QSharedPointer<Session>& session : std::as_const(m_sessions)) {
        if (destroySessions) {
            session->destroy();
        } else {
            session->stop();
        }
    }
    // Set last: if a stopping session reports Disconnected, this ends the reconnect timer which
    // that report started, and later reports are ignored in Stopped.
    setState(Stopped);
}

void NetworkServiceImpl::validateState()
{
    if (m_state != Connected) {
        return;
    }
    m_reconnectIndex = 0;
    config::setCurrentDcEndpoint(currentEndpoint());
}

qint32 NetworkServiceImpl::reconnectDelay() const
{
    return ReconnectDelays[qBound(0, m_reconnectIndex, MaxReconnectIndex)];
}

qint32 NetworkServiceImpl::reconnectSecondsLeft() const
{
    if (!m_reconnectTimer.isActive()) {
        return 0;
    }
    const int unit = qMax(1, m_delayUnitMs);
    // Rounds up: 4200 ms left at a unit of 1000 gives 5199 / 1000 = 5.
    return qint32((qMax(0, m_reconnectTimer.remainingTime()) + unit - 1) / unit);
}

void NetworkServiceImpl::setGlobalCallback(QSharedPointer<net::RequestCallback> callback)
{
    // Sessions created later get the callback in session().
    m_globalCallback = std::move(callback);
    // The service may have started before its subscriber set the callback.
    for (const QSharedPointer<Session>& session : std::as_const(m_sessions)) {
        session->setGlobalCallback(m_globalCallback);
    }
}

void NetworkServiceImpl::setAuthKey(base::AuthKeyPtr key)
{
    QWriteLocker locker(&m_keyLock);
    m_authKey = std::move(key);
}

base::AuthKeyPtr NetworkServiceImpl::authKey()
{
    QReadLocker locker(&m_keyLock);
    return m_authKey;
}

// Unlike setAuthKey, this also tells the subscribers and emits the signal. The lock is released
// before that, since a callback that calls authKey() would block on a lock this thread still held
// for writing.
void NetworkServiceImpl::updateAuthKeyAsync(base::AuthKeyPtr authKey)
{
    {
        QWriteLocker locker(&m_keyLock);
        m_authKey = authKey;
    }
    const QSet<NetworkServiceSubscriber*> subscribers = m_subscribers;
    for (NetworkServiceSubscriber* subscriber : subscribers) {
        subscriber->onAuthKeyUpdated(authKey);
    }
    emit authKeyUpdated();
}

// The map keeps each session it creates until the destructor, even after stop(true), so a later
// call with the same number gets the same object.
Session* NetworkServiceImpl::session(qint32 id)
{
    const auto it = m_sessions.constFind(id);
    if (it != m_sessions.constEnd()) {
        return it.value().get();
    }
    auto* session = new Session(id, Layer, this);
    session->setGlobalCallback(m_globalCallback);
    connect(session, &Session::connectionStateChanged, this,
            &NetworkServiceImpl::onSessionConnectionStateChanged);
    // Queued, so these handlers run after the session's emit has returned; onUnsupportedLayerError
    // calls destroy() on the sessions, which must not happen inside a signal of one of them.
    connect(session, &Session::stateChanged, this, &NetworkServiceImpl::onSessionStateChanged,
            Qt::QueuedConnection);
    connect(session, &Session::authError, this, &NetworkServiceImpl::onAuthError, Qt::QueuedConnection);
    connect(session, &Session::streamError, this, &NetworkServiceImpl::onStreamError, Qt::QueuedConnection);
    connect(session, &Session::unsupportedLayerError, this, &NetworkServiceImpl::onUnsupportedLayerError,
            Qt::QueuedConnection);
    if (id == 0) {
        connect(
            session, &Session::sessionCreated, this,
            [this] {
                const QSet<NetworkServiceSubscriber*> subscribers = m_subscribers;
                for (NetworkServiceSubscriber* subscriber : subscribers) {
                    subscriber->onSessionCreated();
                }
            },
            Qt::QueuedConnection);
    }
    m_sessions.insert(id, QSharedPointer<Session>(session));
    return session;
}

void NetworkServiceImpl::subscribe(NetworkServiceSubscriber* subscriber)
{
    m_subscribers.insert(subscriber);
}

void NetworkServiceImpl::unsubscribe(NetworkServiceSubscriber* subscriber)
{
    m_subscribers.remove(subscriber);
}

config::ServerAddress NetworkServiceImpl::currentEndpoint() const
{
    return m_endpointsManager->currentEndpoint();
}

int NetworkServiceImpl::endpointsCount() const
{
    return m_endpointsManager->endpointsCount();
}

void NetworkServiceImpl::switchToNextEndpoint()
{
    m_endpointsManager->nextEndpoint();
}

void NetworkServiceImpl::onDcEndpointsUpdated()
{
    // Creates the main session if this is the first update.
    Session* mainSession = session(0);
    if (mainSession->state() == Session::Stopped) {
        mainSession->start();
    } else if (!mainSession->doConnection()) {
        log(logcat::NetService, LogLevel::Error, 0, "main session doConnection failed");
    }
}

void NetworkServiceImpl::onSessionConnectionStateChanged(ConnectionState state)
{
    if (m_state == Stopped) {
        return;
    }
    auto* sender = qobject_cast<Session*>(QObject::sender());
    if (sender == nullptr) {
        return;
    }
    if (sender->id() == 0) {
        switch (state) {
        case ConnectionState::Disconnected:
        case ConnectionState::Error:
            setState(Disconnected);
            break;
        case ConnectionState::Connecting:
        case ConnectionState::Reconnecting:
            setState(Connecting);
            break;
        case ConnectionState::Connected:
            setState(Connected);
            break;
        // These phases leave the service state as it was, so subscribers hear nothing of them.
        case ConnectionState::Stopped:
        case ConnectionState::Authorization:
        case ConnectionState::Initialization:
            break;
        }
        return;
    }
    // The other sessions do not affect the service state; one that loses its connection is stopped
    // and not retried here.
    if (state == ConnectionState::Disconnected && sender->state() == Session::Started) {
        sender->stop();
    }
}

void NetworkServiceImpl::onSessionStateChanged()
{
    // Subscribers are told once no session is running. If two sessions stop before their queued
    // signals arrive, each signal finds all of them stopped, so onSessionsStopped can come more
    // than once.
    for (const QSharedPointer<Session>& session : std::as_const(m_sessions)) {
        if (session->state() != Session::Stopped) {
            return;
        }
    }
    const QSet<NetworkServiceSubscriber*> subscribers = m_subscribers;
    for (NetworkServiceSubscriber* subscriber : subscribers) {
        subscriber->onSessionsStopped();
    }
}

QString NetworkServiceImpl::sidText(Session* session) const
{
    if (session == nullptr) {
        return QStringLiteral("sid(?)");
    }
    return QStringLiteral("sid(%1, 0x%2)")
        .arg(session->id())
        .arg(QString::number(quint64(session->sessionId()), 16));
}

void NetworkServiceImpl::onAuthError()
{
    auto* sender = qobject_cast<Session*>(QObject::sender());
    // The signal is queued, so it may arrive after the session was stopped; the application is
    // then not told.
    if (sender == nullptr || sender->state() != Session::Started) {
        return;
    }
    log(logcat::NetService, LogLevel::Error, 0, QStringLiteral("auth error ") + sidText(sender));
    if (platform::IPlatformEnvironment* environment = platformEnvironment()) {
        environment->handleAuthError();
    }
}

void NetworkServiceImpl::onStreamError()
{
    log(logcat::NetService, LogLevel::Error, 0,
        QStringLiteral("stream error ") + sidText(qobject_cast<Session*>(QObject::sender())));
    if (platform::IPlatformEnvironment* environment = platformEnvironment()) {
        environment->handleStreamError();
    }
}

void NetworkServiceImpl::onUnsupportedLayerError()
{
    log(logcat::NetService, LogLevel::Error, 0,
        QStringLiteral("unsupported layer error ") + sidText(qobject_cast<Session*>(QObject::sender())));
    // Comes before the call to the environment, so its handler finds the service in Stopped.
    stop(true);
    if (platform::IPlatformEnvironment* environment = platformEnvironment()) {
        environment->handleUnsupportedLayer();
    }
}

} // namespace cvd::net
