#include "net/sessiondata.h"

#include "net/request.h"

namespace cvd::net {

void SessionData::clear()
{
    {
        QWriteLocker locker(&queuedRequestsLock);
        queuedRequests.clear();
    }
    {
        QWriteLocker locker(&sentRequestsLock);
        sentRequests.clear();
    }
    {
        QWriteLocker locker(&resendLock);
        resendRequests.clear();
    }
    {
        QWriteLocker locker(&requestMsgIdsLock);
        requestMsgIds.clear();
    }
    {
        QWriteLocker locker(&answersLock);
        answers.clear();
    }
    {
        QWriteLocker locker(&droppedRequestsLock);
        droppedRequests.clear();
    }
    {
        QWriteLocker locker(&unsolicitedLock);
        unsolicited.clear();
    }
    QWriteLocker locker(&identityLock);
    salt = 0;
    sessionId = 0;
    seqNo = 0;
    uniqueId = 0;
    serverSalt = 0;
    firstMsgId = 0;
    previousServerSalt = 0;
    previousServerSaltUntilMs = 0;
}

} // namespace cvd::net
