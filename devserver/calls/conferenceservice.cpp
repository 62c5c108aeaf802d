/*
 * Answers the conference requests of the development server and tells participants what changed.
 * Requests are routed to members together with the user of their session; a member finds the
 * conference, checks the user's place in it, changes the record and replies at once. Media work
 * goes to ConferenceMedia, whose callbacks later deliver the SDP answers and offers as transient
 * updates. Its signals come back into the participants' state through setState(), which raises the
 * conference's version and tells everyone in it. The records live in m_conferences, and leave()
 * erases one with its last participant, so references into it end there.
 */
#include "devserver/calls/conferenceservice.h"

#include "devserver/calls/callrelay.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/audit.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/conversation.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDateTime>

namespace cvd::devserver {

namespace {

namespace conference = tl::calls::conference;

// The participant's state word.
constexpr quint32 Connected = 1;
// The flags are powers of two, so one word holds them all and setState() can change one without
// touching the rest. Someone connected, muted and allowed to speak holds 1 + 2 + 32 = 35.
constexpr quint32 AudioMuted = 2;
// Set when the publication's media flows, not when publishing is requested; subscribeVideo() and
// switchVideo() refuse a feed without it.
constexpr quint32 VideoPublished = 4;
constexpr quint32 VideoMuted = 8;
constexpr quint32 ScreenMuted = 16;
constexpr quint32 AllowedToSpeak = 32;
constexpr quint32 RequestedToSpeak = 64;
// Comes from the audio room's talk events through onTalking(), whereas the mute flags follow
// requests.
constexpr quint32 Speaking = 128;

// Both forms carry the same anonymous user id; the self form tells the client which entry is its
// own. The choice depends on the reader, which is why updates that name a participant are built
// for each viewer.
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

// Fills the three fields the call updates share, and the caller adds the rest. A type without
// organizationId, peer or callId does not compile here.
template <typename Update>
tl::Ptr<Update> updateFor(qint32 organizationId, const ConferencePeer& peer, qint64 callId)
{
    auto update = tl::Ptr<Update>::create();
    update->organizationId = organizationId;
    update->peer = peer.toTL();
    update->callId = callId;
    return update;
}

// The leg a candidate's type names; false for none.
bool legOf(const tl::Ptr<tl::core::CVLObject>& kind, ConferenceMedia::LegKind* leg, qint32* subscriptionId)
{
    const auto type = kind.dynamicCast<conference::TLConferenceCallCandidateType>();
    if (!type) {
        return false;
    }
    if (type->asConferenceCallCandidateTypeAudio() != nullptr) {
        *leg = ConferenceMedia::LegKind::Audio;
        return true;
    }
    if (type->asConferenceCallCandidateTypeVideoPub() != nullptr) {
        *leg = ConferenceMedia::LegKind::Publisher;
        return true;
    }
    // This is the one branch that writes subscriptionId. The others leave the caller's value
    // alone, so the caller has to initialize it, as candidate() does with 0.
    if (const auto* subscription = type->asConferenceCallCandidateTypeVideoSub()) {
        *leg = ConferenceMedia::LegKind::Subscription;
        *subscriptionId = subscription->subscriptionId.value;
        return true;
    }
    return false;
}

} // namespace

// Registers a member as the handler of its request type. Request is deduced from the member's
// signature, so the parameter type alone decides which request it answers. The user is looked up
// from the session on each call, not at registration, and the handler captures this, so the
// service must live as long as the handlers can be called.
template <typename Request>
void ConferenceService::route(FixtureTable* fixtures,
                              DevServer::Reply (ConferenceService::*member)(qint32, const Request&))
{
    fixtures->setHandler(Request::TypeId, [this, member](const DevServer::Call& call) {
        return (this->*member)(m_relay->userOf(call.sessionId), readRequest<Request>(call));
    });
}

// The media object is a member and also a QObject child of the service. Members are destroyed
// before the QObject base, so it has left the list of children before the base deletes what
// remains there.
ConferenceService::ConferenceService(DevServer* server, FixtureTable* fixtures, CallRelay* relay,
                                     qint32 organizationId)
    : m_server(server)
    , m_relay(relay)
    , m_organizationId(organizationId)
    , m_media(this)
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
    // Pings and connection reports concern no conference record, so they are answered without
    // finding out who sent them.
    fixtures->setHandler(conference::TLPPing::TypeId, [](const DevServer::Call&) {
        return DevServer::Reply::result(tl::Ptr<conference::TL_pingResultOk>::create());
    });
    fixtures->setHandler(conference::TLPUpdateConnectionState::TypeId,
                         [](const DevServer::Call&) { return done(); });
    // The media side's steps land in the same event list as the service's own, in the order in
    // which they are noted.
    m_media.setNote([this](const QString& what, qint64 callId, qint32 user) { note(what, callId, user); });
    connect(&m_media, &ConferenceMedia::ready, this, &ConferenceService::ready);
    connect(&m_media, &ConferenceMedia::failed, this, &ConferenceService::failed);
    connect(&m_media, &ConferenceMedia::publishing, this, &ConferenceService::onPublishing);
    connect(&m_media, &ConferenceMedia::talking, this, &ConferenceService::onTalking);
}

ConferenceService::~ConferenceService() = default;

bool ConferenceService::start()
{
    return m_media.start();
}

QString ConferenceService::mediaServerLog() const
{
    return m_media.log();
}

// For this user the listener takes the place of the relay: deliver() hands it the update and
// stops.
void ConferenceService::listen(qint32 userId, Listener listener)
{
    m_listeners.insert(userId, std::move(listener));
}

// joinByToken() compares against this token and refuses while it is empty, so setting an empty one
// closes that way in. The contains() test keeps operator[] from creating a blank conference under
// an unknown id.
void ConferenceService::setToken(qint64 callId, const QString& token)
{
    if (m_conferences.contains(callId)) {
        m_conferences[callId].token = token;
    }
}

// Null when no such conference runs, so callers must check before reading the result.
tl::Ptr<conference::TLConferenceCallType> ConferenceService::typeOf(qint64 callId) const
{
    const auto it = m_conferences.constFind(callId);
    return it != m_conferences.cend() ? typeOf(*it) : nullptr;
}

// Returns the first conference held at the peer, or 0. begin() refuses a second one in the same
// place, so there is at most one match. A null peer matches nothing.
qint64 ConferenceService::conferenceIn(const ConferencePeer& peer) const
{
    for (const Conference& conference : m_conferences) {
        if (!peer.isNull() && conference.peer == peer) {
            return conference.callId;
        }
    }
    return 0;
}

// Null for a call that is not running. A new object is made each time, which lets fullInfo()
// rewrite createdBy for one asker without changing what others were given.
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

// An unknown call gives an empty list, the same as a conference nobody has joined yet, so the
// result does not tell the two apart.
QList<qint32> ConferenceService::participants(qint64 callId) const
{
    return m_conferences.contains(callId) ? m_conferences[callId].participants.keys() : QList<qint32>();
}

// Maps subscription id to publisher for the subscriptions whose media leg is attached.
// addSubscription() records a subscription before it asks for the leg, so one that is still being
// set up is left out here.
QMap<qint32, qint32> ConferenceService::subscriptionsOf(qint64 callId, qint32 user) const
{
    QMap<qint32, qint32> shown;
    const auto conference = m_conferences.constFind(callId);
    if (conference == m_conferences.cend() || !conference->participants.contains(user)) {
        return shown;
    }
    const Participant& subscriber = conference->participants[user];
    for (auto it = subscriber.subscribedTo.cbegin(); it != subscriber.subscribedTo.cend(); ++it) {
        if (m_media.subscriptionAttached(callId, user, it.key())) {
            shown.insert(it.key(), it.value());
        }
    }
    return shown;
}

// An event is one line of text: user 12 joining call 7 gives "join 7 12". The word is filled in
// first, so it must hold no place marker such as %2, which the later arguments would replace.
void ConferenceService::note(const QString& what, qint64 callId, qint32 user)
{
    m_events.append(QStringLiteral("%1 %2 %3").arg(what).arg(callId).arg(user));
}

// The call id and the peer must both match, so a running call named under the wrong chat gives
// null like an unknown id. The pointer leads into m_conferences and is good no longer than the
// entry is; callbacks that run later capture the call id and the peer instead.
ConferenceService::Conference* ConferenceService::find(const tl::Ptr<conference::TLInputConferencePeer>& peer,
                                                       qint64 callId)
{
    const auto it = m_conferences.find(callId);
    return it != m_conferences.end() && it->peer == ConferencePeer::of(peer) ? &it.value() : nullptr;
}

// In a chat anybody may take part. In an anonymous group the user needs an anonymous id there, and
// 0 or an unset callback means no; the callback is tested before it is called.
bool ConferenceService::mayTakePart(const ConferencePeer& peer, qint32 user) const
{
    return !peer.isAnonymous() || (m_anonymousUserOf && m_anonymousUserOf(peer.anonymousGroup, user) != 0);
}

// The viewer matters in an anonymous group, where it selects the self form for the viewer's own
// entry. In a chat the real user id is given whoever reads it.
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

// Turns the participant a request names into a user id, or 0 when it cannot. In a chat the id
// comes back as given, whether or not that user is in the call, so callers must still look it up
// among the participants.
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
    // Anonymous ids are not kept with the participants, so each participant's id is worked out and
    // compared. A group member who is not in the call is not found. The null test stands in the
    // loop condition, so a participant of another kind skips the loop and gives 0.
    for (auto it = conference.participants.cbegin();
         anonymous != nullptr && it != conference.participants.cend(); ++it) {
        if (m_anonymousUserOf(conference.peer.anonymousGroup, it.key()) == anonymous->anonUserId.value) {
            return it.key();
        }
    }
    return 0;
}

// Collects the descriptions as this viewer gets them. A user without a description is left out, so
// the result can be shorter than the list asked for.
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

// Null for an unknown call as well as for a user outside it, so one test covers both. The pointer
// leads into the participants' map and must not be kept across that user's removal.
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
    // A user without a listener gets an empty function here, which tests false and leaves the
    // update to the relay. The local copy stays alive even if the listener is replaced while it
    // runs.
    if (const Listener listener = m_listeners.value(user)) {
        listener(update);
        return;
    }
    m_relay->deliver(user, update, entities);
}

// Calls make once for each participant, so an update can be worded for its reader, and adds
// descriptions of the mentioned users if there are any. keys() returns a separate list, so the
// loop does not walk the live map while updates go out.
void ConferenceService::deliverAll(const Conference& conference, const Made& make,
                                   const QList<qint32>& mentioned)
{
    const QList<qint32> users = conference.participants.keys();
    for (const qint32 user : users) {
        deliver(user, make(user), mentioned.isEmpty() ? nullptr : usersFor(conference, mentioned, user));
    }
}

// Unpacks the state word into the fields of the wire object for one viewer. A word of 37 is 1 + 4
// + 32: connected, publishing and allowed to speak, with the other flags false.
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
    // leave() takes a participant out in one step, so there is no state in between to report.
    state->isLeaving = false;
    state->isAllowedToSpeak = (participant.state & AllowedToSpeak) != 0;
    state->isRequestedToSpeak = (participant.state & RequestedToSpeak) != 0;
    state->svcEnabled = false;
    state->isSpeaking = (participant.state & Speaking) != 0;
    if (peer.isAnonymous()) {
        auto entry = tl::Ptr<conference::TL_conferenceCallParticipantAnonymous>::create();
        // Participants pass mayTakePart() before they are stored, which for an anonymous group
        // requires this callback, so it is called without a test.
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

// Kind 1 is moderated and 2 is broadcast; any other value, 0 included, is described as a
// democracy. A broadcast's description carries neither of the two settings.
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

// Marks the conference as started by a person. A peer of an unknown kind becomes null and is
// refused in begin().
DevServer::Reply ConferenceService::create(qint32 user, const conference::TLPCreateConferenceCall& request)
{
    return begin(user, ConferencePeer::of(request.peer), request.parameters, false);
}

// Goes through the same checks as a client's request. The reply of begin() is dropped, so a
// refusal does not show as an error here; the id returned comes from a lookup by chat.
qint64 ConferenceService::startBySystem(qint32 chatId, qint32 createdBy)
{
    auto parameters = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
    parameters->videoAllowed = true;
    begin(createdBy, ConferencePeer::chat(chatId), parameters, true);
    return conferenceOf(chatId);
}

// The checks go from the request to the server's condition: the peer, the right to take part, the
// media server, a conference already held there. Nothing is opened or stored before all have
// passed. The creator is not joined by this, so a new conference has no participants.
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
    if (!m_media.isReady()) {
        return fault<tl::TL_errorInternalServerError>();
    }
    // The error carries the running call's id, which is what the client needs to join that one.
    // Keeping to one conference per place is also what lets conferenceIn() stop at its first
    // match.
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
    // Parameters that are missing or of an unknown kind leave the record's defaults in place.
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
    // The room must be in the record before insert(), which stores a copy: a later change to made
    // would not reach the conference in the map.
    made.room = m_media.openRooms();
    m_conferences.insert(callId, made);
    note(QStringLiteral("create"), callId, user);
    // Emitted once the conference is in the map, so a slot that runs at once can already use the
    // id with describe() or setToken().
    emit started(callId, peer, user, bySystem);
    auto created = tl::Ptr<conference::TL_conferenceCallCreateResponse>::create();
    created->callId = callId;
    return DevServer::Reply::result(created);
}

// The call id sits inside the Janus parameters, so a request without them names no conference and
// is a bad request. An unknown call is passed on as null, for joinWith() to refuse.
DevServer::Reply ConferenceService::join(qint32 user, const conference::TLPJoinConferenceCall& request)
{
    const auto* janus =
        request.parameters ? request.parameters->asInputJoinConferenceCallParametersJanus() : nullptr;
    if (janus == nullptr) {
        return fault<tl::TL_errorBadRequest>();
    }
    return joinWith(user, find(request.peer, janus->callId), request.parameters);
}

// Missing parameters and an unknown call both give a null conference here, which joinWith()
// answers as call not found. A conference without a token refuses whatever the request brings, so
// an empty token does not match an unset one.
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

// The chat comes from the caller and not from the request. A conference held elsewhere is treated
// as not found. Chat 0 needs its own test because chat(0) equals the null peer.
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

// The common end of the three ways to join: it stores the participant, opens their place on the
// media side, tells the call and then starts the audio. The reply does not hold the SDP answer,
// which comes later in the joined update. When found is not null, parameters must be of the Janus
// form; the callers see to that.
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
    // A second join is refused and leaves the participant and their media as they are, so a client
    // has to drop the call before joining it again.
    if (found->participants.contains(user)) {
        auto error = tl::Ptr<tl::TL_errorBadRequestAlreadyInCall>::create();
        error->callId = found->callId;
        return DevServer::Reply::error(error);
    }
    const auto* janus = parameters->asInputJoinConferenceCallParametersJanus();
    Participant joined;
    joined.user = user;
    joined.joinedAt = qint32(QDateTime::currentSecsSinceEpoch());
    // With audio and screen muted and the camera on, the word starts as 1 + 2 + 16 = 19. The
    // permission below adds 32 and makes it 51.
    joined.state = Connected | (janus->audioMuted ? AudioMuted : 0u) | (janus->videoMuted ? VideoMuted : 0u) |
                   (janus->screenMuted ? ScreenMuted : 0u);
    // The permission is withheld in one case: a moderated conference, closed to speakers by
    // default, joined by someone other than its creator.
    if (found->kind != 1 || found->defaultAllowedToSpeak || user == found->createdBy) {
        joined.state |= AllowedToSpeak;
    }
    found->participants.insert(user, joined);
    // The participant's media legs exist from here on, so this has to come before joinAudio() and
    // any other media step for the user.
    m_media.enter(found->callId, user);
    // Raised before it is copied, so the update carries the number of the state it describes, the
    // same one fullInfo() would give now.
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
                   // The participant is captured by reference, which holds because deliverAll()
                   // calls this before it returns. Callbacks handed to the media side can run
                   // later and capture copies.
                   connected->participant = participantOf(where, joined, viewer);
                   connected->version = version;
                   return connected;
               },
               {user});

    const auto* offer = janus->offerAudio ? janus->offerAudio->asInputOffer() : nullptr;
    // Runs at once when there is no offer, otherwise when the audio answer comes. It works from
    // copies and looks nothing up in m_conferences, so it does not depend on the record still
    // being there.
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
    // The muted flag goes to the audio room as well as into the state word, so both start out the
    // same.
    ConferenceMedia::AudioJoin audio;
    audio.muted = janus->audioMuted;
    audio.levelAverage = qint32(janus->audioLevelAverage);
    audio.activePackets = qint32(janus->audioActivePackets);
    m_media.joinAudio(callId, user, found->room, offer->offer.toQString(), audio, joinedWith);
    return done();
}

// The order of the tests matters: a null conference must stop the later ones, and legOf() sets the
// leg that the last one uses. That last test is also the action, since it hands the candidate over
// and gives false when there is no such leg.
DevServer::Reply ConferenceService::candidate(qint32 user, const conference::TLPSendCandidate& request)
{
    Conference* found = find(request.peer, request.callId);
    ConferenceMedia::LegKind leg = ConferenceMedia::LegKind::Audio;
    qint32 subscriptionId = 0;
    if (found == nullptr || participant(found->callId, user) == nullptr ||
        !legOf(request.candidateType, &leg, &subscriptionId) ||
        !m_media.candidate(found->callId, user, leg, subscriptionId, request.candidate.toQString())) {
        return fault<tl::TL_errorNotFoundCallSession>();
    }
    return done();
}

// The reply says that the request was taken. The SDP answer comes later, to the publisher alone,
// and the others learn of the video when onPublishing() sets VideoPublished.
DevServer::Reply ConferenceService::publishVideo(qint32 user, const conference::TLPPublishVideo& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    // begin() takes no videoAllowed from broadcast parameters, so the kind lets a broadcast
    // through whatever that field holds.
    if (!found->videoAllowed && found->kind != 2) {
        return fault<tl::TL_errorForbiddenVideoNotAllowed>();
    }
    const qint64 callId = found->callId;
    const ConferencePeer where = found->peer;
    note(QStringLiteral("publish"), callId, user);
    m_media.publish(callId, user, found->room, request.sdp.toQString(),
                    [this, callId, where, user](const QString& answer) {
                        auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallAnswerVideo>(
                            m_organizationId, where, callId);
                        update->answerVideo = answer;
                        deliver(user, update);
                    });
    return done();
}

// The publisher needs the VideoPublished flag, which says its media has started, and an attached
// leg on the media side. A participant that cannot be resolved becomes user 0 and gets the same
// error as one who does not publish.
DevServer::Reply ConferenceService::subscribeVideo(qint32 user, const conference::TLPSubscribeVideo& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    const qint32 publisher = userIn(*found, request.participant, user);
    const Participant* feed = participant(found->callId, publisher);
    if (feed == nullptr || (feed->state & VideoPublished) == 0 ||
        !m_media.publisherAttached(found->callId, publisher)) {
        return fault<tl::TL_errorBadRequestUserNotPublisher>();
    }
    // One counter serves the whole service, so two participants do not share an id. The reply does
    // not carry it: the client learns it from the update that brings the offer.
    const qint32 subscriptionId = m_nextSubscription++;
    // The note ends with the publisher, not the subscriber: subscription 5 to user 12 in call 7
    // reads "subscribe 5 to 7 12".
    note(QStringLiteral("subscribe %1 to").arg(subscriptionId), found->callId, publisher);
    addSubscription(*found, user, subscriptionId, publisher, {});
    return done();
}

// Records the subscription, then asks for its leg; the subscriber gets the offer and answers it
// through startSubscription(). The offered step runs after that update is delivered and may be
// empty. The user must already be a participant, because operator[] would otherwise add a blank
// one.
void ConferenceService::addSubscription(Conference& conference, qint32 user, qint32 subscriptionId,
                                        qint32 publisher, std::function<void()> offered)
{
    conference.participants[user].subscribedTo.insert(subscriptionId, publisher);
    const qint64 callId = conference.callId;
    const ConferencePeer where = conference.peer;
    m_media.subscribe(callId, user, subscriptionId, conference.room, publisher,
                      [this, callId, where, user, subscriptionId, publisher, offered](const QString& offer) {
                          auto update =
                              updateFor<tl::updates::TL_transientUpdateConferenceCallVideoSubscribed>(
                                  m_organizationId, where, callId);
                          update->participantId = idOf(where, publisher, user);
                          update->subscriptionId = subscriptionId;
                          update->offerVideo = offer;
                          deliver(user, update);
                          if (offered) {
                              offered();
                          }
                      });
}

// Brings the client's SDP answer to the offer sent by addSubscription(). The test is for an
// attached leg, not for an entry in subscribedTo, since the answer has to go to a handle that
// exists.
DevServer::Reply ConferenceService::startSubscription(qint32 user,
                                                      const conference::TLPStartVideoSubscription& request)
{
    Conference* found = find(request.peer, request.callId);
    const qint32 subscriptionId = request.subscriptionId.value;
    if (found == nullptr || participant(found->callId, user) == nullptr ||
        !m_media.subscriptionAttached(found->callId, user, subscriptionId)) {
        return fault<tl::TL_errorNotFoundCallSubscription>();
    }
    note(QStringLiteral("start %1").arg(subscriptionId), found->callId, user);
    m_media.startSubscription(found->callId, user, subscriptionId, request.sdp.toQString());
    return done();
}

// Tests subscribedTo and not the leg, unlike startSubscription(), so a subscription whose leg is
// still being set up can be stopped too. With the record gone, offerNewStreams() passes it over.
DevServer::Reply ConferenceService::stopSubscription(qint32 user,
                                                     const conference::TLPStopVideoSubscription& request)
{
    Conference* found = find(request.peer, request.callId);
    Participant* subscriber = found != nullptr ? participant(found->callId, user) : nullptr;
    if (subscriber == nullptr || !subscriber->subscribedTo.contains(request.subscriptionId.value)) {
        return fault<tl::TL_errorNotFoundCallSubscription>();
    }
    subscriber->subscribedTo.remove(request.subscriptionId.value);
    m_media.dropSubscription(found->callId, user, request.subscriptionId.value);
    note(QStringLiteral("stop %1").arg(request.subscriptionId.value), found->callId, user);
    return done();
}

// The conference or the participant may be gone when the signal comes, so both are looked up
// again. A repeated signal is noted but sends no update, as setState() ignores a flag that is
// already set.
void ConferenceService::onPublishing(qint64 callId, qint32 user)
{
    // A publisher can be subscribed to once its media flow.
    const auto it = m_conferences.find(callId);
    if (it != m_conferences.end() && it->participants.contains(user)) {
        note(QStringLiteral("publishing"), callId, user);
        setState(*it, user, VideoPublished, true);
    }
}

// The signal names a room and not a call, so the conference is searched by its room.
void ConferenceService::onTalking(qint64 room, qint32 user, bool talking)
{
    for (Conference& conference : m_conferences) {
        if (conference.room != room) {
            continue;
        }
        // Every participant's handle hears it: the state changes once.
        const Participant* speaker = participant(conference.callId, user);
        // Testing here, and not leaving it to setState(), also keeps repeated reports out of the
        // event notes.
        if (speaker != nullptr && ((speaker->state & Speaking) != 0) != talking) {
            note(talking ? QStringLiteral("speaking") : QStringLiteral("stopped speaking"), conference.callId,
                 user);
            setState(conference, user, Speaking, talking);
        }
        return;
    }
}

// After the join, the state word is changed nowhere else. Clearing a flag keeps the others: 51
// without AudioMuted is 51 & ~2 = 49. A change that leaves the word as it was returns early, so it
// neither raises the version nor sends an update.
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
    // The updates are built from copies taken now, so every viewer gets the same state and version
    // even if a delivery changes the conference on the way.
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

// Muting takes two steps: the audio room is told, and the flag lets the participants know. mute()
// returns nothing, so the flag does not depend on what the room made of it.
DevServer::Reply ConferenceService::muteAudio(qint32 user, const conference::TLPMuteAudio& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    m_media.mute(found->room, user, request.muted);
    setState(*found, user, AudioMuted, request.muted);
    return done();
}

// The camera's mute is kept in the state word alone. Nothing is asked of the media side, so this
// changes what participants are told and not the publication.
DevServer::Reply ConferenceService::muteVideo(qint32 user, const conference::TLPMuteVideo& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    setState(*found, user, VideoMuted, request.muted);
    return done();
}

// Works like muteVideo() with a flag of its own, so camera and screen are muted independently.
DevServer::Reply ConferenceService::muteScreen(qint32 user, const conference::TLPMuteScreen& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    setState(*found, user, ScreenMuted, request.muted);
    return done();
}

// Points an existing subscription at another publisher. While the old feed is there, the media
// side switches the leg in place; otherwise a new leg takes over under the same id. The client
// gets the switched update either way, in the second case after the new offer.
DevServer::Reply ConferenceService::switchVideo(qint32 user, const conference::TLPSwitchVideo& request)
{
    Conference* found = find(request.peer, request.callId);
    // The lookups come before the checks and each allows for a null conference, so an unknown call
    // ends in the subscription error below.
    Participant* subscriber = found != nullptr ? participant(found->callId, user) : nullptr;
    const qint32 subscriptionId = request.subscriptionId.value;
    const qint32 publisher = found != nullptr ? userIn(*found, request.participant, user) : 0;
    const Participant* feed = found != nullptr ? participant(found->callId, publisher) : nullptr;
    if (subscriber == nullptr || !subscriber->subscribedTo.contains(subscriptionId)) {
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
    // The old publisher must be read before subscribedTo changes, as the entry names the new one
    // afterwards. Null means that the old one has left the call.
    const Participant* previous = participant(callId, subscriber->subscribedTo.value(subscriptionId));
    if (previous == nullptr || (previous->state & VideoPublished) == 0) {
        // With its feed gone the media server would switch the subscription only by turning its
        // stream off and on again, a change of direction the client's WebRTC stack cannot take:
        // a new leg of the same subscription carries the new publisher, offered anew.
        subscriber->subscribedTo.remove(subscriptionId);
        // The old leg has to go before addSubscription() asks for another, because the media side
        // keeps its subscription legs by this id.
        m_media.dropSubscription(callId, user, subscriptionId);
        note(QStringLiteral("resubscribe %1 to").arg(subscriptionId), callId, publisher);
        addSubscription(*found, user, subscriptionId, publisher, switched);
        return done();
    }
    // The record changes before the switch is done, so streams added meanwhile by the new
    // publisher are already offered to this subscriber.
    subscriber->subscribedTo[subscriptionId] = publisher;
    note(QStringLiteral("switch %1 to").arg(subscriptionId), callId, publisher);
    m_media.switchSubscription(callId, user, subscriptionId, publisher, switched);
    return done();
}

DevServer::Reply ConferenceService::switchSubstream(qint32 user,
                                                    const conference::TLPSwitchVideoSubstream& request)
{
    Conference* found = find(request.peer, request.callId);
    Participant* subscriber = found != nullptr ? participant(found->callId, user) : nullptr;
    if (subscriber == nullptr ||
        !m_media.subscriptionAttached(found->callId, user, request.subscriptionId.value)) {
        return fault<tl::TL_errorNotFoundCallSubscription>();
    }
    // The subscription's handle takes the layers asked for; the media server acts on them for a
    // feed of several layers and keeps sending the one layer of any other.
    const auto* layers = request.substream ? request.substream->asInputVideoSubstreamParamsSVC() : nullptr;
    // Missing parameters, or parameters of another kind, ask for layer 0 both ways.
    const qint32 spatial = layers != nullptr ? layers->spatialLayer.value : 0;
    const qint32 temporal = layers != nullptr ? layers->temporalLayer.value : 0;
    const qint32 subscriptionId = request.subscriptionId.value;
    const qint64 callId = found->callId;
    const ConferencePeer where = found->peer;
    note(QStringLiteral("substream %1 %2").arg(subscriptionId).arg(spatial), callId, user);
    m_media.switchSubstream(
        callId, user, subscriptionId, spatial, temporal,
        [this, callId, where, user, spatial, temporal](bool taken) {
            // The request was already answered as taken, so a refusal shows to the client as the
            // absence of this update.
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

// The flag stays until the creator answers, through setAllowedToSpeak() either way or through
// setParticipantsMuted() when all may speak. Asking again meanwhile changes nothing.
DevServer::Reply ConferenceService::requestToSpeak(qint32 user, const conference::TLPRequestToSpeak& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    setState(*found, user, RequestedToSpeak, true);
    return done();
}

// Open to the conference's creator alone. The target is unmuted or muted in the audio room to
// match the decision, and yes and no alike answer an open request.
DevServer::Reply ConferenceService::setAllowedToSpeak(qint32 user,
                                                      const conference::TLPSetAllowedToSpeak& request)
{
    Conference* found = find(request.peer, request.callId);
    const qint32 target = found != nullptr ? userIn(*found, request.participant, user) : 0;
    if (found == nullptr || found->createdBy != user || !found->participants.contains(target)) {
        return fault<tl::TL_errorForbidden>();
    }
    m_media.mute(found->room, target, !request.allowed);
    // Two changes can mean two updates and two versions: a participant waiting with 1 + 64 = 65
    // goes to 1, and then to 33 if allowed.
    setState(*found, target, RequestedToSpeak, false);
    setState(*found, target, AllowedToSpeak, request.allowed);
    return done();
}

// Needs the creator and a moderated conference, and passes over the creator. Each flag that
// changes sends an update of its own to the whole call.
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
        // Muting someone whose word is 33 gives 33 | 2 = 35 and then, without the permission to
        // speak, 3. Unmuting runs the same way back and also clears a request.
        m_media.mute(found->room, other, request.muted);
        setState(*found, other, AudioMuted, request.muted);
        if (!request.muted) {
            // The word given to all answers every request for it.
            setState(*found, other, RequestedToSpeak, false);
        }
        setState(*found, other, AllowedToSpeak, !request.muted);
    }
    return done();
}

// A moderated type brings its own default for speaking. Any other type, or none, sets kind 0 and
// keeps the default the conference had.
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

// Makes the same change as setType() from inside the server, so no creator is checked; the note
// names the creator all the same. False means that no such call runs.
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

// The participants' permission flags are not touched: those in the call keep what they have, and
// the new default applies to later joins. The version stays too, as no participant has changed.
void ConferenceService::changeType(Conference& conference, qint32 kind, bool defaultAllowedToSpeak)
{
    conference.kind = kind;
    conference.defaultAllowedToSpeak = defaultAllowedToSpeak;
    auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallChanged>(
        m_organizationId, conference.peer, conference.callId);
    update->type = typeOf(conference);
    // The update names no participant and reads the same for everyone, so one object is given to
    // all of them.
    deliverAll(conference, [&update](qint32) { return update; });
}

// The asker need not be in the call, just be someone who may take part in it. The version places
// this picture among the participant updates: one with a higher number describes a later change.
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

// If this was the last participant, the conference is erased inside leave(), so the pointer must
// not be used after that call.
DevServer::Reply ConferenceService::drop(qint32 user, const conference::TLPDropCall& request)
{
    Conference* found = find(request.peer, request.callId);
    if (found == nullptr || !found->participants.contains(user)) {
        return fault<tl::TL_errorNotFoundCall>();
    }
    leave(*found, user);
    return done();
}

// The request names a place and not a call, so the conference is found by its peer, and the user
// must be in it. The invitation is kept as a line of text with the call, the user, the phones and
// the emails.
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
    // Phones and emails go in through one arg() call, which fills both markers together, so a
    // percent sign in the phones is not taken for the next marker.
    m_guestInvitations.append(QStringLiteral("%1 %2 %3 %4")
                                  .arg(callId)
                                  .arg(user)
                                  .arg(phones.join(QLatin1Char(',')), emails.join(QLatin1Char(','))));
    m_events.append(QStringLiteral("invite %1 %2").arg(callId).arg(user));
    return done();
}

// The asker and the person pictured must both be in the call. A file has to be there, but its
// content is not looked at; the description is what gets recorded.
DevServer::Reply ConferenceService::saveSnapshot(qint32 user, const tl::audit::TLPSaveCallSnapshot& request)
{
    const qint64 callId = request.callRef;
    const Conference* found = find(request.peer, callId);
    const qint32 pictured = found != nullptr ? userIn(*found, request.participant, user) : 0;
    if (found == nullptr || participant(callId, user) == nullptr ||
        participant(callId, pictured) == nullptr || !request.file) {
        return fault<tl::TL_errorForbidden>();
    }
    // Filled in last and standing last, the description may hold spaces or percent signs without
    // disturbing the fields before it.
    m_snapshots.append(QStringLiteral("%1 %2 %3 %4")
                           .arg(callId)
                           .arg(user)
                           .arg(pictured)
                           .arg(request.description.toQString()));
    m_events.append(QStringLiteral("snapshot %1 %2").arg(callId).arg(user));
    return done();
}

// For the creator, who cannot be the target and leaves through drop() instead. The last argument
// of leave() gives the target the kicked reason; the others get the same disconnect update as for
// anyone who leaves.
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

// Ends the conference by making each participant leave. leave() erases it with the last one, so
// the block after the loop is for a conference that had nobody in it. Either way the rooms are
// closed and ended() is emitted once. False means that none was held there.
bool ConferenceService::finish(const ConferencePeer& peer, qint32 user)
{
    const qint64 callId = conferenceIn(peer);
    if (callId == 0) {
        return false;
    }
    note(QStringLiteral("finish"), callId, user);
    // The last one to leave ends it.
    for (const qint32 participant : m_conferences.value(callId).participants.keys()) {
        // The names come from a copy and the record is looked up on each turn, because leave()
        // shrinks the map and erases the conference on the last turn.
        leave(m_conferences[callId], participant);
    }
    const auto empty = m_conferences.find(callId);
    if (empty != m_conferences.end()) {
        m_media.closeRooms(empty->room);
        note(QStringLiteral("end"), callId, user);
        // Worked out before the erase, which makes the iterator invalid. ended() comes after it,
        // so a slot can start a new conference in the same place.
        const qint32 duration = qint32(QDateTime::currentSecsSinceEpoch()) - empty->createdAt;
        m_conferences.erase(empty);
        emit ended(callId, peer, user, duration);
    }
    return true;
}

// Takes one participant out, at their own wish, removed, or because the conference is finished.
// The record goes first, so the disconnect update reaches those who stay, while the one leaving
// gets a drop update. The conference may be erased at the end, so callers must not use the
// reference afterwards.
void ConferenceService::leave(Conference& conference, qint32 user, bool kicked)
{
    // Read before the removal, as the time spent in the call is needed further down.
    const qint32 joinedAt = conference.participants.value(user).joinedAt;
    conference.participants.remove(user);
    m_media.leave(conference.callId, user);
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
    // Copies, because the call id and the peer are still needed for ended() after the conference
    // has been removed from the map.
    const ConferencePeer where = conference.peer;
    const qint64 callId = conference.callId;
    const qint32 version = conference.version;
    // The last value is this participant's own time: joined at second 1000 and gone at 1090 gives
    // 90, however long the conference has run.
    emit left(callId, where, user, conference.createdBy, conference.createdAt,
              qint32(QDateTime::currentSecsSinceEpoch()) - joinedAt);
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
    m_media.closeRooms(conference.room);
    note(QStringLiteral("end"), conference.callId, user);
    const qint32 duration = qint32(QDateTime::currentSecsSinceEpoch()) - conference.createdAt;
    m_conferences.remove(callId);
    emit ended(callId, where, user, duration);
}

// Takes a new offer for the publication and for no other connection: the subscriptions' new offers
// start from the server, in offerNewStreams(). The publisher must have an attached leg, since the
// offer changes an existing one.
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
    if (!publication || offer == nullptr || !m_media.publisherAttached(found->callId, user)) {
        return fault<tl::TL_errorBadRequest>();
    }
    // The publisher's new offer configures its handle; the streams it adds go to its subscribers.
    const qint64 callId = found->callId;
    const ConferencePeer where = found->peer;
    note(QStringLiteral("renegotiate publisher"), callId, user);
    m_media.republish(callId, user, offer->offer.toQString(),
                      [this, callId, where, user](const QString& answer, const QStringList& added) {
                          auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallAnswerVideo>(
                              m_organizationId, where, callId);
                          update->answerVideo = answer;
                          deliver(user, update);
                          // The publisher has its answer before the subscribers are offered what
                          // it added.
                          offerNewStreams(callId, user, added);
                      });
    return done();
}

// Offers the added streams to those subscribed to the publisher; with none added there is nothing
// to send. The update is the same as for a new subscription but carries an id the client already
// has, so it is a new offer for an existing subscription.
void ConferenceService::offerNewStreams(qint64 callId, qint32 publisher, const QStringList& mids)
{
    const auto it = m_conferences.find(callId);
    if (it == m_conferences.end() || mids.isEmpty()) {
        return;
    }
    const ConferencePeer where = it->peer;
    for (const Participant& subscriber : std::as_const(it->participants)) {
        for (auto sub = subscriber.subscribedTo.cbegin(); sub != subscriber.subscribedTo.cend(); ++sub) {
            const qint32 subscriptionId = sub.key();
            const qint32 user = subscriber.user;
            // A subscription without an attached leg is passed over, as it has no handle to make
            // the offer.
            if (sub.value() != publisher || !m_media.subscriptionAttached(callId, user, subscriptionId)) {
                continue;
            }
            note(QStringLiteral("offer %1 new streams of").arg(subscriptionId), callId, publisher);
            m_media.offerStreams(
                callId, user, subscriptionId, publisher, mids,
                [this, callId, where, user, subscriptionId, publisher](const QString& offer) {
                    auto update = updateFor<tl::updates::TL_transientUpdateConferenceCallVideoSubscribed>(
                        m_organizationId, where, callId);
                    update->participantId = idOf(where, publisher, user);
                    update->subscriptionId = subscriptionId;
                    update->offerVideo = offer;
                    deliver(user, update);
                });
        }
    }
}

} // namespace cvd::devserver
