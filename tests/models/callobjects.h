/*
 * Builds call objects in memory so that a test can fill a registry with them. recent() and
 * scheduled() take the peer from userPeer() and the times from at(), so a test varies little more
 * than ids, users and seconds.
 */
#pragma once

#include "tl/generated/calls.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/tl.h"

#include <QSharedPointer>
#include <QString>

// Recent and scheduled calls as the schema gives them, with a user as the other party.
namespace callobjects {

inline tl::Ptr<tl::TL_realDateTime> at(qint64 seconds)
{
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = seconds;
    return time;
}

inline tl::Ptr<tl::TLPeer> userPeer(qint32 userId)
{
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = userId;
    return peer;
}

inline tl::Ptr<tl::calls::recent::TL_recentCall> recent(qint64 id, qint32 userId, qint64 createdAt,
                                                        const QString& title = QString(), qint32 duration = 0)
{
    auto call = tl::Ptr<tl::calls::recent::TL_recentCall>::create();
    call->callId = id;
    call->peer = userPeer(userId);
    call->type = tl::Ptr<tl::calls::TL_callTypeRegular>::create();
    call->title = title;
    // The id's parity picks the direction: call 6 is outgoing, call 5 incoming, so a test chooses
    // it with the id.
    call->isOutgoing = (id % 2) == 0;
    call->createdAt = at(createdAt);
    call->duration = duration;
    // Started unless told otherwise; a test that wants a missed call resets this on the returned
    // object before adding it.
    call->isStarted = true;
    return call;
}

inline tl::Ptr<tl::calls::scheduled::TL_scheduledCall> scheduled(qint64 id, qint32 userId, qint64 startAt)
{
    auto call = tl::Ptr<tl::calls::scheduled::TL_scheduledCall>::create();
    call->id = id;
    call->peer = userPeer(userId);
    call->title = QStringLiteral("Call %1").arg(id);
    call->startAt = at(startAt);
    return call;
}

} // namespace callobjects
