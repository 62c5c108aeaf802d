#include "net/threadedconnection.h"

#include "core/applog.h"
#include "net/connectionimpl.h"
#include "net/logcategories.h"
#include "net/session.h"

#include <QAbstractSocket>
#include <QList>
#include <QSslError>
#include <QThread>

namespace cvd::net {

namespace {

void logError(const char* text)
{
    log(logcat::NetConn, LogLevel::Error, 0, text);
}

} // namespace

ThreadedConnection::ThreadedConnection(Session* session, int reconnectBudget)
    : m_thread(new QThread())
{
    qRegisterMetaType<ConnectionState>("ConnectionState");
    qRegisterMetaType<QList<QSslError>>("QList<QSslError>");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    m_impl = new ConnectionImpl(session, reconnectBudget, m_thread);
    m_worker = m_impl;
    QObject::connect(m_impl, &ConnectionImpl::stateChanged, session, &Session::onConnectionStateChanged,
                     Qt::QueuedConnection);
    QObject::connect(m_impl, &ConnectionImpl::errorHappens, session, &Session::onConnectionError,
                     Qt::QueuedConnection);
    QObject::connect(m_impl, &ConnectionImpl::haveResponse, session, &Session::responseReceived,
                     Qt::QueuedConnection);
    QObject::connect(m_impl, &ConnectionImpl::remoteSessionCreated, session, &Session::onRemoteSessionCreated,
                     Qt::QueuedConnection);
    QObject::connect(m_impl, &ConnectionImpl::remoteSessionDestroyed, session, &Session::stop,
                     Qt::QueuedConnection);
    QObject::connect(session, &Session::haveRequests, m_impl, &ConnectionImpl::processQueuedRequests,
                     Qt::QueuedConnection);
}

ThreadedConnection::~ThreadedConnection()
{
    if (m_thread->wait(StopWaitMs)) {
        if (!m_started) {
            // The worker deletes itself as its thread finishes; a thread that never ran leaves it here.
            delete m_worker;
        }
        delete m_thread;
        return;
    }
    // Deleting a running thread ends the process: the thread deletes itself once it has finished.
    logError("Connection::~Connection() thread still running");
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    if (m_thread->isFinished()) {
        m_thread->deleteLater();
    }
}

void ThreadedConnection::start()
{
    if (m_thread->isRunning()) {
        logError("Connection::start() already started");
        return;
    }
    m_started = true;
    m_thread->start(QThread::InheritPriority);
}

void ThreadedConnection::stop()
{
    if (m_impl != nullptr) {
        QObject::disconnect(m_impl, nullptr, nullptr, nullptr);
        m_impl = nullptr;
    }
    if (m_thread->isRunning()) {
        m_thread->quit();
    } else {
        logError("Connection::stop() already stopped");
    }
}

bool ThreadedConnection::connectToServer()
{
    if (m_impl == nullptr) {
        return false;
    }
    return QMetaObject::invokeMethod(m_impl, "connectToServer", Qt::QueuedConnection);
}

void ThreadedConnection::install()
{
    Connection::setFactory([](Session* session, int reconnectBudget) -> std::unique_ptr<Connection> {
        return std::make_unique<ThreadedConnection>(session, reconnectBudget);
    });
}

} // namespace cvd::net
