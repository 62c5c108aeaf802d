#include "devserver/calls/conferenceservice.h"

#include "devserver/calls/callrelay.h"
#include "devserver/calls/janusclient.h"
#include "devserver/calls/janusprocess.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/audit.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/conversation.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace cvd::devserver {

namespace {

namespace conference = tl::calls::conference;

constexpr const char* AudioPlugin = "janus.plugin.audiobridge";
constexpr const char* VideoPlugin = "janus.plugin.videoroom";

// The participant's state word.
constexpr quint32 Connected = 1;
constexpr quint32 AudioMuted = 2;
constexpr quint32 VideoPublished = 4;
constexpr quint32 VideoMuted = 8;
constexpr quint32 ScreenMuted = 16;
constexpr quint32 AllowedToSpeak = 32;
constexpr quint32 RequestedToSpeak = 64;
constexpr quint32 Speaking = 128;

// The SDP of a signaling payload, and the payload of an SDP.
QString sdpOf(const QString& payload)
{
    return QJsonDocument::fromJson(payload.toUtf8()).object().value(QStringLiteral("sdpMessage")).toString();
}

QString payloadOf(const QJsonObject& jsep)
{
    const QJsonObject object{
        {QStringLiteral("isOffer"), jsep.value(QStringLiteral("type")).toString() == QLatin1String("offer")},
        {QStringLiteral("sdpMessage"), jsep.value(QStringLiteral("sdp")).toString()},
        {QStringLiteral("tieBreaker"), QString()}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject jsepOf(const QString& type, const QString& payload)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("sdp"), sdpOf(payload)}};
}

tl::Ptr<tl::TLAnonymousParticipantId> anonymousIdOf(qint64 anonymousUser, bool self)
{
    if (self) {
        auto id = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
        id->anonUserId = anonymousUser;
        return id;
    }
    auto id = tl::Ptr<tl::TL_anonymousParticipantId>::create();
    id->anonUserId = anonymousUser;
    return id;
}

template <typename Update>
tl::Ptr<Update> updateFor(qint32 organizationId, const ConferencePeer& peer, qint64 callId)
{
    auto update = tl::Ptr<Update>::create();
    update->organizationId = organizationId;
    update->peer = peer.toTL();
    update->callId = callId;
    return update;
}

template <typename Leg> void takeVideoMids(Leg& leg, const QJsonObject& data)
{
    const QJsonArray streams = data.value(QStringLiteral("streams")).toArray();
    if (streams.isEmpty()) {
        return;
    }
    leg.videoMids.clear();
    for (const QJsonValue& stream : streams) {
        if (stream.toObject().value(QStringLiteral("type")).toString() == QLatin1String("video")) {
            leg.videoMids.append(stream.toObject().value(QStringLiteral("mid")).toString());
        }
    }
}

} // namespace

template <typename Request>
void ConferenceService::route(FixtureTable* fixtures,
                              DevServer::Reply (ConferenceService::*member)(qint32, const Request&))
{
    fixtures->setHandler(Request::TypeId, [this, member](const DevServer::Call& call) {
        return (this->*member)(m_relay->userOf(call.sessionId), readRequest<Request>(call));
    });
}

ConferenceService::ConferenceService(DevServer* server, FixtureTable* fixtures, CallRelay* relay,
                                     qint32 organizationId)
    : m_server(server)
    , m_relay(relay)
    , m_organizationId(organizationId)
{
    route(fixtures, &ConferenceService::create);
    route(fixtures, &ConferenceService::join);
    route(fixtures, &ConferenceService::joinByToken);
    route(fixtures, &ConferenceService::drop);
    route(fixtures, &ConferenceService::publishVideo);
    route(fixtures, &ConferenceService::subscribeVideo);
    route(fixtures, &ConferenceService::startSubscription);
    route(fixtures, &ConferenceService::stopSubscription);
    route(fixtures, &ConferenceService::candidate);
    route(fixtures, &ConferenceService::muteAudio);
    route(fixtures, &ConferenceService::muteVideo);
    route(fixtures, &ConferenceService::muteScreen);
    route(fixtures, &ConferenceService::switchVideo);
    route(fixtures, &ConferenceService::switchSubstream);
    route(fixtures, &ConferenceService::requestToSpeak);
    route(fixtures, &ConferenceService::setAllowedToSpeak);
    route(fixtures, &ConferenceService::setParticipantsMuted);
    route(fixtures, &ConferenceService::removeParticipant);
    route(fixtures, &ConferenceService::setType);
    route(fixtures, &ConferenceService::fullInfo);
    route(fixtures, &ConferenceService::renegotiate);
    route(fixtures, &ConferenceService::inviteGuests);
    route(fixtures, &ConferenceService::saveSnapshot);
    fixtures->setHandler(conference::TLPPing::TypeId, [](const DevServer::Call&) {
        return DevServer::Reply::result(tl::Ptr<conference::TL_pingResultOk>::create());
    });
    fixtures->setHandler(conference::TLPUpdateConnectionState::TypeId,
                         [](const DevServer::Call&) { return done(); });
}

ConferenceService::~ConferenceService() = default;

bool ConferenceService::start()
{
    m_process = std::make_unique<JanusProcess>();
    connect(m_process.get(), &JanusProcess::failed, this, [this](const QString& reason) {
        m_ready = false;
        m_failure = reason;
        emit failed(reason);
    });
    connect(m_process.get(), &JanusProcess::listening, this, [this] {
        m_client = new JanusClient(m_process->url(), this);
        connect(m_client, &JanusClient::failed, this, [this](const QString& reason) {
            m_failure = QStringLiteral("the media server's API failed: %1").arg(reason);
            emit failed(m_failure);
        });
        connect(m_client, &JanusClient::mediaUp, this, &ConferenceService::onMediaUp);
        connect(m_client, &JanusClient::pluginEvent, this, &ConferenceService::onRoomEvent);
        connect(m_client, &JanusClient::ready, this, [this] {
            // One handle of each plugin manages the rooms.
            m_client->attach(QString::fromLatin1(AudioPlugin), [this](qint64 audio) {
                m_audioManager = audio;
                m_client->attach(QString::fromLatin1(VideoPlugin), [this](qint64 video) {
                    m_videoManager = video;
                    if (m_audioManager == 0 || m_videoManager == 0) {
                        m_failure = QStringLiteral("the media server has no room plugins");
                        emit failed(m_failure);
                        return;
                    }
                    m_ready = true;
                    emit ready();
                });
            });
        });
        m_client->start();
    });
    if (!m_process->start()) {
        m_failure = m_process->reason();
        return false;
    }
    return true;
}

QString ConferenceService::mediaServerLog() const
{
    return m_process != nullptr ? m_process->output() : QString();
}

void ConferenceService::listen(qint32 userId, Listener listener)
{
    m_listeners.insert(userId, std::move(listener));
}

void ConferenceService::setToken(qint64 callId, const QString& token)
{
    if (m_conferences.contains(callId)) {
        m_conferences[callId].token = token;
    }
}

tl::Ptr<conference::TLConferenceCallType> ConferenceService::typeOf(qint64 callId) const
{
    const auto it = m_conferences.constFind(callId);
    return it != m_conferences.cend() ? typeOf(*it) : nullptr;
}

qint64 ConferenceService::conferenceIn(const ConferencePeer& peer) const
{
    for (const Conference& conference : m_conferences) {
        if (!peer.isNull() && conference.peer == peer) {
            return conference.callId;
        }
    }
    return 0;
}

tl::Ptr<conference::TL_conferenceCall> ConferenceService::describe(qint64 callId) const
{
    const auto found = m_conferences.constFind(callId);
    if (found == m_conferences.cend()) {
        return {};
    }
    auto basic = tl::Ptr<conference::TL_conferenceCall>::create();
    basic->organizationId = m_organizationId;
    basic->callId = found->callId;
    basic->peer = found->peer.toTL();
    // The record every member reads names nobody as itself.
    basic->createdBy = idOf(found->peer, found->createdBy, 0);
    basic->createdAt = found->createdAt;
    basic->type = typeOf(*found);
    basic->isStartedBySystem = found->bySystem;
    basic->service = tl::Ptr<conference::TL_conferenceCallServiceJanus>::create();
    return basic;
}

QList<qint32> ConferenceService::participants(qint64 callId) const
{
    return m_conferences.contains(callId) ? m_conferences[callId].participants.keys() : QList<qint32>();
}

QMap<qint32, qint32> ConferenceService::subscriptionsOf(qint64 callId, qint32 user) const
{
    QMap<qint32, qint32> shown;
    const auto conference = m_conferences.constFind(callId);
    if (conference == m_conferences.cend() || !conference->participants.contains(user)) {
        return shown;
    }
    const Participant& subscriber = conference->participants[user];
    for (auto it = subscriber.subscriptions.cbegin(); it != subscriber.subscriptions.cend(); ++it) {
        if (it->handle != 0) {
            shown.insert(it.key(), subscriber.subscribedTo.value(it.key()));
        }
    }
    return shown;
}

void ConferenceService::note(const QString& what, qint64 callId, qint32 user)
{
    m_events.append(QStringLiteral("%1 %2 %3").arg(what).arg(callId).arg(user));
}

ConferenceService::Conference* ConferenceService::find(const tl::Ptr<conference::TLInputConferencePeer>& peer,
                                                       qint64 callId)
{
    const auto it = m_conferences.find(callId);
    return it != m_conferences.end() && it->peer == ConferencePeer::of(peer) ? &it.value() : nullptr;
}

bool ConferenceService::mayTakePart(const ConferencePeer& peer, qint32 user) const
{
    return !peer.isAnonymous() || (m_anonymousUserOf && m_anonymousUserOf(peer.anonymousGroup, user) != 0);
}

tl::Ptr<conference::TLConferenceParticipantId> ConferenceService::idOf(const ConferencePeer& peer,
                                                                       qint32 user, qint32 viewer) const
{
    if (peer.isAnonymous()) {
        auto id = tl::Ptr<conference::TL_conferenceParticipantIdAnonymous>::create();
        const qint64 anonymousUser = m_anonymousUserOf ? m_anonymousUserOf(peer.anonymousGroup, user) : 0;
        id->participantId = anonymousIdOf(anonymousUser, user == viewer);
        return id;
    }
    auto id = tl::Ptr<conference::TL_conferenceParticipantId>::create();
    id->userId = user;
    return id;
}

qint32 ConferenceService::userIn(const Conference& conference,
                                 const tl::Ptr<conference::TLInputConferenceParticipant>& participant,
                                 qint32 asker) const
{
    if (participant.isNull()) {
        return 0;
    }
    if (!conference.peer.isAnonymous()) {
        const auto* user = participant->asInputConferenceParticipant();
        return user != nullptr ? user->userId.value : 0;
    }
    if (participant->asInputConferenceParticipantAnonymousSelf() != nullptr) {
        return asker;
    }
    const auto* anonymous = participant->asInputConferenceParticipantAnonymous();
    for (auto it = conference.participants.cbegin();
         anonymous != nullptr && it != conference.participants.cend(); ++it) {
        if (m_anonymousUserOf(conference.peer.anonymousGroup, it.key()) == anonymous->anonUserId.value) {
            return it.key();
        }
    }
    return 0;
}

tl::Ptr<tl::TL_mentionedUserEntities>
ConferenceService::usersFor(const Conference& conference, const QList<qint32>& users, qint32 viewer) const
{
    auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    // An anonymous group's members are its anonymous users, whom the group itself names.
    if (conference.peer.isAnonymous() || !m_userOf) {
        return entities;
    }
    for (const qint32 user : users) {
        if (tl::Ptr<tl::TLUser> described = m_userOf(user, viewer)) {
            entities->users.append(described);
        }
    }
    return entities;
}

ConferenceService::Participant* ConferenceService::participant(qint64 callId, qint32 user)
{
    const auto it = m_conferences.find(callId);
    if (it == m_conferences.end()) {
        return nullptr;
    }
    const auto found = it->participants.find(user);
    return found != it->participants.end() ? &found.value() : nullptr;
}

void ConferenceService::deliver(qint32 user, const tl::Ptr<tl::updates::TLTransientUpdate>& update,
                                const tl::Ptr<tl::TL_mentionedUserEntities>& entities)
{
    if (const Listener listener = m_listeners.value(user)) {
        listener(update);
        return;
    }
    m_relay->deliver(user, update, entities);
}

void ConferenceService::deliverAll(const Conference& conference, const Made& make,
                                   const QList<qint32>& mentioned)
{
    const QList<qint32> users = conference.participants.keys();
    for (const qint32 user : users) {
        deliver(user, make(user), mentioned.isEmpty() ? nullptr : usersFor(conference, mentioned, user));
    }
}

tl::Ptr<conference::TLConferenceCallParticipant>
ConferenceService::participantOf(const ConferencePeer& peer, const Participant& participant,
                                 qint32 viewer) const
{
    auto state = tl::Ptr<conference::TL_callParticipantState>::create();
    state->isConnected = (participant.state & Connected) != 0;
    state->audioMuted = (participant.state & AudioMuted) != 0;
    state->videoPublished = (participant.state & VideoPublished) != 0;
    state->videoMuted = (participant.state & VideoMuted) != 0;
    state->screenMuted = (participant.state & ScreenMuted) != 0;
    state->isLeaving = false;
    state->isAllowedToSpeak = (participant.state & AllowedToSpeak) != 0;
    state->isRequestedToSpeak = (participant.state & RequestedToSpeak) != 0;
    state->svcEnabled = false;
    state->isSpeaking = (participant.state & Speaking) != 0;
    if (peer.isAnonymous()) {
        auto entry = tl::Ptr<conference::TL_conferenceCallParticipantAnonymous>::create();
        const qint64 anonymousUser = m_anonymousUserOf(peer.anonymousGroup, participant.user);
        entry->participantId = anonymousIdOf(anonymousUser, participant.user == viewer);
        entry->state = state;
        return entry;
    }
    auto id = tl::Ptr<tl::TL_quenmarkUserId>::create();
    id->id = participant.user;
    auto entry = tl::Ptr<conference::TL_conferenceCallParticipant>::create();
    entry->userId = id;
    entry->state = state;
    return entry;
}

tl::Ptr<conference::TLConferenceCallType> ConferenceService::typeOf(const Conference& conference) const
{
    if (conference.kind == 1) {
        auto type = tl::Ptr<conference::TL_conferenceCallTypeModerated>::create();
        type->videoAllowed = conference.videoAllowed;
        type->defaultAllowedToSpeak = conference.defaultAllowedToSpeak;
        return type;
    }
    if (conference.kind == 2) {
        return tl::Ptr<conference::TL_conferenceCallTypeBroadcast>::create();
    }
    auto type = tl::Ptr<conference::TL_conferenceCallTypeDemocracy>::create();
    type->videoAllowed = conference.videoAllowed;
    return type;
}

void ConferenceService::whenReady(Conference& conference, std::function<void()> step)
{
    if (conference.roomsReady) {
        step();
    } else {
        conference.waiting.append(std::move(step));
    }
}

DevServer::Reply ConferenceService::create(qint32 user, const conference::TLPCreateConferenceCall& request)
{
    return begin(user, ConferencePeer::of(request.peer), request.parameters, false);
}

qint64 ConferenceService::startBySystem(qint32 chatId, qint32 createdBy)
{
    auto parameters = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
    parameters->videoAllowed = true;
    begin(createdBy, ConferencePeer::chat(chatId), parameters, true);
    return conferenceOf(chatId);
}

DevServer::Reply
ConferenceService::begin(qint32 user, const ConferencePeer& peer,
                         const tl::Ptr<conference::TLInputConferenceCallParameters>& parameters,
                         bool bySystem)
{
    if (peer.isNull()) {
        return fault<tl::TL_errorBadRequest>();
    }
    if (!mayTakePart(peer, user)) {
        return fault<tl::TL_errorForbidden>();
    }
    if (!m_ready) {
        return fault<tl::TL_errorInternalServerError>();
    }
    if (const qint64 running = conferenceIn(peer)) {
        auto error = tl::Ptr<tl::TL_errorBadRequestOtherCallExists>::create();
        error->callId = running;
        return DevServer::Reply::error(error);
    }
    Conference made;
    made.callId = m_nextCallId++;
    made.peer = peer;
    made.createdBy = user;
    made.createdAt = qint32(QDateTime::currentSecsSinceEpoch());
    made.bySystem = bySystem;
    made.room = m_nextRoom++;
    if (const auto* moderated =
            parameters ? parameters->asInputConferenceCallParametersModerated() : nullptr) {
        made.kind = 1;
        made.videoAllowed = moderated->videoAllowed;
        made.defaultAllowedToSpeak = moderated->defaultAllowedToSpeak;
    } else if (parameters && parameters->asInputConferenceCallParametersBroadcast() != nullptr) {
        made.kind = 2;
    } else if (const auto* democracy =
                   parameters ? parameters->asInputConferenceCallParametersDemocracy() : nullptr) {
        made.videoAllowed = democracy->videoAllowed;
    }
    const qint64 callId = made.callId;
    m_conferences.insert(callId, made);
    note(QStringLiteral("create"), callId, user);
    // The audio room tells who talks, from the audio levels the participants send.
    const QJsonObject audioRoom{{QStringLiteral("request"), QStringLiteral("create")},
                                {QStringLiteral("room"), made.room},
                                {QStringLiteral("sampling_rate"), 48000},
                                {QStringLiteral("audiolevel_event"), true}};
    const QJsonObject videoRoom{{QStringLiteral("request"), QStringLiteral("create")},
                                {QStringLiteral("room"), made.room},
                                {QStringLiteral("publishers"), 16},
                                {QStringLiteral("videocodec"), QStringLiteral("vp8")}};
    m_client->message(m_audioManager, audioRoom, {}, [this, callId, videoRoom](const JanusClient::Answer&) {
        m_client->message(m_videoManager, videoRoom, {}, [this, callId](const JanusClient::Answer&) {
            const auto it = m_conferences.find(callId);
            if (it == m_conferences.end()) {
                return;
            }
            it->roomsReady = true;
            const QList<std::function<void()>> waiting = std::exchange(it->waiting, {});
            for (const auto& step : waiting) {
                step();
            }
        });
    });
    emit started(callId, peer, user, bySystem);
    auto created = tl::Ptr<conference::TL_conferenceCallCreateResponse>::create();
    created->callId = callId;
    return DevServer::Reply::result(created);
}

DevServer::Reply ConferenceService::join(qint32 user, const conference::TLPJoinConferenceCall& request)
{
    const auto* janus =
        request.parameters ? request.parameters->asInputJoinConferenceCallParametersJanus() : nullptr;
    if (janus == nullptr) {
        return fault<tl::TL_errorBadRequest>();
    }
    return joinWith(user, find(request.peer, janus->callId), request.parameters);
}

DevServer::Reply ConferenceService::joinByToken(qint32 user,
                                                const conference::TLPJoinConferenceCallByToken& request)
{
    const auto* janus =
        request.parameters ? request.parameters->asInputJoinConferenceCallParametersJanus() : nullptr;
    Conference* found = janus != nullptr ? find(request.peer, janus->callId) : nullptr;
    if (found != nullptr && (found->token.isEmpty() || found->token != request.token.toQString())) {
        return fault<tl::TL_errorForbidden>();
    }
    return joinWith(user, found, request.parameters);
}

DevServer::Reply
ConferenceService::joinChat(qint32 user, qint32 chatId,
                            const tl::Ptr<conference::TLInputJoinConferenceCallParameters>& parameters)
{
    const auto* janus = parameters ? parameters->asInputJoinConferenceCallParametersJanus() : nullptr;
    if (janus == nullptr) {
        return fault<tl::TL_errorBadRequest>();
    }
    const auto found = m_conferences.find(janus->callId);
    const bool inChat =
        found != m_conferences.end() && chatId != 0 && found->peer == ConferencePeer::chat(chatId);
    return joinWith(user, inChat ? &found.value() : nullptr, parameters);
}

DevServer::Reply
ConferenceService::joinWith(qint32 user, Conference* found,
                            const tl::Ptr<conference::TLInputJoinConferenceCallParameters>& parameters)
{
    if (found == nullptr) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    if (!mayTakePart(found->peer, user)) {
        return fault<tl::TL_errorForbidden>();
    }
    if (found->participants.contains(user)) {
        auto error = tl::Ptr<tl::TL_errorBadRequestAlreadyInCall>::create();
        error->callId = found->callId;
        return DevServer::Reply::error(error);
    }
    const auto* janus = parameters->asInputJoinConferenceCallParametersJanus();
    Participant joined;
    joined.user = user;
    joined.state = Connected | (janus->audioMuted ? AudioMuted : 0u) | (janus->videoMuted ? VideoMuted : 0u) |
                   (janus->screenMuted ? ScreenMuted : 0u);
    if (found->kind != 1 || found->defaultAllowedToSpeak || user == found->createdBy) {
        joined.state |= AllowedToSpeak;
    }
    found->participants.insert(user, joined);
    ++found->version;
    note(QStringLiteral("join"), found->callId, user);
    const qint64 callId = found->callId;
    const ConferencePeer where = found->peer;
    const qint32 version = found->version;
    // Everybody learns who came; the newcomer learns who was there from the full information.
    deliverAll(*found,
               [this, where, callId, version, &joined](qint32 viewer) {
                   auto connected = updateFor<tl::updates::TL_transientUpdateCallParticipantConnected>(
                       m_organizationId, where, callId);
                   connected->participant = participantOf(where, joined, viewer);
                   connected->version = version;
                   return connected;
               },
               {user});

    const auto* offer = janus->offerAudio ? janus->offerAudio->asInputOffer() : nullptr;
    const auto joinedWith = [this, callId, where, user](const QString& answer) {
        auto update =
            updateFor<tl::updates::TL_transientUpdateConferenceCallJoined>(m_organizationId, where, callId);
        auto data = tl::Ptr<conference::TL_conferenceCallJoinDataJanus>::create();
        data->answer = answer;
        update->data = data;
        note(QStringLiteral("joined"), callId, user);
        deliver(user, update);
    };
    if (offer == nullptr) {
        // A broadcast viewer has no audio room.
        joinedWith(QString());
        return done();
    }
    const QString sdp = offer->offer.toQString();
    const qint64 room = found->room;
    QJsonObject body{{QStringLiteral("request"), QStringLiteral("join")},
                     {QStringLiteral("room"), room},
                     {QStringLiteral("id"), user},
                     {QStringLiteral("muted"), bool(janus->audioMuted)}};
    // Talking is an average level above the join's over the join's count of packets; the media
    // server's own figures stand where the join gives none.
    if (janus->audioLevelAverage > 0) {
        body.insert(QStringLiteral("audio_level_average"), qint32(janus->audioLevelAverage));
    }
    if (janus->audioActivePackets > 0) {
        body.insert(QStringLiteral("audio_active_packets"), qint32(janus->audioActivePackets));
    }
    whenReady(*found, [this, callId, user, sdp, body, joinedWith] {
        negotiate(
            callId, user, [](Participant& p) { return &p.audio; }, QString::fromLatin1(AudioPlugin), body,
            jsepOf(QStringLiteral("offer"), sdp),
            [joinedWith](const QJsonObject&, const QJsonObject& jsep) { joinedWith(payloadOf(jsep)); });
    });
    return done();
}

void ConferenceService::negotiate(qint64 callId, qint32 user, Locate locate, const QString& plugin,
                                  const QJsonObject& body, const QJsonObject& jsep, Negotiated doneWith)
{
    m_client->attach(plugin, [this, callId, user, locate, body, jsep, doneWith](qint64 handle) {
        Participant* found = participant(callId, user);
        Leg* leg = found != nullptr ? locate(*found) : nullptr;
        if (leg == nullptr || handle == 0) {
            if (handle != 0) {
                m_client->detach(handle);
            }
            return;
        }
        leg->handle = handle;
        m_client->message(handle, body, jsep,
                          [this, callId, user, locate, doneWith](const JanusClient::Answer& answer) {
                              Participant* still = participant(callId, user);
                              Leg* leg = still != nullptr ? locate(*still) : nullptr;
                              if (leg == nullptr) {
                                  return;
                              }
                              if (!answer.error.isEmpty()) {
                                  note(QStringLiteral("media server refused: ") + answer.error, callId, user);
                                  return;
                              }
                              takeVideoMids(*leg, answer.data);
                              leg->negotiated = true;
                              doneWith(answer.data, answer.jsep);
                              if (Participant* after = participant(callId, user)) {
                                  if (Leg* ready = locate(*after)) {
                                      flushCandidates(*ready);
                                  }
                              }
                          });
    });
}

void ConferenceService::flushCandidates(Leg& leg)
{
    if (leg.handle == 0 || !leg.negotiated) {
        return;
    }
    const QList<std::pair<QString, qint32>> waiting = std::exchange(leg.candidates, {});
    for (const auto& [text, index] : waiting) {
        m_client->trickle(leg.handle, text, index);
    }
}

ConferenceService::Leg* ConferenceService::legOf(Participant& participant,
                                                 const tl::Ptr<tl::core::CVLObject>& kind)
{
    const auto type = kind.dynamicCast<conference::TLConferenceCallCandidateType>();
    if (!type) {
        return nullptr;
    }
    if (type->asConferenceCallCandidateTypeAudio() != nullptr) {
        return &participant.audio;
    }
    if (type->asConferenceCallCandidateTypeVideoPub() != nullptr) {
        return &participant.publisher;
    }
    if (const auto* subscription = type->asConferenceCallCandidateTypeVideoSub()) {
        const auto it = participant.subscriptions.find(subscription->subscriptionId.value);
        return it != participant.subscriptions.end() ? &it.value() : nullptr;
    }
    return nullptr;
}

DevServer::Reply ConferenceService::candidate(qint32 user, const conference::TLPSendCandidate& request)
{
    Conference* found = find(request.peer, request.callId);
    Participant* sender = found != nullptr ? participant(found->callId, user) : nullptr;
    Leg* leg = sender != nullptr ? legOf(*sender, request.candidateType) : nullptr;
    if (leg == nullptr) {
        return fault<tl::TL_errorNotFoundCallSession>();
    }
    const QJsonObject payload = QJsonDocument::fromJson(request.candidate.toQString().toUtf8()).object();
    leg->candidates.append({payload.value(QStringLiteral("sdpCandidateAttribute")).toString(),
                            payload.value(QStringLiteral("sdpMediaIndex")).toInt()});
    flushCandidates(*leg);
    return done();
}

DevServer::Reply ConferenceService::publishVideo(qint32 user, const conference::TLPPublishVideo& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    if (!found->videoAllowed && found->kind != 2) {
        return fault<tl::TL_errorForbiddenVideoNotAllowed>();
    }
    const qint64 callId = found->callId;
    const ConferencePeer where = found->peer;
    const QJsonObject body{{QStringLiteral("request"), QStringLiteral("joinandconfigure")},
                           {QStringLiteral("ptype"), QStringLiteral("publisher")},
                           {QStringLiteral("room"), found->room},
                           {QStringLiteral("id"), user}};
    const QJsonObject jsep = jsepOf(QStringLiteral("offer"), request.sdp.toQString());
    note(QStringLiteral("publish"), callId, user);
    whenReady(*found, [this, callId, where, user, body, jsep] {
        negotiate(
            callId, user, [](Participant& p) { return &p.publisher; }, QString::fromLatin1(VideoPlugin), body,
            jsep,
            [this, callId, where, user](const QJsonObject&, const QJsonObject& answer) {
                auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallAnswerVideo>(
                    m_organizationId, where, callId);
                update->answerVideo = payloadOf(answer);
                deliver(user, update);
            });
    });
    return done();
}

DevServer::Reply ConferenceService::subscribeVideo(qint32 user, const conference::TLPSubscribeVideo& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    const qint32 publisher = userIn(*found, request.participant, user);
    const Participant* feed = participant(found->callId, publisher);
    if (feed == nullptr || (feed->state & VideoPublished) == 0 || feed->publisher.handle == 0) {
        return fault<tl::TL_errorBadRequestUserNotPublisher>();
    }
    const qint32 subscriptionId = m_nextSubscription++;
    note(QStringLiteral("subscribe %1 to").arg(subscriptionId), found->callId, publisher);
    subscribeLeg(*found, user, subscriptionId, publisher, {});
    return done();
}

void ConferenceService::subscribeLeg(Conference& conference, qint32 user, qint32 subscriptionId,
                                     qint32 publisher, std::function<void()> offered)
{
    Participant& subscriber = conference.participants[user];
    subscriber.subscriptions.insert(subscriptionId, Leg());
    subscriber.subscribedTo.insert(subscriptionId, publisher);
    const qint64 callId = conference.callId;
    const ConferencePeer where = conference.peer;
    const QJsonObject body{
        {QStringLiteral("request"), QStringLiteral("join")},
        {QStringLiteral("ptype"), QStringLiteral("subscriber")},
        {QStringLiteral("room"), conference.room},
        {QStringLiteral("streams"), QJsonArray{QJsonObject{{QStringLiteral("feed"), publisher}}}}};
    negotiate(
        callId, user,
        [subscriptionId](Participant& p) {
            const auto it = p.subscriptions.find(subscriptionId);
            return it != p.subscriptions.end() ? &it.value() : nullptr;
        },
        QString::fromLatin1(VideoPlugin), body, {},
        [this, callId, where, user, subscriptionId, publisher, offered](const QJsonObject&,
                                                                        const QJsonObject& offer) {
            auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallVideoSubscribed>(
                m_organizationId, where, callId);
            update->participantId = idOf(where, publisher, user);
            update->subscriptionId = subscriptionId;
            update->offerVideo = payloadOf(offer);
            deliver(user, update);
            if (offered) {
                offered();
            }
        });
}

DevServer::Reply ConferenceService::startSubscription(qint32 user,
                                                      const conference::TLPStartVideoSubscription& request)
{
    Conference* found = find(request.peer, request.callId);
    Participant* subscriber = found != nullptr ? participant(found->callId, user) : nullptr;
    const auto it = subscriber != nullptr ? subscriber->subscriptions.find(request.subscriptionId.value)
                                          : QMap<qint32, Leg>::iterator();
    if (subscriber == nullptr || it == subscriber->subscriptions.end() || it->handle == 0) {
        return fault<tl::TL_errorNotFoundCallSubscription>();
    }
    note(QStringLiteral("start %1").arg(request.subscriptionId.value), found->callId, user);
    m_client->message(it->handle, {{QStringLiteral("request"), QStringLiteral("start")}},
                      jsepOf(QStringLiteral("answer"), request.sdp.toQString()), {});
    return done();
}

DevServer::Reply ConferenceService::stopSubscription(qint32 user,
                                                     const conference::TLPStopVideoSubscription& request)
{
    Conference* found = find(request.peer, request.callId);
    Participant* subscriber = found != nullptr ? participant(found->callId, user) : nullptr;
    if (subscriber == nullptr || !subscriber->subscriptions.contains(request.subscriptionId.value)) {
        return fault<tl::TL_errorNotFoundCallSubscription>();
    }
    const Leg leg = subscriber->subscriptions.take(request.subscriptionId.value);
    subscriber->subscribedTo.remove(request.subscriptionId.value);
    if (leg.handle != 0) {
        m_client->detach(leg.handle);
    }
    note(QStringLiteral("stop %1").arg(request.subscriptionId.value), found->callId, user);
    return done();
}

void ConferenceService::onMediaUp(qint64 handle)
{
    // A publisher can be subscribed to once its media flow.
    for (Conference& conference : m_conferences) {
        for (const Participant& participant : std::as_const(conference.participants)) {
            if (participant.publisher.handle == handle) {
                note(QStringLiteral("publishing"), conference.callId, participant.user);
                setState(conference, participant.user, VideoPublished, true);
                return;
            }
        }
    }
}

void ConferenceService::onRoomEvent(qint64, const QJsonObject& data)
{
    const QString what = data.value(QStringLiteral("audiobridge")).toString();
    const bool talking = what == QLatin1String("talking");
    if (!talking && what != QLatin1String("stopped-talking")) {
        return;
    }
    const qint64 room = data.value(QStringLiteral("room")).toInteger();
    const qint32 user = qint32(data.value(QStringLiteral("id")).toInteger());
    for (Conference& conference : m_conferences) {
        if (conference.room != room) {
            continue;
        }
        // Every participant's handle hears it: the state changes once.
        const Participant* speaker = participant(conference.callId, user);
        if (speaker != nullptr && ((speaker->state & Speaking) != 0) != talking) {
            note(talking ? QStringLiteral("speaking") : QStringLiteral("stopped speaking"), conference.callId,
                 user);
            setState(conference, user, Speaking, talking);
        }
        return;
    }
}

void ConferenceService::setState(Conference& conference, qint32 user, quint32 mask, bool on)
{
    const auto it = conference.participants.find(user);
    if (it == conference.participants.end()) {
        return;
    }
    const quint32 state = on ? it->state | mask : it->state & ~mask;
    if (state == it->state) {
        return;
    }
    it->state = state;
    ++conference.version;
    const Participant changed = *it;
    const ConferencePeer where = conference.peer;
    const qint64 callId = conference.callId;
    const qint32 version = conference.version;
    deliverAll(conference, [this, changed, where, callId, version](qint32 viewer) {
        auto update = updateFor<tl::updates::TL_transientUpdateCallParticipantStateChanged>(m_organizationId,
                                                                                            where, callId);
        update->participant = participantOf(where, changed, viewer);
        update->version = version;
        return update;
    });
}

void ConferenceService::audioMute(const Conference& conference, qint32 user, bool muted)
{
    m_client->message(m_audioManager,
                      {{QStringLiteral("request"), muted ? QStringLiteral("mute") : QStringLiteral("unmute")},
                       {QStringLiteral("room"), conference.room},
                       {QStringLiteral("id"), user}},
                      {}, {});
}

DevServer::Reply ConferenceService::muteAudio(qint32 user, const conference::TLPMuteAudio& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    audioMute(*found, user, request.muted);
    setState(*found, user, AudioMuted, request.muted);
    return done();
}

DevServer::Reply ConferenceService::muteVideo(qint32 user, const conference::TLPMuteVideo& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    setState(*found, user, VideoMuted, request.muted);
    return done();
}

DevServer::Reply ConferenceService::muteScreen(qint32 user, const conference::TLPMuteScreen& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    setState(*found, user, ScreenMuted, request.muted);
    return done();
}

DevServer::Reply ConferenceService::switchVideo(qint32 user, const conference::TLPSwitchVideo& request)
{
    Conference* found = find(request.peer, request.callId);
    Participant* subscriber = found != nullptr ? participant(found->callId, user) : nullptr;
    const qint32 subscriptionId = request.subscriptionId.value;
    const qint32 publisher = found != nullptr ? userIn(*found, request.participant, user) : 0;
    const Participant* feed = found != nullptr ? participant(found->callId, publisher) : nullptr;
    if (subscriber == nullptr || !subscriber->subscriptions.contains(subscriptionId)) {
        return fault<tl::TL_errorNotFoundCallSubscription>();
    }
    if (feed == nullptr || (feed->state & VideoPublished) == 0) {
        return fault<tl::TL_errorBadRequestUserNotPublisher>();
    }
    const qint64 callId = found->callId;
    const ConferencePeer where = found->peer;
    const auto switched = [this, callId, where, user, subscriptionId, publisher] {
        auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallVideoSwitched>(m_organizationId,
                                                                                            where, callId);
        update->participantId = idOf(where, publisher, user);
        update->subscriptionId = subscriptionId;
        deliver(user, update);
    };
    const Participant* previous = participant(callId, subscriber->subscribedTo.value(subscriptionId));
    if (previous == nullptr || (previous->state & VideoPublished) == 0) {
        // With its feed gone the media server would switch the subscription only by turning its
        // stream off and on again, a change of direction the client's WebRTC stack cannot take:
        // a new leg of the same subscription carries the new publisher, offered anew.
        const Leg gone = subscriber->subscriptions.take(subscriptionId);
        subscriber->subscribedTo.remove(subscriptionId);
        if (gone.handle != 0) {
            m_client->detach(gone.handle);
        }
        note(QStringLiteral("resubscribe %1 to").arg(subscriptionId), callId, publisher);
        subscribeLeg(*found, user, subscriptionId, publisher, switched);
        return done();
    }
    // Each stream of the subscription takes the new publisher's stream of its kind: camera to
    // camera, screen to screen.
    const Leg& leg = subscriber->subscriptions[subscriptionId];
    QJsonArray streams;
    for (qsizetype i = 0; i < std::min(leg.videoMids.size(), feed->publisher.videoMids.size()); ++i) {
        streams.append(QJsonObject{{QStringLiteral("feed"), publisher},
                                   {QStringLiteral("mid"), feed->publisher.videoMids[i]},
                                   {QStringLiteral("sub_mid"), leg.videoMids[i]}});
    }
    subscriber->subscribedTo[subscriptionId] = publisher;
    note(QStringLiteral("switch %1 to").arg(subscriptionId), callId, publisher);
    m_client->message(
        leg.handle,
        {{QStringLiteral("request"), QStringLiteral("switch")}, {QStringLiteral("streams"), streams}}, {},
        [switched](const JanusClient::Answer&) { switched(); });
    return done();
}

DevServer::Reply ConferenceService::switchSubstream(qint32 user,
                                                    const conference::TLPSwitchVideoSubstream& request)
{
    Conference* found = find(request.peer, request.callId);
    Participant* subscriber = found != nullptr ? participant(found->callId, user) : nullptr;
    if (subscriber == nullptr || subscriber->subscriptions.value(request.subscriptionId.value).handle == 0) {
        return fault<tl::TL_errorNotFoundCallSubscription>();
    }
    // The subscription's handle takes the layers asked for; the media server acts on them for a
    // feed of several layers and keeps sending the one layer of any other.
    const auto* layers = request.substream ? request.substream->asInputVideoSubstreamParamsSVC() : nullptr;
    const qint32 spatial = layers != nullptr ? layers->spatialLayer.value : 0;
    const qint32 temporal = layers != nullptr ? layers->temporalLayer.value : 0;
    const qint32 subscriptionId = request.subscriptionId.value;
    const qint64 callId = found->callId;
    const ConferencePeer where = found->peer;
    note(QStringLiteral("substream %1 %2").arg(subscriptionId).arg(spatial), callId, user);
    m_client->message(
        subscriber->subscriptions[subscriptionId].handle,
        {{QStringLiteral("request"), QStringLiteral("configure")},
         {QStringLiteral("substream"), spatial},
         {QStringLiteral("temporal"), temporal}},
        {},
        [this, callId, where, user, subscriptionId, spatial, temporal](const JanusClient::Answer& answer) {
            const bool taken =
                answer.error.isEmpty() &&
                answer.data.value(QStringLiteral("configured")).toString() == QLatin1String("ok");
            note(QStringLiteral("substream %1 %2 %3")
                     .arg(subscriptionId)
                     .arg(spatial)
                     .arg(taken ? QStringLiteral("configured") : QStringLiteral("refused: ") + answer.error),
                 callId, user);
            if (!taken) {
                return;
            }
            auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallVideoSubstreamSwitched>(
                m_organizationId, where, callId);
            update->spatialLayer = spatial;
            update->temporalLayer = temporal;
            deliver(user, update);
        });
    return done();
}

DevServer::Reply ConferenceService::requestToSpeak(qint32 user, const conference::TLPRequestToSpeak& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    setState(*found, user, RequestedToSpeak, true);
    return done();
}

DevServer::Reply ConferenceService::setAllowedToSpeak(qint32 user,
                                                      const conference::TLPSetAllowedToSpeak& request)
{
    Conference* found = find(request.peer, request.callId);
    const qint32 target = found != nullptr ? userIn(*found, request.participant, user) : 0;
    if (found == nullptr || found->createdBy != user || !found->participants.contains(target)) {
        return fault<tl::TL_errorForbidden>();
    }
    audioMute(*found, target, !request.allowed);
    setState(*found, target, RequestedToSpeak, false);
    setState(*found, target, AllowedToSpeak, request.allowed);
    return done();
}

DevServer::Reply ConferenceService::setParticipantsMuted(qint32 user,
                                                         const conference::TLPSetParticipantsMuted& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || found->createdBy != user || found->kind != 1) {
        return fault<tl::TL_errorForbidden>();
    }
    note(QStringLiteral("mute all %1").arg(int(request.muted)), found->callId, user);
    const QList<qint32> users = found->participants.keys();
    for (const qint32 other : users) {
        if (other == user) {
            continue;
        }
        audioMute(*found, other, request.muted);
        setState(*found, other, AudioMuted, request.muted);
        if (!request.muted) {
            // The word given to all answers every request for it.
            setState(*found, other, RequestedToSpeak, false);
        }
        setState(*found, other, AllowedToSpeak, !request.muted);
    }
    return done();
}

DevServer::Reply ConferenceService::setType(qint32 user, const conference::TLPSetConferenceCallType& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || found->createdBy != user) {
        return fault<tl::TL_errorForbidden>();
    }
    if (const auto* moderated = request.type ? request.type->asInputConferenceCallTypeModerated() : nullptr) {
        changeType(*found, 1, moderated->defaultAllowedToSpeak);
    } else {
        changeType(*found, 0, found->defaultAllowedToSpeak);
    }
    return done();
}

bool ConferenceService::moderate(qint64 callId, bool defaultAllowedToSpeak)
{
    const auto it = m_conferences.find(callId);
    if (it == m_conferences.end()) {
        return false;
    }
    note(QStringLiteral("moderate"), callId, it->createdBy);
    changeType(*it, 1, defaultAllowedToSpeak);
    return true;
}

void ConferenceService::changeType(Conference& conference, qint32 kind, bool defaultAllowedToSpeak)
{
    conference.kind = kind;
    conference.defaultAllowedToSpeak = defaultAllowedToSpeak;
    auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallChanged>(
        m_organizationId, conference.peer, conference.callId);
    update->type = typeOf(conference);
    deliverAll(conference, [&update](qint32) { return update; });
}

DevServer::Reply ConferenceService::fullInfo(qint32 user,
                                             const conference::TLPGetConferenceCallFullInfo& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !mayTakePart(found->peer, user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    auto info = tl::Ptr<conference::TL_conferenceCallFullInfo>::create();
    auto basic = describe(found->callId);
    // The asker may be the one who started it, which an anonymous group tells it as itself.
    basic->createdBy = idOf(found->peer, found->createdBy, user);
    info->basicInfo = basic;
    for (const Participant& participant : std::as_const(found->participants)) {
        info->participants.append(participantOf(found->peer, participant, user));
    }
    info->mentionedUserEntities = usersFor(*found, found->participants.keys(), user);
    info->version = found->version;
    return DevServer::Reply::result(info);
}

DevServer::Reply ConferenceService::drop(qint32 user, const conference::TLPDropCall& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    leave(*found, user);
    return done();
}

DevServer::Reply
ConferenceService::inviteGuests(qint32 user, const tl::conversation::TLPSendConferenceCallInvitation& request)
{
    const qint64 callId = conferenceIn(ConferencePeer::of(request.peer));
    if (callId == 0 || participant(callId, user) == nullptr) {
        return fault<tl::TL_errorForbidden>();
    }
    QStringList phones;
    QStringList emails;
    for (const auto& phone : request.phones) {
        phones.append(phone.toQString());
    }
    for (const auto& email : request.emails) {
        emails.append(email.toQString());
    }
    if (phones.isEmpty() && emails.isEmpty()) {
        return fault<tl::TL_errorBadRequest>();
    }
    m_guestInvitations.append(QStringLiteral("%1 %2 %3 %4")
                                  .arg(callId)
                                  .arg(user)
                                  .arg(phones.join(QLatin1Char(',')), emails.join(QLatin1Char(','))));
    m_events.append(QStringLiteral("invite %1 %2").arg(callId).arg(user));
    return done();
}

DevServer::Reply ConferenceService::saveSnapshot(qint32 user, const tl::audit::TLPSaveCallSnapshot& request)
{
    const qint64 callId = request.callRef;
    const Conference* found = find(request.peer, callId);
    const qint32 pictured = found != nullptr ? userIn(*found, request.participant, user) : 0;
    if (found == nullptr || participant(callId, user) == nullptr ||
        participant(callId, pictured) == nullptr || !request.file) {
        return fault<tl::TL_errorForbidden>();
    }
    m_snapshots.append(QStringLiteral("%1 %2 %3 %4")
                           .arg(callId)
                           .arg(user)
                           .arg(pictured)
                           .arg(request.description.toQString()));
    m_events.append(QStringLiteral("snapshot %1 %2").arg(callId).arg(user));
    return done();
}

DevServer::Reply ConferenceService::removeParticipant(qint32 user,
                                                      const conference::TLPDeleteParticipant& request)
{
    Conference* found = find(request.peer, request.callId);
    const qint32 target = found != nullptr ? userIn(*found, request.participant, user) : 0;
    if (found == nullptr || found->createdBy != user || target == user ||
        !found->participants.contains(target)) {
        return fault<tl::TL_errorForbidden>();
    }
    note(QStringLiteral("remove %1").arg(target), found->callId, user);
    leave(*found, target, true);
    return done();
}

void ConferenceService::leave(Conference& conference, qint32 user, bool kicked)
{
    const Participant gone = conference.participants.take(user);
    for (const Leg* leg : {&gone.audio, &gone.publisher}) {
        if (leg->handle != 0) {
            m_client->detach(leg->handle);
        }
    }
    for (const Leg& leg : gone.subscriptions) {
        if (leg.handle != 0) {
            m_client->detach(leg.handle);
        }
    }
    ++conference.version;
    note(QStringLiteral("leave"), conference.callId, user);
    auto finished = updateFor<tl::updates::TL_transientUpdateConferenceCallDrop>(
        m_organizationId, conference.peer, conference.callId);
    if (kicked) {
        finished->reason = tl::Ptr<conference::TL_conferenceCallDropReasonKicked>::create();
    } else {
        finished->reason = tl::Ptr<conference::TL_conferenceCallDropReasonFinished>::create();
    }
    finished->date = qint32(QDateTime::currentSecsSinceEpoch());
    deliver(user, finished);
    const ConferencePeer where = conference.peer;
    const qint64 callId = conference.callId;
    const qint32 version = conference.version;
    deliverAll(conference, [this, where, callId, version, user](qint32 viewer) {
        auto disconnected = updateFor<tl::updates::TL_transientUpdateCallParticipantDisconnected>(
            m_organizationId, where, callId);
        disconnected->participantId = idOf(where, user, viewer);
        disconnected->version = version;
        return disconnected;
    });
    if (!conference.participants.isEmpty()) {
        return;
    }
    // The conference ends with its last participant.
    const QJsonObject destroy{{QStringLiteral("request"), QStringLiteral("destroy")},
                              {QStringLiteral("room"), conference.room}};
    m_client->message(m_audioManager, destroy, {}, {});
    m_client->message(m_videoManager, destroy, {}, {});
    note(QStringLiteral("end"), conference.callId, user);
    const qint32 duration = qint32(QDateTime::currentSecsSinceEpoch()) - conference.createdAt;
    m_conferences.remove(callId);
    emit ended(callId, where, user, duration);
}

DevServer::Reply ConferenceService::renegotiate(qint32 user,
                                                const conference::TLPRequestConnectionRenegotiation& request)
{
    Conference* found = find(request.peer, request.callId);
    Participant* sender = found != nullptr ? participant(found->callId, user) : nullptr;
    const auto* offer = request.offer ? request.offer->asInputOffer() : nullptr;
    const bool publication =
        request.connectionType && request.connectionType->asInputConnectionTypeVideoPub() != nullptr;
    if (sender == nullptr) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    if (!publication || offer == nullptr || sender->publisher.handle == 0) {
        return fault<tl::TL_errorBadRequest>();
    }
    // The publisher's new offer configures its handle; the streams it adds go to its subscribers.
    const qint64 callId = found->callId;
    const ConferencePeer where = found->peer;
    const QStringList before = sender->publisher.videoMids;
    note(QStringLiteral("renegotiate publisher"), callId, user);
    m_client->message(sender->publisher.handle, {{QStringLiteral("request"), QStringLiteral("configure")}},
                      jsepOf(QStringLiteral("offer"), offer->offer.toQString()),
                      [this, callId, where, user, before](const JanusClient::Answer& answer) {
                          Participant* still = participant(callId, user);
                          if (still == nullptr) {
                              return;
                          }
                          if (!answer.error.isEmpty() || answer.jsep.isEmpty()) {
                              note(QStringLiteral("media server refused: ") + answer.error, callId, user);
                              return;
                          }
                          takeVideoMids(still->publisher, answer.data);
                          QStringList added;
                          for (const QString& mid : std::as_const(still->publisher.videoMids)) {
                              if (!before.contains(mid)) {
                                  added.append(mid);
                              }
                          }
                          auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallAnswerVideo>(
                              m_organizationId, where, callId);
                          update->answerVideo = payloadOf(answer.jsep);
                          deliver(user, update);
                          offerNewStreams(callId, user, added);
                      });
    return done();
}

void ConferenceService::offerNewStreams(qint64 callId, qint32 publisher, const QStringList& mids)
{
    const auto it = m_conferences.find(callId);
    if (it == m_conferences.end() || mids.isEmpty()) {
        return;
    }
    QJsonArray streams;
    for (const QString& mid : mids) {
        streams.append(QJsonObject{{QStringLiteral("feed"), publisher}, {QStringLiteral("mid"), mid}});
    }
    const ConferencePeer where = it->peer;
    for (Participant& subscriber : it->participants) {
        for (auto sub = subscriber.subscribedTo.cbegin(); sub != subscriber.subscribedTo.cend(); ++sub) {
            const qint32 subscriptionId = sub.key();
            const qint64 handle = subscriber.subscriptions.value(subscriptionId).handle;
            if (sub.value() != publisher || handle == 0) {
                continue;
            }
            const qint32 user = subscriber.user;
            note(QStringLiteral("offer %1 new streams of").arg(subscriptionId), callId, publisher);
            m_client->message(
                handle,
                {{QStringLiteral("request"), QStringLiteral("subscribe")},
                 {QStringLiteral("streams"), streams}},
                {},
                [this, callId, where, user, subscriptionId, publisher](const JanusClient::Answer& answer) {
                    if (participant(callId, user) == nullptr || answer.jsep.isEmpty()) {
                        note(QStringLiteral("media server refused: ") + answer.error, callId, user);
                        return;
                    }
                    auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallVideoSubscribed>(
                        m_organizationId, where, callId);
                    update->participantId = idOf(where, publisher, user);
                    update->subscriptionId = subscriptionId;
                    update->offerVideo = payloadOf(answer.jsep);
                    deliver(user, update);
                });
        }
    }
}

} // namespace cvd::devserver
