#pragma once

#include "net/iclock.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"
#include "net/request.h"
#include "net/session.h"

#include <QReadLocker>
#include <QWriteLocker>

// A clock the test moves by hand.
class ManualClock : public cvd::net::IClock
{
public:
    qint32 serverNow() const override { return 0x5f5e1000; }
    qint64 elapsedMs() const override { return now; }

    qint64 now = 1000;
};

// The application's environment as the network layer sees it, with the manual clock.
class TestEnvironment : public cvd::platform::IPlatformEnvironment
{
public:
    TestEnvironment() { cvd::net::setPlatformEnvironment(this); }
    ~TestEnvironment() override { cvd::net::setPlatformEnvironment(nullptr); }

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    cvd::net::IClock* clock() override { return &manualClock; }
    cvd::IOrganizationContext* activeContext() override { return context; }

    ManualClock manualClock;
    cvd::IOrganizationContext* context = nullptr;
};

// Does to the session's shared data what the connection thread does: packs the queues into
// sent requests with message ids and sequence numbers, and stores answers as they arrive.
class ConnectionSide
{
public:
    explicit ConnectionSide(cvd::net::Session& session)
        : m_data(session.data())
    {}

    // Sends every request waiting in the resend queue and in the queue, as one packing run does.
    QList<QSharedPointer<cvd::net::Request>> sendQueued()
    {
        QList<QSharedPointer<cvd::net::Request>> sent;
        {
            QWriteLocker locker(&m_data.resendLock);
            sent += m_data.resendRequests.values();
            m_data.resendRequests.clear();
        }
        {
            QWriteLocker locker(&m_data.queuedRequestsLock);
            sent += m_data.queuedRequests.values();
            m_data.queuedRequests.clear();
        }
        for (const QSharedPointer<cvd::net::Request>& request : std::as_const(sent)) {
            send(request);
        }
        return sent;
    }

    void send(const QSharedPointer<cvd::net::Request>& request)
    {
        {
            QWriteLocker locker(&m_data.identityLock);
            if (request->needsMessageId()) {
                m_msgIdCounter += 4;
                request->setMessageId((qint64(0x5f5e1000) << 32) | m_msgIdCounter, m_data.salt,
                                      m_data.sessionId);
            }
            request->markSent();
            request->setSeqNo(request->isContentRelated() ? 2 * m_data.seqNo++ + 1 : 2 * m_data.seqNo);
        }
        if (request->isContentRelated() && request->requestId() != 0) {
            {
                QWriteLocker locker(&m_data.sentRequestsLock);
                m_data.sentRequests.insert(request->messageId(), request);
            }
            QWriteLocker locker(&m_data.requestMsgIdsLock);
            m_data.requestMsgIds.insert(request->requestId(), request->messageId());
        }
    }

    // Stores an answer to the request sent under the message id; false when nobody waits for it.
    bool answer(qint64 msgId, const tl::core::TLstream& body, bool isError)
    {
        QSharedPointer<cvd::net::Request> request;
        {
            QWriteLocker locker(&m_data.sentRequestsLock);
            request = m_data.sentRequests.take(msgId);
        }
        if (!request) {
            return false;
        }
        {
            QWriteLocker locker(&m_data.requestMsgIdsLock);
            m_data.requestMsgIds.remove(request->requestId());
        }
        cvd::net::RpcAnswer answer;
        answer.data = QSharedPointer<tl::core::TLstream>::create(body);
        answer.isError = isError;
        QWriteLocker locker(&m_data.answersLock);
        m_data.answers.insert(request->requestId(), answer);
        return true;
    }

    void acknowledge(qint64 msgId)
    {
        QReadLocker locker(&m_data.sentRequestsLock);
        if (const QSharedPointer<cvd::net::Request> request = m_data.sentRequests.value(msgId)) {
            request->setAcknowledged();
        }
    }

    // The remote session the server opened at the message with the id.
    void newRemoteSession(qint64 uniqueId, qint64 firstMsgId)
    {
        QWriteLocker locker(&m_data.identityLock);
        m_data.uniqueId = uniqueId;
        m_data.serverSalt = 0x77;
        m_data.firstMsgId = firstMsgId;
        m_data.seqNo = 0;
    }

    void pushUnsolicited(const tl::core::TLstream& body)
    {
        cvd::net::RpcAnswer answer;
        answer.data = QSharedPointer<tl::core::TLstream>::create(body);
        QWriteLocker locker(&m_data.unsolicitedLock);
        m_data.unsolicited.append(answer);
    }

private:
    cvd::net::SessionData& m_data;
    quint32 m_msgIdCounter = 0;
};
