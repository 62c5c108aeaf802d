#pragma once

#include "devserver/calls/conferencemedia.h"
#include "devserver/calls/conferencepeer.h"
#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace tl::calls::conference {
class TLPCreateConferenceCall;
class TLPJoinConferenceCall;
class TLPJoinConferenceCallByToken;
class TLPDropCall;
class TLPPublishVideo;
class TLPSubscribeVideo;
class TLPStartVideoSubscription;
class TLPStopVideoSubscription;
class TLPSendCandidate;
class TLPMuteAudio;
class TLPMuteVideo;
class TLPMuteScreen;
class TLPSwitchVideo;
class TLPSwitchVideoSubstream;
class TLPRequestToSpeak;
class TLPDeleteParticipant;
class TLPSetAllowedToSpeak;
class TLPSetParticipantsMuted;
class TLPSetConferenceCallType;
class TLPRequestConnectionRenegotiation;
class TLPGetConferenceCallFullInfo;
class TLInputConferencePeer;
class TLInputConferenceParticipant;
class TLConferenceParticipantId;
class TLInputJoinConferenceCallParameters;
class TLInputConferenceCallParameters;
class TLConferenceCallParticipant;
class TLConferenceCallType;
class TL_conferenceCall;
} // namespace tl::calls::conference

namespace tl::audit {
class TLPSaveCallSnapshot;
}

namespace tl::conversation {
class TLPSendConferenceCallInvitation;
}

namespace tl::updates {
class TLTransientUpdate;
}

namespace tl {
class TLUser;
class TL_mentionedUserEntities;
} // namespace tl

namespace cvd::devserver {

class CallRelay;

// The conference service of the loopback back end on a real media server: the roster of each
// conference (who takes part, their state, the kind of the conference) and what the participants
// hear of it, with the media server's side in ConferenceMedia; a join's audio offer joins the
// conference's audio room and its answer goes back as the join data, a published video is a
// publisher of its video room, a subscription one of its subscribers. Requests come from the
// sessions of the relay's accounts or, for an account without one, from the test through the
// typed entry points below; what the participants hear goes out as transient updates (to the
// test through its listener). A group chat's conference names its participants by their users; an
// anonymous group's by the anonymous users its members are there, each told which one is itself,
// and only members take part. GUI thread only.
class ConferenceService : public QObject
{
    Q_OBJECT

public:
    using Listener = std::function<void(const tl::Ptr<tl::updates::TLTransientUpdate>& update)>;
    // The anonymous user the account is in the anonymous group; 0 when it is no member.
    using AnonymousUserOf = std::function<qint64(qint64 group, qint32 account)>;
    // The user as the viewer sees it; null when there is no such user.
    using UserOf = std::function<tl::Ptr<tl::TLUser>(qint32 user, qint32 viewer)>;

    // Takes over the conference requests of the fixtures; sessions and delivery are the relay's.
    ConferenceService(DevServer* server, FixtureTable* fixtures, CallRelay* relay, qint32 organizationId);
    ~ConferenceService() override;

    // Starts the media server; ready() or failed() follows. False, with failure(), when the
    // program cannot start at all.
    bool start();
    bool isReady() const { return m_media.isReady(); }
    QString failure() const { return m_media.failure(); }
    // What the media server wrote, for the failure messages of tests.
    QString mediaServerLog() const;

    // What reaches an account without a session goes to the listener; an empty listener hands
    // the account back to the relay.
    void listen(qint32 userId, Listener listener);
    // The token a join by token must name.
    void setToken(qint64 callId, const QString& token);
    // Who the members of anonymous groups are there; without it no anonymous group holds a
    // conference.
    void setAnonymousUsers(AnonymousUserOf anonymousUserOf)
    {
        m_anonymousUserOf = std::move(anonymousUserOf);
    }
    // The users that the participants of a group chat's conference learn of each other.
    void setUsers(UserOf userOf) { m_userOf = std::move(userOf); }

    // The requests, as the account sends them.
    DevServer::Reply create(qint32 user, const tl::calls::conference::TLPCreateConferenceCall& request);
    // A conference of the chat that the server starts in the user's name, nobody in it yet; its id,
    // 0 when it cannot start.
    qint64 startBySystem(qint32 chatId, qint32 createdBy);
    DevServer::Reply join(qint32 user, const tl::calls::conference::TLPJoinConferenceCall& request);
    DevServer::Reply joinByToken(qint32 user,
                                 const tl::calls::conference::TLPJoinConferenceCallByToken& request);
    // A join by a meeting's link into the running conference of the meeting's chat.
    DevServer::Reply
    joinChat(qint32 user, qint32 chatId,
             const tl::Ptr<tl::calls::conference::TLInputJoinConferenceCallParameters>& parameters);
    DevServer::Reply drop(qint32 user, const tl::calls::conference::TLPDropCall& request);
    // Ends the conference there for everybody in it, each told as on leaving; one nobody joined
    // ends as it is. False when none runs there.
    bool finish(const ConferencePeer& peer, qint32 user);
    DevServer::Reply publishVideo(qint32 user, const tl::calls::conference::TLPPublishVideo& request);
    DevServer::Reply subscribeVideo(qint32 user, const tl::calls::conference::TLPSubscribeVideo& request);
    DevServer::Reply startSubscription(qint32 user,
                                       const tl::calls::conference::TLPStartVideoSubscription& request);
    DevServer::Reply stopSubscription(qint32 user,
                                      const tl::calls::conference::TLPStopVideoSubscription& request);
    DevServer::Reply candidate(qint32 user, const tl::calls::conference::TLPSendCandidate& request);
    DevServer::Reply muteAudio(qint32 user, const tl::calls::conference::TLPMuteAudio& request);
    DevServer::Reply muteVideo(qint32 user, const tl::calls::conference::TLPMuteVideo& request);
    DevServer::Reply muteScreen(qint32 user, const tl::calls::conference::TLPMuteScreen& request);
    DevServer::Reply switchVideo(qint32 user, const tl::calls::conference::TLPSwitchVideo& request);
    DevServer::Reply switchSubstream(qint32 user,
                                     const tl::calls::conference::TLPSwitchVideoSubstream& request);
    DevServer::Reply requestToSpeak(qint32 user, const tl::calls::conference::TLPRequestToSpeak& request);
    DevServer::Reply setAllowedToSpeak(qint32 user,
                                       const tl::calls::conference::TLPSetAllowedToSpeak& request);
    DevServer::Reply setParticipantsMuted(qint32 user,
                                          const tl::calls::conference::TLPSetParticipantsMuted& request);
    // The creator takes a participant out of the conference; the removed one hears it was kicked.
    DevServer::Reply removeParticipant(qint32 user,
                                       const tl::calls::conference::TLPDeleteParticipant& request);
    DevServer::Reply setType(qint32 user, const tl::calls::conference::TLPSetConferenceCallType& request);
    DevServer::Reply renegotiate(qint32 user,
                                 const tl::calls::conference::TLPRequestConnectionRenegotiation& request);
    DevServer::Reply fullInfo(qint32 user,
                              const tl::calls::conference::TLPGetConferenceCallFullInfo& request);
    // Guests asked by e-mail or phone into the running conference of the chat, by a participant.
    DevServer::Reply inviteGuests(qint32 user,
                                  const tl::conversation::TLPSendConferenceCallInvitation& request);
    // A participant's picture of another one's video, filed with the running conference.
    DevServer::Reply saveSnapshot(qint32 user, const tl::audit::TLPSaveCallSnapshot& request);

    // The kind of a running conference; null when there is none.
    tl::Ptr<tl::calls::conference::TLConferenceCallType> typeOf(qint64 callId) const;
    // The running conference of a chat; 0 when there is none.
    qint64 conferenceOf(qint32 chatId) const { return conferenceIn(ConferencePeer::chat(chatId)); }
    qint64 conferenceIn(const ConferencePeer& peer) const;
    // A running conference as the lists of conferences name it; null when there is none.
    tl::Ptr<tl::calls::conference::TL_conferenceCall> describe(qint64 callId) const;
    // The users in a conference, ascending.
    QList<qint32> participants(qint64 callId) const;
    // The publisher each of a user's subscriptions on the media server shows, by subscription id.
    QMap<qint32, qint32> subscriptionsOf(qint64 callId, qint32 user) const;
    // The running conferences, ascending.
    QList<qint64> conferences() const { return m_conferences.keys(); }
    // Makes a running conference moderated, as its creator's type change does; false when there
    // is no such conference.
    bool moderate(qint64 callId, bool defaultAllowedToSpeak);
    // "<call id> <user> <phones, comma-separated> <e-mails, comma-separated>" per invitation sent.
    const QStringList& guestInvitations() const { return m_guestInvitations; }
    // "<call id> <user> <participant> <description>" per snapshot saved.
    const QStringList& snapshots() const { return m_snapshots; }
    // "<what> <call id> <user>" per request handled and per media server step, in order.
    const QStringList& events() const { return m_events; }

signals:
    void ready();
    void failed(QString reason);
    // A conference of the chat began, by the server's start or the creator's; it ended with the
    // last participant's leaving.
    void started(qint64 callId, cvd::devserver::ConferencePeer peer, qint32 createdBy, bool bySystem);
    void ended(qint64 callId, cvd::devserver::ConferencePeer peer, qint32 lastUser, qint32 durationS);
    // The user took part in the conference for that long, up to leaving it.
    void left(qint64 callId, cvd::devserver::ConferencePeer peer, qint32 user, qint32 createdBy,
              qint32 createdAt, qint32 durationS);

private:
    struct Participant
    {
        qint32 user = 0;
        quint32 state = 0;
        qint32 joinedAt = 0;
        // The publisher each subscription shows, by subscription id.
        QMap<qint32, qint32> subscribedTo;
    };
    struct Conference
    {
        qint64 callId = 0;
        ConferencePeer peer;
        qint32 createdBy = 0;
        qint32 createdAt = 0;
        bool bySystem = false;
        qint32 kind = 0;
        bool videoAllowed = true;
        bool defaultAllowedToSpeak = true;
        qint32 version = 0;
        // The media server's rooms of the conference.
        qint64 room = 0;
        QString token;
        QMap<qint32, Participant> participants;
    };

    template <typename Request>
    void route(FixtureTable* fixtures, DevServer::Reply (ConferenceService::*member)(qint32, const Request&));
    Conference* find(const tl::Ptr<tl::calls::conference::TLInputConferencePeer>& peer, qint64 callId);
    DevServer::Reply begin(qint32 user, const ConferencePeer& peer,
                           const tl::Ptr<tl::calls::conference::TLInputConferenceCallParameters>& parameters,
                           bool bySystem);
    DevServer::Reply
    joinWith(qint32 user, Conference* conference,
             const tl::Ptr<tl::calls::conference::TLInputJoinConferenceCallParameters>& parameters);
    Participant* participant(qint64 callId, qint32 user);
    // A subscriber's subscription to the publisher, its offer delivered to the subscriber; offered
    // follows that.
    void addSubscription(Conference& conference, qint32 user, qint32 subscriptionId, qint32 publisher,
                         std::function<void()> offered);
    void leave(Conference& conference, qint32 user, bool kicked = false);
    void setState(Conference& conference, qint32 user, quint32 mask, bool on);
    // Sets the kind (0 democracy, 1 moderated) and tells the participants.
    void changeType(Conference& conference, qint32 kind, bool defaultAllowedToSpeak);
    // A publication whose media flow, and the audio room's talking: the participant's state.
    void onPublishing(qint64 callId, qint32 user);
    void onTalking(qint64 room, qint32 user, bool talking);
    // Offers the subscribers of the publisher its streams that came with a renegotiation.
    void offerNewStreams(qint64 callId, qint32 publisher, const QStringList& mids);

    // Whether the user may hold or join a conference there: anywhere for a chat, only as a member
    // in an anonymous group.
    bool mayTakePart(const ConferencePeer& peer, qint32 user) const;
    // The participant, its id and an input participant as the viewer names them.
    tl::Ptr<tl::calls::conference::TLConferenceCallParticipant>
    participantOf(const ConferencePeer& peer, const Participant& participant, qint32 viewer) const;
    tl::Ptr<tl::calls::conference::TLConferenceParticipantId> idOf(const ConferencePeer& peer, qint32 user,
                                                                   qint32 viewer) const;
    qint32 userIn(const Conference& conference,
                  const tl::Ptr<tl::calls::conference::TLInputConferenceParticipant>& participant,
                  qint32 asker) const;
    // The users of a chat's conference that the viewer learns from the participants named.
    tl::Ptr<tl::TL_mentionedUserEntities> usersFor(const Conference& conference, const QList<qint32>& users,
                                                   qint32 viewer) const;
    tl::Ptr<tl::calls::conference::TLConferenceCallType> typeOf(const Conference& conference) const;
    void deliver(qint32 user, const tl::Ptr<tl::updates::TLTransientUpdate>& update,
                 const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {});
    // Every participant hears the update made for it.
    using Made = std::function<tl::Ptr<tl::updates::TLTransientUpdate>(qint32 viewer)>;
    void deliverAll(const Conference& conference, const Made& make, const QList<qint32>& mentioned = {});
    void note(const QString& what, qint64 callId, qint32 user);

    DevServer* m_server;
    CallRelay* m_relay;
    qint32 m_organizationId;
    ConferenceMedia m_media;
    QMap<qint64, Conference> m_conferences;
    QHash<qint32, Listener> m_listeners;
    AnonymousUserOf m_anonymousUserOf;
    UserOf m_userOf;
    qint64 m_nextCallId = 5000;
    qint32 m_nextSubscription = 1;
    QStringList m_events;
    QStringList m_guestInvitations;
    QStringList m_snapshots;
};

} // namespace cvd::devserver
