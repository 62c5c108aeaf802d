#pragma once

#include "tl/generated/calls.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/tl.h"

#include <QSharedPointer>
#include <QString>

// Recent and scheduled calls as the schema gives them, with a user as the other party.
namespace callobjects {

inline QSharedPointer<tl::TL_realDateTime> at(qint64 seconds)
{
    auto time = QSharedPointer<tl::TL_realDateTime>::create();
    time->timestamp = seconds;
    return time;
}

inline QSharedPointer<tl::TLPeer> userPeer(qint32 userId)
{
    auto peer = QSharedPointer<tl::TL_peerUser>::create();
    peer->userId = userId;
    return peer;
}

inline QSharedPointer<tl::calls::recent::TL_recentCall>
recent(qint64 id, qint32 userId, qint64 createdAt, const QString& title = QString(), qint32 duration = 0)
{
    auto call = QSharedPointer<tl::calls::recent::TL_recentCall>::create();
    call->callId = id;
    call->peer = userPeer(userId);
    call->type = QSharedPointer<tl::calls::TL_callTypeRegular>::create();
    call->title = title;
    call->isOutgoing = (id % 2) == 0;
    call->createdAt = at(createdAt);
    call->duration = duration;
    call->isStarted = true;
    return call;
}

inline QSharedPointer<tl::calls::scheduled::TL_scheduledCall> scheduled(qint64 id, qint32 userId,
                                                                        qint64 startAt)
{
    auto call = QSharedPointer<tl::calls::scheduled::TL_scheduledCall>::create();
    call->id = id;
    call->peer = userPeer(userId);
    call->title = QStringLiteral("Call %1").arg(id);
    call->startAt = at(startAt);
    return call;
}

} // namespace callobjects
