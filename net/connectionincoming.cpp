#include "net/connectionimpl.h"

#include "core/clock.h"
#include "core/cvexception.h"
#include "net/connectionlog.h"
#include "net/messagecipher.h"
#include "net/networklayer.h"
#include "net/request.h"
#include "net/session.h"
#include "tl/generated/tl.h"

#include <QReadLocker>
#include <QTimer>
#include <QWriteLocker>
#include <QtEndian>

#include <cstring>

namespace cvd::net {

namespace {

constexpr quint32 ContainerId = 0x8d5f4276;
constexpr quint32 VectorId = tl::core::TLvector<tl::core::TLlong>::BoxId;
constexpr quint32 InnerMessageId = 0xe80337ea;
constexpr quint32 RpcResultId = 0x0a581e0b;
constexpr quint32 RpcErrorId = 0x9fcb503b;
constexpr quint32 FloodWaitId = tl::TL_errorBadRequestFloodWait20::TypeId;
constexpr quint32 UnsupportedLayerId = tl::TL_errorUnsupportedLayer::TypeId;
constexpr quint32 IgnoredResultIds[] = {0x239076c8, 0xa344e380, 0xb40df4b6};
constexpr quint32 SessionDestroyedIds[] = {0x39daf958, 0x79ec4d27};

using connectionlog::hex;

template <std::size_t N> bool contains(const quint32 (&ids)[N], quint32 id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The bytes of a byte string at the read cursor, as a stream of their own; the cursor moves past it.
tl::core::TLstream readBody(tl::core::TLstream& stream, const char* location, const char* badFormat)
{
    if (stream.unitsLeft() < 1) {
        throw CVException(location, "EOS");
    }
    if ((stream[stream.readCursor()] & 0xff) == 0xff) {
        throw CVException(location, badFormat);
    }
    QByteArray bytes;
    stream >> bytes;
    tl::core::TLstream body;
    body.resize(qint32((bytes.size() + 3) / 4));
    if (!bytes.isEmpty()) {
        std::memcpy(body.data(), bytes.constData(), size_t(bytes.size()));
    }
    return body;
}

qint64 readLong(tl::core::TLstream& stream)
{
    const quint64 low = stream.readOneUnit();
    const quint64 high = stream.readOneUnit();
    return qint64(low | (high << 32));
}

// The unique id a new-session notice names when the body at the read cursor starts with one, alone
// or as the first message of a container; 0 otherwise. Reads without moving the cursor.
qint64 noticedUniqueId(const tl::core::TLstream& body)
{
    // Constructor id, first message id, unique id and server salt.
    constexpr qint32 NoticeBytes = 28;
    const qint32 at = body.readCursor();
    const qint32 units = body.size() - at;
    const char* bytes = reinterpret_cast<const char*>(body.constData() + at);
    if (units >= 7 && body[at] == tl::MT_newSessionCreated::TypeId) {
        return qFromLittleEndian<qint64>(bytes + 12);
    }
    // The first inner message's body is a byte string: one length byte, then the notice.
    if (units >= 15 && body[at] == ContainerId && body[at + 1] == VectorId && qint32(body[at + 2]) > 0 &&
        body[at + 3] == InnerMessageId && quint8(bytes[28]) == NoticeBytes &&
        qFromLittleEndian<quint32>(bytes + 29) == tl::MT_newSessionCreated::TypeId) {
        return qFromLittleEndian<qint64>(bytes + 29 + 12);
    }
    return 0;
}

} // namespace

void ConnectionImpl::decryptMessage(const tl::core::TLstream& packet)
{
    MessageCipher::Incoming incoming = MessageCipher::decrypt(
        packet, m_authKey->key(), qint64(m_authKey->id()), m_session->data(), networkElapsedMs());
    if (incoming.check == MessageCipher::Check::WrongKeyId) {
        handleKeyRefusal(KeyIdMismatchCode);
        return;
    }
    if (incoming.check != MessageCipher::Check::Accepted) {
        return;
    }
    // A new remote session starts its own ids, which those of the one before cannot judge: the
    // server sends its notice first.
    if (const qint64 uniqueId = noticedUniqueId(incoming.plaintext)) {
        SessionData& data = m_session->data();
        QReadLocker locker(&data.identityLock);
        if (uniqueId != data.uniqueId) {
            m_incomingIds.reset();
        }
    }
    if (!takeIncomingId(incoming.messageId, incoming.seqNo)) {
        return;
    }
    // A message under the key: the server knows it.
    m_keyRefusalPending = false;
    try {
        preProcessMsg(incoming.plaintext, incoming.messageId, incoming.seqNo);
    } catch (const CVException& e) {
        log(logcat::NetConn, LogLevel::Critical, 0, e.what());
    } catch (const std::exception& e) {
        log(logcat::NetConn, LogLevel::Critical, 0, e.what());
    }
}

bool ConnectionImpl::takeIncomingId(qint64 msgId, qint32 seqNo)
{
    const IncomingIdWindow::Verdict verdict = m_incomingIds.take(msgId, networkElapsedMs());
    if (verdict == IncomingIdWindow::Verdict::Accepted) {
        return true;
    }
    // A server sends a content message again when our acknowledgement was lost: acknowledge it again.
    if (verdict == IncomingIdWindow::Verdict::Duplicate && (seqNo & 1) != 0 &&
        !m_pendingAcks.contains(tl::core::TLlong(msgId))) {
        queueAck(msgId);
    }
    log(logcat::NetConn, LogLevel::Error, 0,
        QStringLiteral("dropped message msgId(0x%1): %2")
            .arg(hex(msgId), QLatin1String(IncomingIdWindow::text(verdict))));
    return false;
}

bool ConnectionImpl::preProcessMsg(tl::core::TLstream& plaintext, qint64 msgId, qint32 seqNo)
{
    static constexpr const char* Location = "Connection::preProcessMsg";
    if (plaintext.unitsLeft() < 1) {
        throw CVException(Location, "EOS");
    }
    if (plaintext[plaintext.readCursor()] != ContainerId) {
        tl::core::TLstream message = plaintext.subStream(plaintext.readCursor(), plaintext.size());
        if (processMsg(message, msgId)) {
            queueAck(msgId);
        }
        return true;
    }
    plaintext.readOneUnit();
    if (plaintext.readOneUnit() != VectorId) {
        throw CVException(Location, "not a vector inside container");
    }
    qint32 count = 0;
    plaintext >> count;
    for (qint32 i = 0; i < count; ++i) {
        if (plaintext.readOneUnit() != InnerMessageId) {
            throw CVException(Location, "not a msg inside container");
        }
        const qint64 innerId = readLong(plaintext);
        const qint32 innerSeqNo = qint32(plaintext.readOneUnit());
        if (innerSeqNo > seqNo) {
            throw CVException(Location, "bad seqno inside container");
        }
        tl::core::TLstream message = readBody(plaintext, Location, "bad sub-message inside container");
        if (!takeIncomingId(innerId, innerSeqNo)) {
            continue;
        }
        if (processMsg(message, innerId)) {
            queueAck(innerId);
        }
    }
    return true;
}

bool ConnectionImpl::processMsg(tl::core::TLstream& message, qint64 msgId)
{
    SessionData& data = m_session->data();
    if (message.size() < 1) {
        throw CVException("Connection::processMsg", "EOS");
    }
    const quint32 id = message[0];
    switch (id) {
    case RpcResultId:
    case RpcErrorId: {
        message.readOneUnit();
        const qint64 reqMsgId = readLong(message);
        RpcAnswer answer;
        answer.data = QSharedPointer<tl::core::TLstream>::create(
            readBody(message, "Connection::processMsg", "bad rpcAnswer format"));
        answer.isError = id == RpcErrorId;
        const quint32 bodyId = answer.data->size() > 0 ? (*answer.data)[0] : 0;
        if (answer.isError && bodyId == FloodWaitId) {
            log(logcat::NetConn, LogLevel::Error, 1, "flood detected");
            pauseSending(m_timings.floodPauseMs);
        }
        qint64 requestId = 0;
        {
            QWriteLocker locker(&data.sentRequestsLock);
            const auto it = data.sentRequests.constFind(reqMsgId);
            if (it != data.sentRequests.constEnd()) {
                requestId = it.value()->requestId();
                data.sentRequests.erase(it);
            }
        }
        if (requestId == 0) {
            // A request that timed out waits in the resend queue under its old message id.
            QWriteLocker locker(&data.resendLock);
            for (auto it = data.resendRequests.begin(); it != data.resendRequests.end(); ++it) {
                if (!it.value()->needsMessageId() && it.value()->messageId() == reqMsgId) {
                    requestId = it.key();
                    data.resendRequests.erase(it);
                    break;
                }
            }
        }
        if (requestId != 0) {
            {
                QWriteLocker locker(&data.requestMsgIdsLock);
                data.requestMsgIds.remove(requestId);
            }
            {
                QWriteLocker locker(&data.resendLock);
                data.resendRequests.remove(requestId);
            }
            {
                QWriteLocker locker(&data.answersLock);
                data.answers.insert(requestId, answer);
            }
            emit haveResponse();
        } else if (reqMsgId == m_initMsgId && m_initMsgId > 0) {
            Clock::instance().setServerTime(qint32(msgId >> 32));
            log(logcat::NetConn, LogLevel::Info, 1,
                QStringLiteral("%1 initialization done, utime correction (%2)")
                    .arg(
                        QStringLiteral("sid(%1, 0x%2)").arg(m_session->id()).arg(hex(m_session->sessionId())))
                    .arg(Clock::instance().offset()));
            m_initMsgId = -1;
            m_initTimer->stop();
            if (answer.isError) {
                handleProtocolError(bodyId == UnsupportedLayerId ? 433 : 500);
            } else {
                becomeConnected();
            }
        } else if (answer.isError) {
            log(logcat::NetConn, LogLevel::Warn, 1,
                QStringLiteral("unknown rpcErorr rpcMsgId(0x%1)").arg(hex(reqMsgId)));
        } else if (contains(SessionDestroyedIds, bodyId)) {
            emit remoteSessionDestroyed();
        } else if (!contains(IgnoredResultIds, bodyId)) {
            bool dropped = false;
            {
                QWriteLocker locker(&data.droppedRequestsLock);
                dropped = data.droppedRequests.remove(reqMsgId) > 0;
            }
            if (!dropped) {
                log(logcat::NetConn, LogLevel::Warn, 1,
                    QStringLiteral("unknown rpc result rpcMsgId(0x%1)").arg(hex(reqMsgId)));
            }
        }
        return true;
    }
    case tl::MT_newSessionCreated::TypeId: {
        const tl::Ptr<tl::MTNewSession> created = tl::MTNewSession::create(message);
        bool isNew = false;
        {
            QWriteLocker locker(&data.identityLock);
            if (data.uniqueId != created->uniqueId) {
                data.uniqueId = created->uniqueId;
                data.serverSalt = created->serverSalt;
                data.firstMsgId = created->firstMsgId;
                data.seqNo = 0;
                isNew = true;
            }
        }
        if (isNew) {
            emit remoteSessionCreated();
        }
        return true;
    }
    case tl::MT_msgsAck::TypeId: {
        const tl::Ptr<tl::MTMsgsAck> ack = tl::MTMsgsAck::create(message);
        QWriteLocker locker(&data.sentRequestsLock);
        const auto acknowledge = [&data](qint64 sentId) {
            const auto it = data.sentRequests.constFind(sentId);
            if (it != data.sentRequests.constEnd()) {
                it.value()->setAcknowledged();
            }
        };
        for (const tl::core::TLlong& ackedId : std::as_const(ack->msgIds)) {
            acknowledge(ackedId);
            // An acknowledged container acknowledges what it carried.
            const auto carried = m_carried.constFind(ackedId);
            if (carried != m_carried.constEnd()) {
                for (const QSharedPointer<Request>& request : carried->requests) {
                    acknowledge(request->messageId());
                }
            }
        }
        return false;
    }
    case tl::MT_badMsg::TypeId:
    case tl::MT_badMsgServerSalt::TypeId:
        handleBadMsg(*tl::MTBadMsg::create(message), msgId);
        return true;
    case tl::MT_pong::TypeId: {
        const tl::Ptr<tl::MTPong> pong = tl::MTPong::create(message);
        if (pong->pingId == m_pendingPingId) {
            m_pendingPingId = 0;
        }
        return false;
    }
    default: {
        RpcAnswer answer;
        answer.data = QSharedPointer<tl::core::TLstream>::create(message);
        answer.data->moveReadCursor(0);
        {
            QWriteLocker locker(&data.unsolicitedLock);
            data.unsolicited.append(answer);
        }
        emit haveResponse();
        return true;
    }
    }
}

void ConnectionImpl::handleBadMsg(tl::MTBadMsg& badMsg, qint64 msgId)
{
    bool resend = false;
    if (tl::MT_badMsgServerSalt* salt = badMsg.asBadMsgServerSalt()) {
        // The server's ordinary notice of its salt: every new session and every rotation get one.
        log(logcat::NetConn, LogLevel::Info, 0,
            QStringLiteral("badMsgServerSalt id(%1) seqno(%2) errno(%3)")
                .arg(badMsg.badMsgId.value)
                .arg(badMsg.badMsgSeqno.value)
                .arg(badMsg.errorCode.value));
        SessionData& data = m_session->data();
        QWriteLocker locker(&data.identityLock);
        data.salt = salt->newServerSalt;
        // The server writes its new salt too; what it sent before the change may still arrive.
        if (data.serverSalt != 0 && data.serverSalt != salt->newServerSalt) {
            data.previousServerSalt = data.serverSalt;
            data.previousServerSaltUntilMs = networkElapsedMs() + m_timings.saltOverlapMs;
            data.serverSalt = salt->newServerSalt;
        }
        resend = true;
    } else {
        log(logcat::NetConn, LogLevel::Error, 0,
            QStringLiteral("badMsg msgId(0x%1) seqno(%2) errno(%3)")
                .arg(hex(badMsg.badMsgId))
                .arg(badMsg.badMsgSeqno.value)
                .arg(badMsg.errorCode.value));
        if (badMsg.errorCode == 16 || badMsg.errorCode == 17) {
            Clock::instance().setServerTime(qint32(msgId >> 32));
            resend = true;
        }
    }
    if (badMsg.badMsgId == m_initMsgId && m_initMsgId > 0) {
        sendInitConnection();
    } else if (resend && !resendCarried(badMsg.badMsgId)) {
        resendRequest(badMsg.badMsgId);
    }
}

} // namespace cvd::net
