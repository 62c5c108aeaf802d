#include "net/connectionimpl.h"

#include "net/connectionlog.h"
#include "net/iplatformenvironment.h"
#include "net/messagecipher.h"
#include "net/networklayer.h"
#include "net/request.h"
#include "net/requestscontainer.h"
#include "net/session.h"
#include "tl/generated/tl.h"

#include <QLocale>
#include <QReadLocker>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QWriteLocker>

namespace cvd::net {

namespace {

constexpr qint64 InitTimeoutMs = 5000;
constexpr qint64 PingTimeoutMs = 45000;

QString languageCode()
{
    const QString name = QLocale().name();
    const QString code = name.section(QLatin1Char('_'), 0, 0);
    return code.isEmpty() ? QStringLiteral("en") : code;
}

} // namespace

qint64 ConnectionImpl::nextMessageId()
{
    m_msgIdCounter += 4;
    return qint64((quint64(quint32(networkServerNow())) << 32) | m_msgIdCounter);
}

qint32 ConnectionImpl::nextSeqNo(bool contentRelated)
{
    SessionData& data = m_session->data();
    if (contentRelated) {
        return 2 * data.seqNo++ + 1;
    }
    return 2 * data.seqNo;
}

qint64 ConnectionImpl::sendRequest(Request& request)
{
    SessionData& data = m_session->data();
    {
        QWriteLocker locker(&data.identityLock);
        if (request.needsMessageId()) {
            request.setMessageId(nextMessageId(), data.salt, data.sessionId);
        }
        request.markSent();
        request.setSeqNo(nextSeqNo(request.isContentRelated()));
    }
    const std::optional<tl::core::TLstream> encrypted =
        MessageCipher::encryptRequest(m_authKey->key(), request);
    if (!encrypted) {
        log(logcat::NetConn, LogLevel::Error, 0, "sendRequest() encryption failed");
        return request.messageId();
    }
    writePacket(*encrypted, qint64(m_authKey->id()));
    return request.messageId();
}

void ConnectionImpl::writePacket(const tl::core::TLstream& message, qint64 keyId)
{
    if (m_oldConnectionTimer->isActive()) {
        m_oldConnectionTimer->start();
    }
    PacketReader::writePacket(m_socket, message, keyId);
}

void ConnectionImpl::sendPlainMessage(const tl::Ptr<tl::core::CVLObject>& object)
{
    const qint64 msgId = nextMessageId();
    const qint32 size = object->byteSize();
    tl::core::TLstream stream;
    stream.reserve(3 + size / 4);
    stream << qint32(quint32(quint64(msgId))) << qint32(quint32(quint64(msgId) >> 32)) << size;
    object->toStream(stream);
    writePacket(stream, 0);
    m_socket->flush();
}

void ConnectionImpl::sendInitConnection()
{
    platform::IPlatformEnvironment* environment = platformEnvironment();
    const QString deviceModel = environment ? environment->deviceModel() : QString();
    const QString appName = environment ? environment->applicationName() : QString();
    const QString appVersion = environment ? environment->applicationVersion() : QString();
    tl::Ptr<tl::TLSessionType> sessionType;
    if (m_session->id() == 0) {
        sessionType = tl::Ptr<tl::TL_sessionTypeRpc>::create();
    } else {
        sessionType = tl::Ptr<tl::TL_sessionTypeFile>::create();
    }
    const auto init = tl::Ptr<tl::TLPInitConnection>::create(
        deviceModel, QSysInfo::productType(), QSysInfo::productVersion(), appName, appVersion,
        tl::Ptr<tl::TL_appPlatformDesktop>::create(), m_session->data().layer,
        tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLRequiredPluginVersion>>(), languageCode(),
        sessionType);
    Request request(0, init, true, InitTimeoutMs, 1);
    m_initMsgId = sendRequest(request);
}

void ConnectionImpl::sendPing()
{
    ++m_pingCounter;
    Request request(0, tl::Ptr<tl::MTPPingDelayDisconnect>::create(m_pingCounter, PingDisconnectDelay), false,
                    PingTimeoutMs, 1);
    sendRequest(request);
    m_pendingPingId = m_pingCounter;
}

void ConnectionImpl::resendRequest(qint64 msgId)
{
    SessionData& data = m_session->data();
    QSharedPointer<Request> request;
    {
        QWriteLocker locker(&data.sentRequestsLock);
        request = data.sentRequests.take(msgId);
    }
    if (!request) {
        return;
    }
    {
        QReadLocker locker(&data.identityLock);
        request->setMessageId(nextMessageId(), data.salt, data.sessionId);
    }
    {
        QWriteLocker locker(&data.resendLock);
        data.resendRequests.insert(request->requestId(), request);
    }
    {
        QWriteLocker locker(&data.requestMsgIdsLock);
        data.requestMsgIds.insert(request->requestId(), request->messageId());
    }
    emit haveRequests();
}

void ConnectionImpl::recordCarried(qint64 msgId, Carried carried)
{
    m_carried.insert(msgId, std::move(carried));
    while (m_carried.size() > MaxCarriedRecords) {
        m_carried.erase(m_carried.begin());
    }
}

bool ConnectionImpl::resendCarried(qint64 msgId)
{
    const auto it = m_carried.constFind(msgId);
    if (it == m_carried.constEnd()) {
        return false;
    }
    const Carried carried = it.value();
    m_carried.erase(it);
    SessionData& data = m_session->data();
    for (const QSharedPointer<Request>& request : carried.requests) {
        if (request->isContentRelated()) {
            resendRequest(request->messageId());
            continue;
        }
        // The session's own requests are in no map once sent; they go into the resend queue again.
        {
            QReadLocker locker(&data.identityLock);
            request->setMessageId(nextMessageId(), data.salt, data.sessionId);
        }
        {
            QWriteLocker locker(&data.resendLock);
            data.resendRequests.insert(request->requestId(), request);
        }
        emit haveRequests();
    }
    for (const tl::core::TLlong& ackId : carried.acks) {
        queueAck(ackId);
    }
    return true;
}

void ConnectionImpl::processQueuedRequests()
{
    if (m_state != ConnectionState::Connected || m_sendPaused || !hasKey()) {
        return;
    }
    SessionData& data = m_session->data();
    qint32 inFlight = 0;
    {
        QReadLocker locker(&data.sentRequestsLock);
        inFlight = qint32(data.sentRequests.size());
    }
    if (inFlight >= MaxRequestsInFlight) {
        log(logcat::NetConn, LogLevel::Info, 0, "simultaneous requests limit reached");
        pauseSending(m_timings.limitPauseMs);
        return;
    }
    const qint32 free = MaxRequestsInFlight - inFlight;
    QList<QSharedPointer<Request>> outgoing;
    const QList<tl::core::TLlong> acks = m_pendingAcks;
    if (!m_pendingAcks.isEmpty()) {
        auto ack = tl::Ptr<tl::MT_msgsAck>::create();
        for (const tl::core::TLlong& id : std::as_const(m_pendingAcks)) {
            ack->msgIds.append(id);
        }
        outgoing.append(QSharedPointer<Request>::create(0, ack, false, 0, 0));
        m_pendingAcks.clear();
    }
    const auto take = [&](QMap<qint64, QSharedPointer<Request>>& queue) {
        qint32 count = qMax(0, qMin(qint32(queue.size()), free - qint32(outgoing.size())));
        bool moved = false;
        while (count-- > 0) {
            outgoing.append(queue.take(queue.firstKey()));
            moved = true;
        }
        return moved;
    };
    bool fromResend = false;
    bool moreLeft = false;
    {
        QWriteLocker locker(&data.resendLock);
        fromResend = take(data.resendRequests);
        moreLeft = !data.resendRequests.isEmpty();
    }
    {
        QWriteLocker locker(&data.queuedRequestsLock);
        take(data.queuedRequests);
        moreLeft = moreLeft || !data.queuedRequests.isEmpty();
    }
    if (outgoing.isEmpty()) {
        return;
    }
    if (moreLeft) {
        emit haveRequests();
    }
    if (outgoing.size() == 1 && !fromResend) {
        const QSharedPointer<Request> message = outgoing.takeFirst();
        const qint64 msgId = sendRequest(*message);
        if (message->requestId() != 0 && message->isContentRelated()) {
            {
                QWriteLocker locker(&data.sentRequestsLock);
                data.sentRequests.insert(msgId, message);
            }
            QWriteLocker locker(&data.requestMsgIdsLock);
            data.requestMsgIds.insert(message->requestId(), msgId);
        } else if (message->requestId() != 0) {
            recordCarried(msgId, Carried{{message}, {}});
        }
        return;
    }
    RequestsContainer container;
    for (const QSharedPointer<Request>& item : std::as_const(outgoing)) {
        if (item->needsMessageId()) {
            QReadLocker locker(&data.identityLock);
            item->setMessageId(nextMessageId(), data.salt, data.sessionId);
        }
        item->markSent();
        {
            QWriteLocker locker(&data.identityLock);
            item->setSeqNo(nextSeqNo(item->isContentRelated()));
        }
        container.add(item);
    }
    const qint64 containerId = sendRequest(container);
    // What the container carried, for the notices that name the container.
    Carried carried;
    carried.acks = acks;
    for (const QSharedPointer<Request>& item : std::as_const(outgoing)) {
        if (item->requestId() != 0) {
            carried.requests.append(item);
        }
    }
    recordCarried(containerId, std::move(carried));
    // Recorded only now: once in the maps, the session may reset them on its own thread.
    for (const QSharedPointer<Request>& item : std::as_const(outgoing)) {
        if (!item->isContentRelated()) {
            continue;
        }
        const qint64 msgId = item->messageId();
        {
            QWriteLocker locker(&data.sentRequestsLock);
            item->setContainerId(containerId);
            data.sentRequests.insert(msgId, item);
        }
        QWriteLocker locker(&data.requestMsgIdsLock);
        data.requestMsgIds.insert(item->requestId(), msgId);
    }
}

} // namespace cvd::net
