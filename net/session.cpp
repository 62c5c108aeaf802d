#include "net/session.h"

#include "core/applog.h"
#include "core/cvexception.h"
#include "core/randomutils.h"
#include "net/connection.h"
#include "net/logcategories.h"
#include "net/networklayer.h"
#include "net/request.h"
#include "net/requestcallback.h"
#include "tl/core/error.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/generated/tl.h"

#include <QRandomGenerator>
#include <QReadLocker>
#include <QWriteLocker>

#include <atomic>

namespace cvd::net {

namespace {

constexpr qint32 RequestTimeout = 1;
constexpr qint32 SessionCleanup = 2;

std::atomic<quint32> g_requestCounter{1};

qint64 randomLong()
{
    quint64 value = 0;
    if (!randomBytes(&value, sizeof value)) {
        value = QRandomGenerator::system()->generate64();
    }
    return qint64(value);
}

QString hex(qint64 value)
{
    return QString::number(quint64(value), 16);
}

} // namespace

Session::Session(qint32 id, qint32 layer, QObject* service)
    : QObject(service)
    , m_id(id)
    , m_service(service)
    , m_data(layer)
{
    m_checkTimer.setInterval(CheckIntervalMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &Session::checkTimeouts);
    m_idleTimer.setInterval(IdleIntervalMs);
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &Session::checkActive);
    m_stopTimer.setSingleShot(true);
    connect(&m_stopTimer, &QTimer::timeout, this, &Session::stop);
}

Session::~Session()
{
    stop();
}

qint64 Session::newRequestId()
{
    const quint32 counter = g_requestCounter.fetch_add(1);
    return qint64((quint64(quint32(networkServerNow())) << 32) | counter);
}

qint64 Session::sendRequest(const tl::Ptr<tl::core::CVLObject>& object,
                            QSharedPointer<RequestCallback> callback, qint64 timeout, qint32 maxSends)
{
    if (m_state == Closing || !object) {
        return 0;
    }
    // The connection thread lays the object out; one that cannot be written is refused here.
    try {
        object->byteSize();
    } catch (const CVException& e) {
        log(logcat::NetSession, LogLevel::Error, 0,
            "Session::sendRequest() unable to send request:", e.what());
        return 0;
    }
    const qint64 requestId = newRequestId();
    {
        QWriteLocker locker(&m_data.queuedRequestsLock);
        m_data.queuedRequests.insert(
            requestId, QSharedPointer<Request>::create(requestId, object, true, timeout, maxSends));
    }
    if (callback) {
        m_callbacks.insert(requestId, std::move(callback));
    }
    if (m_state == Stopped) {
        startRemoteSession();
    } else {
        if (isFileSession()) {
            m_idleTimer.start();
        }
        emit haveRequests();
        m_checkTimer.start();
    }
    return requestId;
}

void Session::cancelRequest(qint64 requestId)
{
    m_callbacks.remove(requestId);
    qint64 msgId = 0;
    {
        QWriteLocker locker(&m_data.requestMsgIdsLock);
        msgId = m_data.requestMsgIds.take(requestId);
    }
    if (msgId != 0) {
        QSharedPointer<Request> sent;
        {
            QWriteLocker locker(&m_data.sentRequestsLock);
            sent = m_data.sentRequests.take(msgId);
        }
        if (sent) {
            QWriteLocker locker(&m_data.droppedRequestsLock);
            m_data.droppedRequests.insert(msgId, sent);
        }
        if (m_state == Started) {
            queueOwnRequest(tl::Ptr<tl::MTPRpcDropAnswer>::create(msgId), DropAnswerTimeoutMs);
        }
    }
    {
        QWriteLocker locker(&m_data.queuedRequestsLock);
        m_data.queuedRequests.remove(requestId);
    }
    {
        QWriteLocker locker(&m_data.resendLock);
        m_data.resendRequests.remove(requestId);
    }
    {
        QWriteLocker locker(&m_data.answersLock);
        m_data.answers.remove(requestId);
    }
    if (m_state == Started && msgId != 0) {
        emit haveRequests();
    }
    if (!hasRequests()) {
        m_checkTimer.stop();
    }
}

void Session::queueOwnRequest(const tl::Ptr<tl::core::CVLObject>& object, qint64 timeout)
{
    const qint64 requestId = newRequestId();
    QWriteLocker locker(&m_data.queuedRequestsLock);
    m_data.queuedRequests.insert(requestId,
                                 QSharedPointer<Request>::create(requestId, object, false, timeout, 1));
}

void Session::setGlobalCallback(QSharedPointer<RequestCallback> callback)
{
    m_globalCallback = std::move(callback);
}

qint64 Session::sessionId()
{
    QReadLocker locker(&m_data.identityLock);
    return m_data.sessionId;
}

bool Session::hasRequests()
{
    {
        QReadLocker locker(&m_data.queuedRequestsLock);
        if (!m_data.queuedRequests.isEmpty()) {
            return true;
        }
    }
    {
        QReadLocker locker(&m_data.sentRequestsLock);
        if (!m_data.sentRequests.isEmpty()) {
            return true;
        }
    }
    {
        QReadLocker locker(&m_data.resendLock);
        if (!m_data.resendRequests.isEmpty()) {
            return true;
        }
    }
    QReadLocker locker(&m_data.droppedRequestsLock);
    return !m_data.droppedRequests.isEmpty();
}

QSharedPointer<RequestCallback> Session::takeCallback(qint64 requestId)
{
    return m_callbacks.take(requestId);
}

void Session::checkTimeouts()
{
    const qint64 now = networkElapsedMs();
    QList<qint64> failed;
    {
        QWriteLocker sentLocker(&m_data.sentRequestsLock);
        for (auto it = m_data.sentRequests.begin(); it != m_data.sentRequests.end();) {
            const QSharedPointer<Request>& request = it.value();
            const qint64 resendTimeout = request->resendTimeout();
            if (now - request->lastSentTime() < resendTimeout) {
                ++it;
            } else if (request->sendingCount() >= request->maxSendings()) {
                failed.prepend(request->requestId());
                {
                    QWriteLocker locker(&m_data.requestMsgIdsLock);
                    m_data.requestMsgIds.remove(request->requestId());
                }
                it = m_data.sentRequests.erase(it);
            } else if (request->isAcknowledged()) {
                request->markSent();
                ++it;
            } else {
                log(logcat::NetSession, LogLevel::Warn, 1, "resend request:", hex(request->requestId()),
                    "timeout:", resendTimeout);
                {
                    QWriteLocker locker(&m_data.resendLock);
                    m_data.resendRequests.insert(request->requestId(), request);
                }
                it = m_data.sentRequests.erase(it);
            }
        }
    }
    {
        QWriteLocker locker(&m_data.droppedRequestsLock);
        for (auto it = m_data.droppedRequests.begin(); it != m_data.droppedRequests.end();) {
            if (now - it.value()->lastSentTime() < it.value()->resendTimeout()) {
                ++it;
            } else {
                it = m_data.droppedRequests.erase(it);
            }
        }
    }
    if (hasRequests()) {
        bool resend = false;
        {
            QReadLocker locker(&m_data.resendLock);
            resend = !m_data.resendRequests.isEmpty();
        }
        if (resend) {
            emit haveRequests();
        }
    } else {
        m_checkTimer.stop();
    }
    for (const qint64 requestId : std::as_const(failed)) {
        if (const QSharedPointer<RequestCallback> callback = takeCallback(requestId)) {
            callback->onError(Error(RequestTimeout));
        }
    }
}

void Session::responseReceived()
{
    QList<QPair<qint64, RpcAnswer>> answers;
    {
        QWriteLocker locker(&m_data.answersLock);
        for (auto it = m_data.answers.cbegin(); it != m_data.answers.cend(); ++it) {
            answers.append({it.key(), it.value()});
        }
        m_data.answers.clear();
    }
    {
        QWriteLocker locker(&m_data.unsolicitedLock);
        for (const RpcAnswer& answer : std::as_const(m_data.unsolicited)) {
            if (answer.data) {
                answer.data->moveReadCursor(0);
            }
            answers.append({0, answer});
        }
        m_data.unsolicited.clear();
    }
    if (!hasRequests()) {
        m_checkTimer.stop();
    }
    for (const auto& [requestId, answer] : std::as_const(answers)) {
        const QSharedPointer<RequestCallback> callback =
            requestId == 0 ? m_globalCallback : takeCallback(requestId);
        if (!answer.data) {
            continue;
        }
        try {
            if (answer.isError) {
                const Error error(tl::TLError::create(*answer.data));
                // The request's owner judges its failure and logs it at its level; many are
                // expected answers ("unauthorized" while a QR code waits, "password needed").
                log(logcat::NetSession, LogLevel::Info, 0, error.toString(), error.object()->toString());
                if (callback) {
                    callback->onError(error);
                }
            } else if (callback) {
                callback->onResult(*answer.data);
            }
        } catch (const tl::core::TLBadTypeIdException& e) {
            // A kind this build does not know, as a newer server sends: the stream itself is sound.
            // The request fails alone; an update is skipped.
            log(logcat::NetSession, LogLevel::Critical, 0, e.what());
            if (callback && requestId != 0) {
                callback->onError(Error());
            }
        } catch (const CVException& e) {
            log(logcat::NetSession, LogLevel::Critical, 0, e.what());
            emit streamError();
        }
    }
}

void Session::onRemoteSessionCreated()
{
    qint64 firstMsgId = 0;
    {
        QReadLocker locker(&m_data.identityLock);
        firstMsgId = m_data.firstMsgId;
        log(logcat::NetSession, LogLevel::Info, 1,
            QStringLiteral(
                "remote session created sid(%1): id(0x%2), srvId(0x%3), srvSalt(0x%4), firstMsgId(0x%5)")
                .arg(QString::number(m_id), hex(m_data.sessionId), hex(m_data.uniqueId),
                     hex(m_data.serverSalt), hex(m_data.firstMsgId)));
    }
    // From its first message on the new remote session has what was sent and answers it: only
    // what went before is sent again. A request in a container came with it, whose id is taken
    // after its items' own. The notice comes late when this thread was busy. Sendings count
    // across remote sessions: one that has had them all fails, as no session answers it now.
    QMap<qint64, QSharedPointer<Request>> sent;
    QList<qint64> failed;
    {
        QWriteLocker locker(&m_data.sentRequestsLock);
        auto it = m_data.sentRequests.begin();
        while (it != m_data.sentRequests.end() && it.key() < firstMsgId) {
            const QSharedPointer<Request>& request = it.value();
            if (request->containerId() >= firstMsgId) {
                ++it;
                continue;
            }
            if (request->sendingCount() >= request->maxSendings()) {
                failed.append(request->requestId());
                QWriteLocker idsLocker(&m_data.requestMsgIdsLock);
                m_data.requestMsgIds.remove(request->requestId());
            } else {
                sent.insert(it.key(), request);
            }
            it = m_data.sentRequests.erase(it);
        }
    }
    {
        QWriteLocker locker(&m_data.resendLock);
        for (const QSharedPointer<Request>& request : std::as_const(sent)) {
            request->reset();
            m_data.resendRequests.insert(request->requestId(), request);
        }
    }
    if (hasRequests()) {
        emit haveRequests();
        m_checkTimer.start();
    }
    for (const qint64 requestId : std::as_const(failed)) {
        if (const QSharedPointer<RequestCallback> callback = takeCallback(requestId)) {
            callback->onError(Error(RequestTimeout));
        }
    }
    emit sessionCreated();
}

void Session::onConnectionStateChanged(ConnectionState newState, ConnectionState)
{
    log(logcat::NetSession, LogLevel::Info, 1,
        QStringLiteral("sid(%1) connection state => [%2]")
            .arg(QString::number(m_id), connectionStateName(newState)));
    if (newState == ConnectionState::Connected && hasRequests()) {
        emit haveRequests();
        m_checkTimer.start();
    }
    emit connectionStateChanged(newState);
}

void Session::onConnectionError(qint32 errorCode)
{
    if ((errorCode == 2 || errorCode == 401) && m_state == Started) {
        emit authError();
    } else if (errorCode == 433) {
        emit unsupportedLayerError();
    }
}

bool Session::doConnection()
{
    return m_connection && m_connection->connectToServer();
}

void Session::start()
{
    if (m_state != Stopped) {
        return;
    }
    startRemoteSession();
}

void Session::startRemoteSession()
{
    m_data.salt = randomLong();
    m_data.sessionId = randomLong();
    m_data.seqNo = 0;
    m_connection = Connection::create(this, m_id == 0 ? 3 : 2);
    if (m_connection) {
        m_connection->start();
    }
    if (isFileSession()) {
        m_idleTimer.start();
    }
    setState(Started);
}

void Session::stop()
{
    if (m_state == Stopped) {
        return;
    }
    m_checkTimer.stop();
    m_idleTimer.stop();
    m_stopTimer.stop();
    if (m_connection) {
        m_connection->stop();
        m_connection.reset();
    }
    cleanupRequests();
    m_data.clear();
    setState(Stopped);
}

void Session::destroy()
{
    if (m_state != Started) {
        return;
    }
    cleanupRequests();
    qint64 uniqueId = 0;
    {
        QReadLocker locker(&m_data.identityLock);
        uniqueId = m_data.uniqueId;
    }
    queueOwnRequest(tl::Ptr<tl::MTPDestroySession>::create(uniqueId), DestroySessionTimeoutMs);
    emit haveRequests();
    m_stopTimer.start(StopDelayMs);
    setState(Closing);
}

void Session::checkActive()
{
    bool answersWaiting = false;
    {
        QReadLocker locker(&m_data.answersLock);
        answersWaiting = !m_data.answers.isEmpty();
    }
    if (!hasRequests() && !answersWaiting) {
        destroy();
    } else {
        m_idleTimer.start();
    }
}

void Session::cleanupRequests()
{
    QList<qint64> ids;
    {
        QReadLocker locker(&m_data.queuedRequestsLock);
        ids.append(m_data.queuedRequests.keys());
    }
    {
        QReadLocker locker(&m_data.resendLock);
        ids.append(m_data.resendRequests.keys());
    }
    {
        QReadLocker sentLocker(&m_data.sentRequestsLock);
        for (const QSharedPointer<Request>& request : std::as_const(m_data.sentRequests)) {
            ids.append(request->requestId());
            QWriteLocker locker(&m_data.requestMsgIdsLock);
            m_data.requestMsgIds.remove(request->requestId());
        }
    }
    for (const qint64 requestId : std::as_const(ids)) {
        if (const QSharedPointer<RequestCallback> callback = takeCallback(requestId)) {
            callback->onError(Error(SessionCleanup));
        }
    }
    m_callbacks.clear();
}

void Session::setState(int state)
{
    m_state = state;
    emit stateChanged();
}

} // namespace cvd::net
