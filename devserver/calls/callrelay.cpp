#include "devserver/calls/callrelay.h"

#include "devserver/calls/recentcallstore.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_stats.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

namespace cvd::devserver {

namespace {

qint32 now()
{
    return qint32(QDateTime::currentSecsSinceEpoch());
}

qint32 userOfPeer(const tl::Ptr<tl::TLInputPeer>& peer)
{
    const auto* user = peer ? peer->asInputPeerUser() : nullptr;
    return user != nullptr ? user->userId.value : 0;
}

tl::Ptr<tl::calls::TLCallParticipant> participant(qint32 userId)
{
    auto user = tl::Ptr<tl::calls::TL_callParticipantUser>::create();
    user->userId = userId;
    return user;
}

} // namespace

CallRelay::CallRelay(DevServer* server, FixtureTable* fixtures, qint32 organizationId)
    : m_server(server)
    , m_organizationId(organizationId)
{
    const QList<std::pair<quint32, DevServer::Reply (CallRelay::*)(const DevServer::Call&)>> handlers{
        {tl::calls::TLPSendOffer::TypeId, &CallRelay::onOffer},
        {tl::calls::TLPSendAnswer::TypeId, &CallRelay::onAnswer},
        {tl::calls::TLPSendCandidate::TypeId, &CallRelay::onCandidate},
        {tl::calls::TLPSendDrop::TypeId, &CallRelay::onDrop},
        {tl::calls::TLPPing::TypeId, &CallRelay::onPing},
        {tl::calls::TLPUpdateConnectionState::TypeId, &CallRelay::onConnectionState},
        {tl::calls::TLPDisableVideo::TypeId, &CallRelay::onDisableVideo},
        {tl::calls::TLPDisableScreenSharing::TypeId, &CallRelay::onDisableScreenSharing},
        {tl::calls::TLPGetTurnConfig::TypeId, &CallRelay::onTurnConfig},
        {tl::calls::stats::TLPSetStatsAndRating::TypeId, &CallRelay::onStatsAndRating},
    };
    for (const auto& [typeId, handler] : handlers) {
        fixtures->setHandler(typeId,
                             [this, handler](const DevServer::Call& call) { return (this->*handler)(call); });
    }
}

void CallRelay::bindSession(qint64 sessionId, qint32 userId)
{
    m_sessionUsers.insert(sessionId, userId);
}

void CallRelay::setTurnServers(const QList<tl::Ptr<tl::calls::TLTurnConfig>>& servers, bool relayOnly)
{
    m_turns = {servers, relayOnly};
}

void CallRelay::setTurnServersFor(qint32 userId, const QList<tl::Ptr<tl::calls::TLTurnConfig>>& servers,
                                  bool relayOnly)
{
    m_turnsOf.insert(userId, {servers, relayOnly});
}

tl::Ptr<tl::calls::TLTurnConfigs> CallRelay::turnsOf(qint32 user) const
{
    const Turns turns = m_turnsOf.value(user, m_turns);
    auto configs = tl::Ptr<tl::calls::TL_turnConfigs>::create();
    configs->relayOnly = turns.relayOnly;
    configs->turns.append(turns.servers);
    return configs;
}

void CallRelay::misbehave(Fault fault, int nth)
{
    m_faults.insert(fault, nth);
}

void CallRelay::failCandidates(qint32 errorCode, int times)
{
    m_candidateError = errorCode;
    m_candidateFailures = times;
}

void CallRelay::releaseAnswers()
{
    const QList<std::function<void()>> held = std::exchange(m_heldAnswers, {});
    for (const auto& deliverAnswer : held) {
        deliverAnswer();
    }
}

QStringList CallRelay::sentBy(qint32 userId, const QString& what) const
{
    QStringList payloads;
    for (const Sent& sent : m_sent) {
        if (sent.user == userId && sent.what == what) {
            payloads.append(sent.payload);
        }
    }
    return payloads;
}

qint32 CallRelay::userOf(qint64 sessionId) const
{
    const auto it = m_sessionUsers.constFind(sessionId);
    if (it != m_sessionUsers.cend()) {
        return *it;
    }
    if (m_resolveUser) {
        if (const qint32 user = m_resolveUser(sessionId); user != 0) {
            return user;
        }
    }
    return m_sessionUsers.isEmpty() ? 0 : m_sessionUsers.first();
}

void CallRelay::deliver(qint32 toUser, const tl::Ptr<tl::core::CVLObject>& update,
                        const tl::Ptr<tl::TL_mentionedUserEntities>& entities)
{
    deliverAll(toUser, {update}, entities);
}

void CallRelay::deliverAll(qint32 toUser, const QList<tl::Ptr<tl::core::CVLObject>>& updates,
                           const tl::Ptr<tl::TL_mentionedUserEntities>& entities)
{
    QList<qint64> sessions;
    for (auto it = m_sessionUsers.cbegin(); it != m_sessionUsers.cend(); ++it) {
        if (it.value() == toUser) {
            sessions.append(it.key());
        }
    }
    if (m_resolveUser) {
        const QList<qint64> known = m_server->sessions().keys();
        for (const qint64 sessionId : known) {
            if (!m_sessionUsers.contains(sessionId) && m_resolveUser(sessionId) == toUser) {
                sessions.append(sessionId);
            }
        }
    }
    for (const qint64 sessionId : sessions) {
        auto container = tl::Ptr<tl::updates::TL_transientUpdates>::create();
        container->organizationId = m_organizationId;
        for (const tl::Ptr<tl::core::CVLObject>& update : updates) {
            container->updates.append(update.dynamicCast<tl::updates::TLTransientUpdate>());
        }
        container->mentionedUserEntities =
            entities ? entities : tl::Ptr<tl::TL_mentionedUserEntities>::create();
        container->useq = ++m_useq[sessionId];
        m_server->pushUpdateTo(sessionId, container);
    }
}

void CallRelay::note(const QString& what, qint64 callId, qint32 from, qint32 to)
{
    m_events.append(QStringLiteral("%1 %2 %3->%4").arg(what).arg(callId).arg(from).arg(to));
}

qint64 CallRelay::offer(qint32 fromUser, qint32 toUser, const QString& payload, bool audioOnly,
                        const tl::Ptr<tl::calls::TLTurnConfigs>& turns)
{
    const qint64 callId = m_nextCallId++;
    m_calls.insert(callId, {fromUser, toUser, now(), false, false});
    note(QStringLiteral("offer"), callId, fromUser, toUser);
    pushOffer(callId, fromUser, toUser, payload, audioOnly, turns);
    if (m_faults.contains(Fault::DropDuringRinging)) {
        pushDrop(callId, fromUser, tl::Ptr<tl::calls::TL_dropReasonCancel>::create());
    }
    return callId;
}

qint64 CallRelay::runningCall(qint32 user, qint32 otherUser) const
{
    for (auto it = m_calls.cbegin(); it != m_calls.cend(); ++it) {
        if (!it->ended && it->answered &&
            ((it->caller == user && it->callee == otherUser) ||
             (it->caller == otherUser && it->callee == user))) {
            return it.key();
        }
    }
    return 0;
}

void CallRelay::renegotiate(qint64 callId, qint32 fromUser, const QString& payload,
                            const QStringList& candidates)
{
    const auto it = m_calls.constFind(callId);
    if (it == m_calls.cend() || it->ended) {
        return;
    }
    const qint32 to = otherSide(*it, fromUser);
    note(QStringLiteral("renegotiation offer"), callId, fromUser, to);
    QList<tl::Ptr<tl::core::CVLObject>> updates{offerUpdate(callId, fromUser, payload, false, {})};
    for (const QString& text : candidates) {
        note(QStringLiteral("candidate"), callId, fromUser, to);
        updates.append(candidateUpdate(callId, fromUser, text));
    }
    deliverAll(to, updates);
}

void CallRelay::pushOffer(qint64 callId, qint32 fromUser, qint32 toUser, const QString& payload,
                          bool audioOnly, const tl::Ptr<tl::calls::TLTurnConfigs>& turns)
{
    deliver(toUser, offerUpdate(callId, fromUser, payload, audioOnly, turns));
}

tl::Ptr<tl::core::CVLObject> CallRelay::offerUpdate(qint64 callId, qint32 fromUser, const QString& payload,
                                                    bool audioOnly,
                                                    const tl::Ptr<tl::calls::TLTurnConfigs>& turns)
{
    auto offered = tl::Ptr<tl::calls::TL_offer>::create();
    offered->audioOnly = audioOnly;
    offered->payload = payload;
    offered->turnConfigs = turns ? turns : turnsOf(fromUser);
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = fromUser;
    auto update = tl::Ptr<tl::updates::TL_transientUpdateOffer>::create();
    update->organizationId = m_organizationId;
    update->peer = peer;
    update->callParticipant = participant(fromUser);
    update->callId = callId;
    update->date = now();
    update->offer = offered;
    return update;
}

tl::Ptr<tl::core::CVLObject> CallRelay::candidateUpdate(qint64 callId, qint32 fromUser, const QString& text)
{
    auto update = tl::Ptr<tl::updates::TL_transientUpdateCandidate>::create();
    update->organizationId = m_organizationId;
    update->callParticipant = participant(fromUser);
    update->callId = callId;
    update->message = text;
    return update;
}

void CallRelay::answer(qint64 callId, const QString& payload, bool audioOnly)
{
    const auto it = m_calls.constFind(callId);
    if (it == m_calls.cend()) {
        return;
    }
    pushAnswer(callId, it->callee, payload, audioOnly);
}

void CallRelay::pushAnswer(qint64 callId, qint32 from, const QString& payload, bool audioOnly)
{
    const auto send = [this, callId, from, payload, audioOnly] {
        Call& call = m_calls[callId];
        if (call.ended) {
            return;
        }
        call.answered = true;
        // The first answer is the callee's; a renegotiation's comes from either side.
        const qint32 to = otherSide(call, from);
        note(QStringLiteral("answer"), callId, from, to);
        auto answered = tl::Ptr<tl::calls::TL_answer>::create();
        answered->audioOnly = audioOnly;
        answered->payload = payload;
        auto update = tl::Ptr<tl::updates::TL_transientUpdateAnswer>::create();
        update->organizationId = m_organizationId;
        update->callParticipant = participant(from);
        update->callId = callId;
        update->answer = answered;
        deliver(to, update);
    };
    if (m_faults.contains(Fault::LateAnswer)) {
        m_heldAnswers.append(send);
    } else {
        send();
    }
}

void CallRelay::candidate(qint64 callId, qint32 fromUser, const QString& text)
{
    const auto it = m_calls.constFind(callId);
    if (it == m_calls.cend() || it->ended) {
        return;
    }
    const qint32 to = otherSide(*it, fromUser);
    ++m_candidates;
    if (m_faults.value(Fault::LoseCandidate, 0) == m_candidates) {
        note(QStringLiteral("lost candidate"), callId, fromUser, to);
        return;
    }
    note(QStringLiteral("candidate"), callId, fromUser, to);
    deliver(to, candidateUpdate(callId, fromUser, text));
}

void CallRelay::forgeOffer(qint32 fromUser, qint32 toUser, qint64 callId, const QString& payload)
{
    note(QStringLiteral("forged offer"), callId, fromUser, toUser);
    pushOffer(callId, fromUser, toUser, payload, false, {});
}

void CallRelay::forgeAnswer(qint32 fromUser, qint32 toUser, qint64 callId, const QString& payload,
                            bool audioOnly)
{
    note(QStringLiteral("forged answer"), callId, fromUser, toUser);
    auto answered = tl::Ptr<tl::calls::TL_answer>::create();
    answered->audioOnly = audioOnly;
    answered->payload = payload;
    auto update = tl::Ptr<tl::updates::TL_transientUpdateAnswer>::create();
    update->organizationId = m_organizationId;
    update->callParticipant = participant(fromUser);
    update->callId = callId;
    update->answer = answered;
    deliver(toUser, update);
}

void CallRelay::forgeCandidate(qint32 fromUser, qint32 toUser, qint64 callId, const QString& text)
{
    note(QStringLiteral("forged candidate"), callId, fromUser, toUser);
    deliver(toUser, candidateUpdate(callId, fromUser, text));
}

void CallRelay::forgeDrop(qint32 fromUser, qint32 toUser, qint64 callId)
{
    note(QStringLiteral("forged drop"), callId, fromUser, toUser);
    auto update = tl::Ptr<tl::updates::TL_transientUpdateDrop>::create();
    update->organizationId = m_organizationId;
    update->callParticipant = participant(fromUser);
    update->callId = callId;
    update->date = now();
    update->reason = tl::Ptr<tl::calls::TL_dropReasonCancel>::create();
    deliver(toUser, update);
}

void CallRelay::drop(qint64 callId, qint32 fromUser)
{
    pushDrop(callId, fromUser, tl::Ptr<tl::calls::TL_dropReasonCancel>::create());
}

void CallRelay::pushDrop(qint64 callId, qint32 from, const tl::Ptr<tl::calls::TLDropReason>& reason)
{
    const auto it = m_calls.find(callId);
    if (it == m_calls.end() || it->ended) {
        return;
    }
    it->ended = true;
    const qint32 to = otherSide(*it, from);
    const bool busy = reason->typeId() == tl::calls::TL_dropReasonBusy::TypeId;
    note(busy ? QStringLiteral("busy") : QStringLiteral("drop"), callId, from, to);
    auto update = tl::Ptr<tl::updates::TL_transientUpdateDrop>::create();
    update->organizationId = m_organizationId;
    update->callParticipant = participant(from);
    update->callId = callId;
    update->date = now();
    update->reason = reason;
    deliver(to, update);
    if (m_recentCalls != nullptr) {
        record(callId, *it, it->caller);
        record(callId, *it, it->callee);
    }
}

void CallRelay::record(qint64 callId, const Call& call, qint32 account)
{
    auto recent = tl::Ptr<tl::calls::recent::TL_recentCall>::create();
    recent->callId = callId;
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = otherSide(call, account);
    recent->peer = peer;
    recent->type = tl::Ptr<tl::calls::TL_callTypeRegular>::create();
    recent->isOutgoing = account == call.caller;
    auto created = tl::Ptr<tl::TL_realDateTime>::create();
    created->timestamp = call.createdAt;
    recent->createdAt = created;
    recent->duration = now() - call.createdAt;
    recent->isStarted = call.answered;
    m_recentCalls->add(recent, account);
    if (m_announce) {
        m_announce(account, recent);
    }
}

DevServer::Reply CallRelay::onOffer(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::TLPSendOffer>(call);
    const qint32 from = userOf(call.sessionId);
    const tl::calls::TLOffer* offered = request.offer.data();
    const QString payload = offered != nullptr ? offered->payload.toQString() : QString();
    m_sent.append({from, QStringLiteral("offer"), payload});
    // An offer between the two sides of a call that is up renegotiates that call.
    const qint32 to = userOfPeer(request.peer);
    if (const qint64 running = runningCall(from, to); running != 0) {
        renegotiate(running, from, payload);
        auto response = tl::Ptr<tl::calls::TL_sendOfferResponse>::create();
        response->callId = running;
        return DevServer::Reply::result(response);
    }
    const qint64 callId =
        offer(from, userOfPeer(request.peer), payload, offered != nullptr && offered->audioOnly,
              offered != nullptr ? offered->turnConfigs : tl::Ptr<tl::calls::TLTurnConfigs>());
    auto response = tl::Ptr<tl::calls::TL_sendOfferResponse>::create();
    response->callId = callId;
    return DevServer::Reply::result(response);
}

DevServer::Reply CallRelay::onAnswer(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::TLPSendAnswer>(call);
    const qint32 from = userOf(call.sessionId);
    const tl::calls::TLAnswer* answered = request.answer.data();
    const QString payload = answered != nullptr ? answered->payload.toQString() : QString();
    m_sent.append({from, QStringLiteral("answer"), payload});
    pushAnswer(request.callId, from, payload, answered != nullptr && answered->audioOnly);
    return done();
}

DevServer::Reply CallRelay::onCandidate(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::TLPSendCandidate>(call);
    if (m_candidateFailures > 0) {
        --m_candidateFailures;
        return DevServer::Reply::error(FixtureTable::errorObject(m_candidateError));
    }
    const qint32 from = userOf(call.sessionId);
    m_sent.append({from, QStringLiteral("candidate"), request.message.toQString()});
    candidate(request.callId, from, request.message.toQString());
    return done();
}

DevServer::Reply CallRelay::onDrop(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::TLPSendDrop>(call);
    const qint32 from = userOf(call.sessionId);
    m_sent.append({from, QStringLiteral("drop"), QString::number(qint64(request.callId))});
    if (!m_calls.contains(request.callId)) {
        note(QStringLiteral("drop of an unknown call"), request.callId, from, 0);
    }
    pushDrop(request.callId, from, request.reason);
    return done();
}

DevServer::Reply CallRelay::onPing(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::TLPPing>(call);
    m_events.append(QStringLiteral("ping %1 %2").arg(qint64(request.callId)).arg(userOf(call.sessionId)));
    return done();
}

DevServer::Reply CallRelay::onConnectionState(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::TLPUpdateConnectionState>(call);
    m_events.append(QStringLiteral("connected %1 %2 %3")
                        .arg(qint64(request.callId))
                        .arg(userOf(call.sessionId))
                        .arg(bool(request.connected) ? 1 : 0));
    return done();
}

DevServer::Reply CallRelay::onDisableVideo(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::TLPDisableVideo>(call);
    const qint32 from = userOf(call.sessionId);
    const auto it = m_calls.constFind(request.callId);
    if (it != m_calls.cend()) {
        note(QStringLiteral("video %1").arg(bool(request.disabled) ? "off" : "on"), request.callId, from,
             otherSide(*it, from));
        auto update = tl::Ptr<tl::updates::TL_transientUpdateVideoDisabled>::create();
        update->organizationId = m_organizationId;
        update->callId = request.callId;
        update->disabled = request.disabled;
        deliver(otherSide(*it, from), update);
    }
    return done();
}

DevServer::Reply CallRelay::onDisableScreenSharing(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::TLPDisableScreenSharing>(call);
    const qint32 from = userOf(call.sessionId);
    const auto it = m_calls.constFind(request.callId);
    if (it != m_calls.cend()) {
        note(QStringLiteral("screen %1").arg(bool(request.disabled) ? "off" : "on"), request.callId, from,
             otherSide(*it, from));
        auto update = tl::Ptr<tl::updates::TL_transientUpdateScreenSharingDisabled>::create();
        update->organizationId = m_organizationId;
        update->callId = request.callId;
        update->disabled = request.disabled;
        deliver(otherSide(*it, from), update);
    }
    return done();
}

DevServer::Reply CallRelay::onTurnConfig(const DevServer::Call& call)
{
    return DevServer::Reply::result(turnsOf(userOf(call.sessionId)));
}

DevServer::Reply CallRelay::onStatsAndRating(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::stats::TLPSetStatsAndRating>(call);
    Rating rating;
    rating.user = userOf(call.sessionId);
    rating.callId = request.callId;
    rating.rating = request.rating;
    rating.stats = request.stats.toQString();
    m_ratings.append(rating);
    if (m_rated) {
        m_rated(rating);
    }
    return done();
}

} // namespace cvd::devserver
