#pragma once

#include "net/rpcanswer.h"

#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QSharedPointer>

namespace cvd::net {

class Request;

// The record a session shares with its connection thread. Each part has its own lock;
// only the sent-requests lock may be held while another one is taken.
struct SessionData
{
    explicit SessionData(qint32 layer)
        : layer(layer)
    {}

    // Empties every map and the identity, each under its own lock.
    void clear();

    const qint32 layer;

    // identity
    qint64 salt = 0;
    qint64 sessionId = 0;
    qint32 seqNo = 0;
    qint64 uniqueId = 0;
    qint64 serverSalt = 0;
    qint64 firstMsgId = 0;
    // The salt the server used before its last change, still accepted until the given
    // Clock::elapsedMs time.
    qint64 previousServerSalt = 0;
    qint64 previousServerSaltUntilMs = 0;

    QMap<qint64, QSharedPointer<Request>> queuedRequests;  // by request id
    QMap<qint64, QSharedPointer<Request>> sentRequests;    // by message id
    QMap<qint64, QSharedPointer<Request>> resendRequests;  // by request id
    QMap<qint64, QSharedPointer<Request>> droppedRequests; // by message id
    QMap<qint64, qint64> requestMsgIds;                    // request id to message id
    QMap<qint64, RpcAnswer> answers;                       // by request id
    QList<RpcAnswer> unsolicited;

    QReadWriteLock identityLock;
    QReadWriteLock sentRequestsLock;
    QReadWriteLock queuedRequestsLock;
    QReadWriteLock resendLock;
    QReadWriteLock droppedRequestsLock;
    QReadWriteLock requestMsgIdsLock;
    QReadWriteLock answersLock;
    QReadWriteLock unsolicitedLock;
};

} // namespace cvd::net
