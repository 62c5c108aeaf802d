#pragma once

#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace tl::calls {
class TLDropReason;
class TLTurnConfig;
class TLTurnConfigs;
} // namespace tl::calls
namespace tl::calls::recent {
class TL_recentCall;
}
namespace tl {
class TL_mentionedUserEntities;
}

namespace cvd::devserver {

class RecentCallStore;

// Relays one-to-one call signaling between the accounts of one organization: the offer, the
// answer, the candidates, the drops (busy ones included) and the camera and screen switches
// travel as the transient updates the other side receives. An account with a session gets them
// pushed on that session; one without is played by the test through the calls of the remote
// side, and what reaches it is written down in events(). Misbehaviours are data: answers held
// until released, a candidate lost, a drop pushed to the callee while it rings.
class CallRelay
{
public:
    enum class Fault
    {
        // Answers are held until releaseAnswers().
        LateAnswer,
        // The nth candidate relayed is lost (counting from 1).
        LoseCandidate,
        // The callee gets the caller's drop right after the offer.
        DropDuringRinging,
    };

    // The user a session speaks for, 0 when none.
    using SessionUsers = std::function<qint32(qint64 sessionId)>;
    // Tells the account of the call it now lists.
    using RecentCallAnnouncer =
        std::function<void(qint32 account, const tl::Ptr<tl::calls::recent::TL_recentCall>& call)>;

    CallRelay(DevServer* server, FixtureTable* fixtures, qint32 organizationId);

    // Requests of the session come from the user; updates for the user go to the session. Requests
    // of a session not bound come from the user the session users give, else from the first
    // account bound.
    void bindSession(qint64 sessionId, qint32 userId);
    // Sessions not bound speak for the user this gives (a signed-in key's account, say); updates
    // for that user reach them too.
    void setSessionUsers(SessionUsers users) { m_resolveUser = std::move(users); }
    // What TLPGetTurnConfig answers every account, and one account apart.
    void setTurnServers(const QList<tl::Ptr<tl::calls::TLTurnConfig>>& servers, bool relayOnly);
    void setTurnServersFor(qint32 userId, const QList<tl::Ptr<tl::calls::TLTurnConfig>>& servers,
                           bool relayOnly);
    void misbehave(Fault fault, int nth = 1);
    // The next candidates sent are refused with the error code.
    void failCandidates(qint32 errorCode, int times);
    void releaseAnswers();
    // A finished call is added to the recent calls there, once for each side as that side sees
    // it, and announced to each side.
    void recordCallsIn(RecentCallStore* store, RecentCallAnnouncer announce = {})
    {
        m_recentCalls = store;
        m_announce = std::move(announce);
    }

    // The remote side's moves, for an account without a session; the offer returns the call id.
    // An offer carries the relay servers its caller put in it, by default those the caller's
    // TLPGetTurnConfig gives.
    qint64 offer(qint32 fromUser, qint32 toUser, const QString& payload, bool audioOnly,
                 const tl::Ptr<tl::calls::TLTurnConfigs>& turns = {});
    // The callee's answer; to a renegotiation offer of the client as well.
    void answer(qint64 callId, const QString& payload, bool audioOnly);
    // A new offer within a call that is up (a screen track added, the connection restored); an
    // offer a session sends between the two sides of such a call is one too. The candidates given
    // follow the offer in the same push, so that the other side has them before it can answer.
    void renegotiate(qint64 callId, qint32 fromUser, const QString& payload,
                     const QStringList& candidates = {});
    void candidate(qint64 callId, qint32 fromUser, const QString& candidate);
    void drop(qint64 callId, qint32 fromUser);
    // What a hostile peer gets through a back end that checks nothing: an offer, an answer, a
    // candidate or a drop naming any call id, pushed to the account whatever call it is in (or none).
    void forgeOffer(qint32 fromUser, qint32 toUser, qint64 callId, const QString& payload);
    void forgeAnswer(qint32 fromUser, qint32 toUser, qint64 callId, const QString& payload, bool audioOnly);
    void forgeCandidate(qint32 fromUser, qint32 toUser, qint64 callId, const QString& candidate);
    void forgeDrop(qint32 fromUser, qint32 toUser, qint64 callId);

    // "<what> <call id> <from user>-><to user>" per relayed message, in order; pings and
    // connection states are "<what> <call id> <user>".
    const QStringList& events() const { return m_events; }
    // The payloads the user sent, in order.
    QStringList sentBy(qint32 userId, const QString& what) const;
    // The account a session is bound to (the first bound for a session that is not).
    qint32 userOf(qint64 sessionId) const;
    // Pushes the update in a transient container to every session of the account, with the users
    // it names.
    void deliver(qint32 toUser, const tl::Ptr<tl::core::CVLObject>& update,
                 const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {});
    // The updates, in order, in one transient container.
    void deliverAll(qint32 toUser, const QList<tl::Ptr<tl::core::CVLObject>>& updates,
                    const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {});
    // The last transient container pushed to each session, by useq.
    qint32 useq(qint64 sessionId) const { return m_useq.value(sessionId); }

    // A call's rating as its user sent it, with the call's statistics.
    struct Rating
    {
        qint32 user = 0;
        qint64 callId = 0;
        double rating = 0;
        QString stats;
    };
    const QList<Rating>& ratings() const { return m_ratings; }
    // Told of each rating as it arrives.
    void setRatingListener(std::function<void(const Rating&)> listener) { m_rated = std::move(listener); }

private:
    struct Call
    {
        qint32 caller = 0;
        qint32 callee = 0;
        qint32 createdAt = 0;
        bool answered = false;
        bool ended = false;
    };
    struct Sent
    {
        qint32 user = 0;
        QString what;
        QString payload;
    };

    qint32 otherSide(const Call& call, qint32 user) const
    {
        return user == call.caller ? call.callee : call.caller;
    }
    void note(const QString& what, qint64 callId, qint32 from, qint32 to);
    void pushOffer(qint64 callId, qint32 fromUser, qint32 toUser, const QString& payload, bool audioOnly,
                   const tl::Ptr<tl::calls::TLTurnConfigs>& turns);
    tl::Ptr<tl::core::CVLObject> offerUpdate(qint64 callId, qint32 fromUser, const QString& payload,
                                             bool audioOnly, const tl::Ptr<tl::calls::TLTurnConfigs>& turns);
    tl::Ptr<tl::core::CVLObject> candidateUpdate(qint64 callId, qint32 fromUser, const QString& text);
    void pushAnswer(qint64 callId, qint32 from, const QString& payload, bool audioOnly);
    // The answered call between the two users that has not ended; 0 when none.
    qint64 runningCall(qint32 user, qint32 otherUser) const;
    void pushDrop(qint64 callId, qint32 from, const tl::Ptr<tl::calls::TLDropReason>& reason);
    void record(qint64 callId, const Call& call, qint32 account);

    DevServer::Reply onOffer(const DevServer::Call& call);
    DevServer::Reply onAnswer(const DevServer::Call& call);
    DevServer::Reply onCandidate(const DevServer::Call& call);
    DevServer::Reply onDrop(const DevServer::Call& call);
    DevServer::Reply onPing(const DevServer::Call& call);
    DevServer::Reply onConnectionState(const DevServer::Call& call);
    DevServer::Reply onDisableVideo(const DevServer::Call& call);
    DevServer::Reply onDisableScreenSharing(const DevServer::Call& call);
    DevServer::Reply onTurnConfig(const DevServer::Call& call);
    DevServer::Reply onStatsAndRating(const DevServer::Call& call);

    DevServer* m_server;
    qint32 m_organizationId;
    QMap<qint64, qint32> m_sessionUsers;
    SessionUsers m_resolveUser;
    QHash<qint64, qint32> m_useq;
    QMap<qint64, Call> m_calls;
    qint64 m_nextCallId = 1000;
    struct Turns
    {
        QList<tl::Ptr<tl::calls::TLTurnConfig>> servers;
        bool relayOnly = false;
    };
    tl::Ptr<tl::calls::TLTurnConfigs> turnsOf(qint32 user) const;

    Turns m_turns;
    QHash<qint32, Turns> m_turnsOf;
    QMap<Fault, int> m_faults;
    int m_candidates = 0;
    qint32 m_candidateError = 0;
    int m_candidateFailures = 0;
    QList<std::function<void()>> m_heldAnswers;
    QStringList m_events;
    QList<Sent> m_sent;
    QList<Rating> m_ratings;
    std::function<void(const Rating&)> m_rated;
    RecentCallStore* m_recentCalls = nullptr;
    RecentCallAnnouncer m_announce;
};

} // namespace cvd::devserver
