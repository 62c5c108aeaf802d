// The conference calls of CallsEngine: start, join, the server's conference signaling, the video
// publication, the video subscriptions and the speaking rights.

#include "base/calls/videocapture.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvpeerdata.h"
#include "calls/callsengine.h"
#include "calls/icallsrpcsender.h"
#include "calls/logcategories.h"
#include "calls/signalingpayloads.h"
#include "core/applog.h"

namespace cvd::calls {

namespace {

// Only logs; each caller must return by itself, or signaling of another call would still reach the
// current record.
void ignored(const char* what, const CallKey& key)
{
    log(logcat::CallsManager, LogLevel::Error, 0,
        QStringLiteral("%1 ignored ( another call; [callId] = %2 )")
            .arg(QLatin1String(what), key.toString()));
}

} // namespace

// Needs both an attached conference object and an equal key, so after a true result
// conferenceCall() can be dereferenced, as signalingConferenceCallChanged() does. The audio answer
// and audio candidate handlers compare the key alone, so they also work while no conference object
// is attached, which is how startConferenceCall() leaves the call.
bool CallsEngine::isObserved(const OrgCallId& id) const
{
    return conferenceCall() != nullptr && CallKey(id) == currentCall().key();
}

// Opens the audio connection at once but makes the offer only when the TURN configuration arrives,
// so true means that the connection started, not that an offer exists. On failure the error state
// is already set here and callers need no handling of their own.
bool CallsEngine::startAudioRoom(const char* operation)
{
    CallEntity& record = call();
    if (!m_audioRoomRtc.startConnection(record)) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            QStringLiteral("%1() starting audio room RTC failed").arg(QLatin1String(operation)));
        setErrorState(true);
        return false;
    }
    sender()->getTurnConfig([this](const QList<TurnConfig>& servers, bool relayOnly) {
        // The servers go into the record as well as into the audio proxy, because publishVideo()
        // and signalingConferenceCallOffer() later read them from there for their own connections.
        // They are set before createOffer() so that the offer is made with them in place.
        call().setTurnServers(servers, relayOnly);
        m_audioRoomRtc.setTurnServers(servers, relayOnly);
        m_audioRoomRtc.createOffer();
    });
    return true;
}

// Turns an idle record into that of a new outgoing conference. It neither changes the state nor
// touches a connection; the caller does both after a true result. On false the record is left as
// it was.
bool CallsEngine::prepareConferenceStart(const base::CVPeerData* peer,
                                         const base::ConferenceCallParams& parameters, const char* operation)
{
    CallEntity& record = call();
    if (record.state() != CallStates::INACTIVE || peer == nullptr) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            QStringLiteral("%1() failed, the call state is active").arg(QLatin1String(operation)));
        return false;
    }
    // The reset has to precede every setter below, since it would wipe what they store.
    record.reset();
    const base::OrgPeerId id = peer->orgPeerId();
    // The call id is 0 because the conference does not exist on the server yet; only organization
    // and peer identify it for now. joinConferenceCall() allows for this by comparing just those
    // two.
    record.setKey(CallKey(qint32(id.organizationId), id.peerId, 0));
    record.setMultiparty(true);
    record.setConferenceParams(parameters);
    record.setMediaRole(parameters.type.kind == base::ConferenceCallType::Broadcast
                            ? CallEntity::Broadcaster
                            : CallEntity::Participant);
    record.setCallType(parameters.type.videoAllowed ? CallTypes::Video : CallTypes::Audio);
    // The camera starts on only if a capture device exists and the parameters ask for it. With
    // cameraEnabled true and no device the flag still becomes muted.
    record.setFlag(CallEntity::CameraMuted, !(base::hasVideoCaptureDevice() && parameters.cameraEnabled));
    record.setFlag(CallEntity::SharingOff | CallEntity::RemoteVideoOff | CallEntity::RemoteDesktopOff |
                       CallEntity::Accepted,
                   true);
    return true;
}

// A broadcast has no audio room: it only asks the server to create the call, and its video is
// published once signalingConferenceCallJoined() arrives for the initiator. Other conferences
// begin with the audio room's offer.
void CallsEngine::startConferenceCall(const base::CVPeerData* peer, base::ConferenceCallParams parameters)
{
    if (!prepareConferenceStart(peer, parameters, "startConferenceCall")) {
        return;
    }
    call().setState(CallStates::CONNECTING);
    const bool broadcast = parameters.type.kind == base::ConferenceCallType::Broadcast;
    if (broadcast) {
        sender()->sendCreate();
        return;
    }
    startAudioRoom("startConferenceCall");
}

// Fills the record for a conference that can be joined, without attaching the conference object,
// connecting, or leaving the inactive state. The later joinConferenceCall() therefore still finds
// an inactive record, does not reset it, and inherits the flags set here. The conference must not
// be null.
void CallsEngine::prepareConferenceJoin(base::ConferenceCall* conference)
{
    CallEntity& record = call();
    if (record.state() != CallStates::INACTIVE) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "sig => joinable conference call failed, the call state is active");
        return;
    }
    record.reset();
    const base::OrgPeerId id = conference->orgPeerId();
    record.setKey(CallKey(qint32(id.organizationId), id.peerId, conference->callId()));
    record.setMultiparty(true);
    const base::ConferenceCallType type = conference->type();
    record.setConferenceParams({type, type.videoAllowed});
    record.setCallType(type.videoAllowed ? CallTypes::Video : CallTypes::Audio);
    // CameraMuted set here survives into joinConferenceCall(), which keeps the camera off if the
    // record already has it off. Invited stays set until that method clears it.
    record.setFlag(CallEntity::CameraMuted | CallEntity::SharingOff | CallEntity::RemoteVideoOff |
                       CallEntity::RemoteDesktopOff | CallEntity::Invited,
                   true);
    record.setDesktopCaptureSource({});
}

// Joins with an empty invitation, so no token is stored and JoinedByToken is not set. The forced
// camera mute does not hold for a call being upgraded, whose camera and microphone flags are
// restored during the join.
void CallsEngine::moveIntoConference(base::ConferenceCall* conference)
{
    joinConferenceCall({conference, base::InvitationInfo()}, true);
}

// Accepts an inactive record, or an active one that is the same call turning into this conference.
// The mute flags are settled in layers, each overriding the one before: device and caller, the
// flags of an upgraded call, the speaking right, and last whether video is allowed. Reordering
// them could turn on a camera that the conference forbids.
void CallsEngine::joinConferenceCall(const base::JoinableConferenceCall& joinable, bool forceCameraMute)
{
    base::ConferenceCall* conference = joinable.call;
    if (conference == nullptr) {
        return;
    }
    CallEntity& record = call();
    const base::OrgPeerId id = conference->orgPeerId();
    // Only organization and peer are compared, not the call id, since a call started from this
    // side was keyed with id 0 and the conference now carries the real one.
    const bool samePeer =
        qint32(id.organizationId) == record.organizationId() && id.peerId == record.peerId();
    const bool wasUpgrading = record.state() == CallStates::UPGRADING;
    const bool ownQuickCall = conference->isCreatedBySelf() && record.hasFlag(CallEntity::QuickCall) &&
                              record.state() == CallStates::CONNECTING;
    const bool sameCall = samePeer && (wasUpgrading || ownQuickCall);
    // The flags, like the state tests above, are read before reset() below, so that they describe
    // the call as it was before the join.
    const quint32 saved = record.flags();
    if (record.state() != CallStates::INACTIVE && !sameCall) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "joinConferenceCall() failed, the call state is active");
        return;
    }
    if (sameCall) {
        record.reset();
    }
    record.setFlag(CallEntity::SharingOff, true);
    record.setFlag(CallEntity::CameraMuted, forceCameraMute || !base::hasVideoCaptureDevice() ||
                                                record.hasFlag(CallEntity::CameraMuted));
    if (wasUpgrading) {
        // Both flags are cleared first and only those the user had set are put back. For example,
        // an upgraded call with the camera on and the microphone muted gets CameraMuted from
        // forceCameraMute above, loses it here, and ends with MicrophoneMuted alone.
        record.setFlag(CallEntity::CameraMuted | CallEntity::MicrophoneMuted, false);
        record.setFlag(saved & (CallEntity::CameraMuted | CallEntity::MicrophoneMuted), true);
    }
    const base::ConferenceCallType type = conference->type();
    if (type.kind == base::ConferenceCallType::Moderated) {
        record.setFlag(CallEntity::AllowedToSpeak, type.defaultAllowedToSpeak);
    }
    // Runs after the upgrade flags are restored, so that a conference where nobody may speak by
    // default silences even a call that came in with its microphone and camera on.
    if (!type.defaultAllowedToSpeak) {
        record.setFlag(CallEntity::CameraMuted | CallEntity::SharingOff | CallEntity::MicrophoneMuted, true);
    }
    if (!type.videoAllowed) {
        record.setFlag(CallEntity::CameraMuted | CallEntity::SharingOff, true);
    }
    record.setKey(CallKey(qint32(id.organizationId), id.peerId, conference->callId()));
    record.setMultiparty(true);
    // Computed only after all the mute rules have run. SharingOff was set above and is not
    // cleared, so the camera decides: with video allowed and the camera on, videoOff is false and
    // cameraEnabled becomes true; with the camera muted it becomes false.
    const bool videoOff = record.hasFlag(CallEntity::CameraMuted) && record.hasFlag(CallEntity::SharingOff);
    record.setConferenceParams({type, type.videoAllowed && !videoOff});
    record.setCallType(type.videoAllowed ? CallTypes::Video : CallTypes::Audio);
    record.setFlag(CallEntity::Invited, false);
    record.setFlag(CallEntity::Accepted, true);
    const QString token = joinable.invitation.token();
    // A token makes signalingConferenceCallJoined() stop at PREACTIVE instead of going to ACTIVE.
    // The Meeting flag is touched only together with a token.
    if (!token.isEmpty()) {
        record.setToken(token);
        record.setFlag(CallEntity::JoinedByToken, true);
        record.setFlag(CallEntity::Meeting, joinable.invitation.kind() == base::InvitationInfo::Meeting);
    }
    // The key is already set at this point, so from here on isObserved() accepts the conference's
    // signaling, before any request that could be answered goes out.
    setConferenceCall(conference);
    // A viewer sends nothing of its own: camera and sharing are forced off, no audio room is
    // started and the join is sent without an offer. Its media comes from the subscriptions that
    // signalingConferenceCallJoined() asks for.
    if (record.isBroadcast()) {
        record.setFlag(CallEntity::CameraMuted | CallEntity::SharingOff | CallEntity::RemoteOffers |
                           CallEntity::Incoming,
                       true);
        record.setMediaRole(CallEntity::Viewer);
        record.setState(CallStates::CONNECTING);
        sender()->sendConferenceCallJoin();
        return;
    }
    record.setMediaRole(CallEntity::Participant);
    record.setState(CallStates::CONNECTING);
    startAudioRoom("joinConferenceCall");
}

// Sends the local candidates that the record gathered before the join was confirmed.
// m_conferenceJoined makes this a one-time step, so a repeated call does not send the same
// candidates again.
void CallsEngine::conferenceJoined()
{
    const CallEntity& record = currentCall();
    // Returning before the flag is set matters: a call that comes too early, while the record is
    // not active, leaves the flag false and a later one can still send the candidates.
    if (m_conferenceJoined || !record.isMultiparty() || !record.isActive()) {
        return;
    }
    m_conferenceJoined = true;
    for (const CallRtc rtcType : {CallRtc::AudioRoom, CallRtc::VideoPublish}) {
        for (const QString& candidate : record.localCandidates(rtcType)) {
            // The audio room and the publisher exist once per call, so their subscription id is 0.
            sender()->sendConferenceCallCandidate(candidate, rtcType, 0);
        }
    }
    // A viewer's subscriptions may start on the join's confirmation, before the answer.
    for (const auto& subscription : m_subscriptionRtcs) {
        const tsubscriptionid id = subscription.first;
        for (const QString& candidate : record.localCandidates(CallRtc::VideoSubscription, id)) {
            sender()->sendConferenceCallCandidate(candidate, CallRtc::VideoSubscription, id);
        }
    }
}

// The server's confirmation of the join, which forks by kind. A broadcast ignores the answer: its
// initiator starts publishing and a viewer starts subscribing. Any other conference applies the
// answer to the audio room and moves the state on.
void CallsEngine::signalingConferenceCallJoined(const OrgCallId& id, const QString& answer)
{
    const CallKey key(id);
    CallEntity& record = call();
    if (!isObserved(id)) {
        // A confirmation of another call leaves the current one alone: its connections and timers
        // run on the record.
        log(logcat::CallsManager, LogLevel::Error, 0,
            QStringLiteral("signalingConferenceJoined() ignored ( another call; [callId] = %1 )")
                .arg(key.toString()));
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("signalingConferenceCallJoined() ( [callId] = %1, [answer] = %2 )")
            .arg(key.toString(), payload::redacted(answer)));
    if (record.isBroadcast()) {
        if (record.isInitiator()) {
            publishVideo();
        } else {
            subscribeVideos();
        }
        return;
    }
    // The order counts: the answer is recorded, then given to the connection, then the stored
    // candidates follow. signalingAudioConferenceCallCandidate() only stores what arrives before
    // the call is active, so without this loop the early candidates would not reach the audio
    // connection.
    record.setAnswer(CallRtc::AudioRoom, answer);
    if (!m_audioRoomRtc.setRemoteSdp(answer, false)) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "signalingAudioConferenceCallAnswer() setAnswer failed");
        setErrorState(true);
        return;
    }
    for (const QString& candidate : record.remoteCandidates(CallRtc::AudioRoom)) {
        m_audioRoomRtc.addRemoteCandidate(candidate);
    }
    record.setState(record.hasFlag(CallEntity::JoinedByToken) ? CallStates::PREACTIVE : CallStates::ACTIVE);
}

// Applies an answer that comes separately from the join's confirmation. It leaves the call state
// alone, as the move to ACTIVE or PREACTIVE belongs to signalingConferenceCallJoined().
void CallsEngine::signalingConferenceCallAnswerAudio(const OrgCallId& id, const QString& answer)
{
    const CallKey key(id);
    CallEntity& record = call();
    if (key != record.key()) {
        ignored("signalingConferenceCallAnswerAudio()", key);
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("signalingConferenceCallAnswerAudio() ( [callId] = %1, [answer] = %2 )")
            .arg(key.toString(), payload::redacted(answer)));
    // The first answer wins. A second one is logged and dropped before the record is touched, so
    // the stored answer stays the one the connection uses.
    if (m_audioRoomRtc.remoteSdpSet()) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "signalingConferenceCallAnswerAudio() answer for audio-room RTC is already set");
        return;
    }
    record.setAnswer(CallRtc::AudioRoom, answer);
    if (!m_audioRoomRtc.setRemoteSdp(answer, false)) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "signalingConferenceCallAnswerAudio() failed to set answer for audio-room RTC");
        setErrorState(true);
    }
}

// For a broadcast this is also where the call becomes active, since it has no audio room whose
// answer could do that. For other conferences only the publisher is affected.
void CallsEngine::signalingConferenceCallAnswerVideo(const OrgCallId& id, const QString& answer)
{
    const CallKey key(id);
    CallEntity& record = call();
    if (!isObserved(id)) {
        ignored("signalingConferenceCallAnswerVideo()", key);
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("signalingConferenceCallAnswerVideo() ( [callId] = %1, [answer] = %2 )")
            .arg(key.toString(), payload::redacted(answer)));
    if (m_videoPublishRtc.remoteSdpSet()) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "signalingConferenceCallAnswerVideo() answer for video-pub RTC is already set");
        return;
    }
    record.setAnswer(CallRtc::VideoPublish, answer);
    // The signal goes out only if the flag really changes; a broadcast begun through
    // prepareConferenceStart() already has remote video off and stays silent here.
    if (record.isBroadcast() && !record.hasFlag(CallEntity::RemoteVideoOff)) {
        record.setFlag(CallEntity::RemoteVideoOff, true);
        emit videoMuteChanged(rtclib::RemoteVideoRenderer, true);
    }
    if (!m_videoPublishRtc.setRemoteSdp(answer, false)) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "signalingConferenceCallAnswerVideo() failed to set answer for video-pub RTC");
        setErrorState(true);
        return;
    }
    // Activates only once the publisher has finished negotiating. If it is still negotiating after
    // the answer, the state is left as it is.
    if (record.isBroadcast() && !m_videoPublishRtc.isNegotiating()) {
        record.setState(CallStates::ACTIVE);
    }
}

void CallsEngine::signalingAudioConferenceCallCandidate(const OrgCallId& id, const QString& candidate)
{
    const CallKey key(id);
    CallEntity& record = call();
    if (key != record.key()) {
        ignored("signalingAudioConferenceCallCandidate()", key);
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("signalingAudioConferenceCallCandidate() ( [callId] = %1, [candidate] = %2 )")
            .arg(key.toString(), payload::redacted(candidate)));
    // A candidate is always offered to the record first and goes straight to the connection only
    // when the call is ACTIVE and has an answer. One that arrives while CONNECTING is just kept,
    // and signalingConferenceCallJoined() hands it over later.
    if (record.addRemoteCandidate(CallRtc::AudioRoom, candidate) && record.state() == CallStates::ACTIVE &&
        !record.answer(CallRtc::AudioRoom).isEmpty()) {
        m_audioRoomRtc.addRemoteCandidate(candidate);
    }
}

void CallsEngine::signalingConferenceCallPublisherCandidate(const OrgCallId& id, const QString& candidate)
{
    const CallKey key(id);
    CallEntity& record = call();
    if (!isObserved(id)) {
        ignored("signalingConferenceCallPublisherCandidate()", key);
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("signalingConferenceCallPublisherCandidate() ( [callId] = %1, [candidate] = %2 )")
            .arg(key.toString(), payload::redacted(candidate)));
    // Unlike audio candidates, these are passed on without a check of the state or the answer; the
    // record only decides whether the candidate is forwarded at all.
    if (record.addRemoteCandidate(CallRtc::VideoPublish, candidate)) {
        m_videoPublishRtc.addRemoteCandidate(candidate);
    }
}

void CallsEngine::signalingConferenceCallSubscriberCandidate(const OrgCallId& id, qint32 subscriptionId,
                                                             const QString& candidate)
{
    const CallKey key(id);
    CallEntity& record = call();
    if (!isObserved(id)) {
        ignored("signalingConferenceCallSubscriberCandidate()", key);
        return;
    }
    // The subscription must already have its proxy, which an offer creates. A candidate for an
    // unknown id is logged and dropped without being stored.
    RtcProxy* proxy = subscriptionRtc(subscriptionId);
    if (proxy == nullptr) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            QStringLiteral("signalingConferenceCallSubscriberCandidate() ignored ( [callId] = %1, "
                           "[subscriptionId] = %2 )")
                .arg(key.toString())
                .arg(subscriptionId));
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("signalingConferenceCallSubscriberCandidate() ( [callId] = %1, [candidate] = %2 )")
            .arg(key.toString(), payload::redacted(candidate)));
    if (record.addRemoteCandidate(CallRtc::VideoSubscription, candidate, subscriptionId)) {
        proxy->addRemoteCandidate(candidate);
    }
}

// Each subscription starts with an offer from the server, the reverse of the audio room and the
// publisher, which offer from this side. An offer for a known id either updates the existing proxy
// or is refused; otherwise a new proxy is created, wired and given the offer.
void CallsEngine::signalingConferenceCallOffer(const OrgCallId& id, const QString& offer,
                                               qint32 subscriptionId,
                                               const base::CallParticipantId& participant)
{
    const CallKey key(id);
    CallEntity& record = call();
    if (!isObserved(id)) {
        ignored("signalingConferenceCallOffer()", key);
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("signalingConferenceCallOffer() ( [callId] = %1 )").arg(key.toString()));
    if (!checkRemoteOffer(offer)) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "signalingConferenceCallOffer() checkRemoteOffer failed");
        return;
    }
    // Id 0 stands for no subscription and is not looked up. An existing proxy takes the offer if
    // it is connected, or if it is negotiating and has no remote description yet. In the other two
    // cases the offer is logged and dropped, and the participant stays unchanged.
    if (RtcProxy* existing = subscriptionId != 0 ? subscriptionRtc(subscriptionId) : nullptr) {
        if (existing->state() == RtcProxy::Connected) {
            // The media server renegotiates a subscription that is up: the publisher's streams changed.
            existing->setRemoteSdp(offer, true);
            record.setSubscriptionParticipant(subscriptionId, participant);
        } else if (!existing->isNegotiating()) {
            log(logcat::CallsManager, LogLevel::Error, 0,
                "signalingConferenceCallOffer() video subscribtion (", subscriptionId, ") already exists");
        } else if (existing->remoteSdpSet()) {
            log(logcat::CallsManager, LogLevel::Error, 0,
                "signalingConferenceCallOffer() video subscribtion (", subscriptionId, ") offer already set");
        } else {
            existing->setRemoteSdp(offer, true);
            record.setSubscriptionParticipant(subscriptionId, participant);
        }
        return;
    }
    // Null means that the cap is reached, in which case the offer is dropped.
    RtcProxy* proxy = createSubscription(subscriptionId, offer);
    if (proxy == nullptr) {
        return;
    }
    // The signals are connected before the connection starts, so that nothing the proxy reports
    // while starting is missed.
    connectRtc(proxy);
    if (!proxy->startConnection(record)) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "signalingConferenceCallOffer() startConnection failed");
        return;
    }
    // TURN servers must be in place before the offer is applied, and stored candidates can follow
    // only after it.
    proxy->setTurnServers(record.turnServers(), record.hasOption(CallEntity::RelayOnly));
    proxy->setRemoteSdp(offer, true);
    for (const QString& candidate : record.remoteCandidates(CallRtc::VideoSubscription, subscriptionId)) {
        proxy->addRemoteCandidate(candidate);
    }
    // The request has become a subscription. Left in the set, the participant would count twice
    // against the cap that subscribeVideo() checks, once as a request and once as a proxy.
    m_requestedParticipants.erase(participant);
    record.setSubscriptionParticipant(subscriptionId, participant);
    // Recording waits for the new proxy to connect. The connection fires once, so a later
    // reconnect does not start recording again, and it is queued, so the recording starts from the
    // event loop and not inside the proxy's signal.
    if (!m_recordedParticipant.isNull() && participant == m_recordedParticipant) {
        connect(
            proxy, &RtcProxy::connected, this, [this, subscriptionId] { recordSubscription(subscriptionId); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
}

// Adds the proxy and its offer to the engine and the record, or returns null when MaxSubscriptions
// proxies exist. subscriptionCreated is emitted before the caller has connected or started the
// proxy, so its receivers must not expect a running connection or a participant in the record.
RtcProxy* CallsEngine::createSubscription(tsubscriptionid subscriptionId, const QString& offer)
{
    if (m_subscriptionRtcs.size() >= MaxSubscriptions) {
        return nullptr;
    }
    auto made = std::unique_ptr<RtcProxy, std::function<void(RtcProxy*)>>(
        new RtcProxy(CallRtc::VideoSubscription, subscriptionId), [](RtcProxy* proxy) {
            // The map owns the proxy through this deleter. Erasing an entry closes the proxy at
            // once but leaves its destruction to the event loop, so an entry may be erased while
            // one of the proxy's own signals is being handled.
            proxy->close();
            proxy->deleteLater();
        });
    m_subscriptionRtcs.try_emplace(subscriptionId, SubscriptionRtc{std::move(made)});
    call().setOffer(CallRtc::VideoSubscription, offer, subscriptionId);
    emit subscriptionCreated(subscriptionId);
    // The pointer is taken from the map because made has been moved from by now. It stays valid
    // until the entry is erased.
    return m_subscriptionRtcs.at(subscriptionId).proxy.get();
}

// Removes the local side only and tells the server nothing; unsubscribeVideo() does that first.
// Returns false for an unknown id.
bool CallsEngine::removeSubscription(tsubscriptionid subscriptionId)
{
    const auto it = m_subscriptionRtcs.find(subscriptionId);
    if (it == m_subscriptionRtcs.end()) {
        return false;
    }
    CallEntity& record = call();
    // The participant has to be read before the record forgets the subscription in the next step.
    // Clearing a request for the same participant lets subscribeVideo() ask for them again.
    m_requestedParticipants.erase(record.subscriptionParticipant(subscriptionId));
    record.removeSubscription(subscriptionId);
    it->second.proxy->release();
    m_subscriptionRtcs.erase(it);
    // Emitted last, when record and map no longer know the id, so receivers that call
    // subscriptions() see the final list.
    emit subscriptionRemoved(subscriptionId);
    return true;
}

// Does nothing if a publisher connection exists, so it can be called repeatedly. False covers both
// that case and a failed start, and a failure here does not set the error state.
bool CallsEngine::publishVideo()
{
    if (m_videoPublishRtc.hasConnection()) {
        return false;
    }
    CallEntity& record = call();
    if (!m_videoPublishRtc.startConnection(record)) {
        log(logcat::CallsManager, LogLevel::Error, 0, "publishVideo() starting video publishing RTC failed");
        return false;
    }
    m_videoPublishRtc.setTurnServers(record.turnServers(), record.hasOption(CallEntity::RelayOnly));
    // Servers and camera state are applied before the offer is created, so that a muted camera is
    // already off when negotiation begins.
    m_videoPublishRtc.setCameraEnabled(!record.hasFlag(CallEntity::CameraMuted));
    m_videoPublishRtc.createOffer();
    return true;
}

bool CallsEngine::stopVideoPublishing()
{
    if (!m_videoPublishRtc.hasConnection()) {
        return false;
    }
    m_videoPublishRtc.release();
    return true;
}

// Asks the server for a participant's video; the proxy comes later with
// signalingConferenceCallOffer(). True therefore means that a request was sent, not that video is
// coming. It refuses the own participant, unknown participants, those without visible video, and
// those already subscribed or requested.
bool CallsEngine::subscribeVideo(const base::CallParticipantId& participant)
{
    const CallEntity& record = currentCall();
    const base::ConferenceCall* conference = conferenceCall();
    // Subscriptions asked for and not yet offered count: an offer beyond the cap is dropped, and the
    // media server would keep its subscription.
    if (!record.isActive() || conference == nullptr ||
        m_subscriptionRtcs.size() + m_requestedParticipants.size() >= size_t(MaxSubscriptions) ||
        record.subscriptionCount() >= MaxSubscriptions || record.subscriptionOf(participant) != 0 ||
        m_requestedParticipants.count(participant) != 0) {
        return false;
    }
    const base::ConferenceCall::Participant found = conference->participant(participant);
    if (!found || found->isSelf() || !found->hasVisibleVideo()) {
        return false;
    }
    // Recorded before sending, so the slot is taken at once. With one proxy fewer than the cap and
    // this one request pending, the next call is refused.
    m_requestedParticipants.insert(participant);
    sender()->sendSubscribeVideo(participant);
    return true;
}

// Results of subscribeVideo() are ignored: it skips participants already subscribed or requested
// and refuses the rest once the cap is reached, so calling this again creates no duplicates.
void CallsEngine::subscribeVideos()
{
    const base::ConferenceCall* conference = conferenceCall();
    if (conference == nullptr) {
        return;
    }
    const bool broadcast = currentCall().isBroadcast();
    const base::ConferenceCall::Participants participants = conference->participants();
    for (const base::ConferenceCall::Participant& participant : participants) {
        if (!participant->isSelf() &&
            (participant->hasVisibleVideo() || (broadcast && !participant->isAllVideoMuted()))) {
            subscribeVideo(participant->id());
        }
    }
}

// Sends at most one request per call, and none when proxies and pending requests together fill the
// cap.
void CallsEngine::subscribeAnyVideo()
{
    const base::ConferenceCall* conference = conferenceCall();
    const CallEntity& record = currentCall();
    if (!record.isActive() || conference == nullptr ||
        m_subscriptionRtcs.size() + m_requestedParticipants.size() >= size_t(MaxSubscriptions) ||
        record.subscriptionCount() >= MaxSubscriptions) {
        return;
    }
    const base::ConferenceCall::Participants participants = conference->participants();
    for (const base::ConferenceCall::Participant& participant : participants) {
        if (!participant->isSelf() && participant->hasVisibleVideo()) {
            subscribeVideo(participant->id());
            return;
        }
    }
}

// Id 0 is what subscriptionOf() gives for a participant without a subscription, so it is ignored
// here. The server is told first, and the local proxy is then removed without waiting for a reply.
void CallsEngine::unsubscribeVideo(tsubscriptionid subscriptionId)
{
    if (subscriptionId == 0 || !currentCall().isActive() || conferenceCall() == nullptr) {
        return;
    }
    sender()->sendStopVideoSubscription(subscriptionId);
    removeSubscription(subscriptionId);
}

// Reuses a subscription for the first participant with visible video who has none yet. Say
// subscription 5 shows A, subscription 6 shows B, and C is visible but not subscribed: a call with
// 5 moves it to C. Without C it returns false and leaves 5 as it was, so the caller can remove it.
bool CallsEngine::switchToAnotherVideo(tsubscriptionid subscriptionId)
{
    const base::ConferenceCall* conference = conferenceCall();
    if (!currentCall().isActive() || conference == nullptr || subscriptionId == 0) {
        return false;
    }
    const base::ConferenceCall::Participants participants = conference->participants();
    for (const base::ConferenceCall::Participant& participant : participants) {
        if (!participant->isSelf() && participant->hasVisibleVideo() &&
            currentCall().subscriptionOf(participant->id()) == 0) {
            switchSubscriptionTo(subscriptionId, participant->id());
            // Set here as well because switchSubscriptionTo() does not touch the subscription's
            // record in a broadcast.
            call().setSubscriptionVideoMuted(subscriptionId, participant->isAllVideoMuted());
            return true;
        }
    }
    return false;
}

// Frees the slot of a request that will get no offer. Otherwise the participant would keep
// counting against the cap and subscribeVideo() would refuse them.
void CallsEngine::removeSubscriptionRequest(const base::CallParticipantId& participant)
{
    m_requestedParticipants.erase(participant);
}

// Lists the subscriptions that have a proxy; requests still waiting for an offer are not included.
QList<tsubscriptionid> CallsEngine::subscriptions() const
{
    QList<tsubscriptionid> ids;
    for (const auto& entry : m_subscriptionRtcs) {
        ids.append(entry.first);
    }
    return ids;
}

// Points an existing subscription at another participant without a new proxy. Outside a broadcast
// the record, the recording and the receivers of subscriptionVideoSwitched are updated before the
// server is asked. The request is sent even if the participant is already the one shown.
void CallsEngine::switchSubscriptionTo(tsubscriptionid subscriptionId, base::CallParticipantId participant)
{
    CallEntity& record = call();
    if (record.state() != CallStates::ACTIVE) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "switchSubscriptionTo() failed, the call state is not active");
        return;
    }
    if (!record.isBroadcast() && record.subscriptionParticipant(subscriptionId) != participant) {
        record.setSubscriptionParticipant(subscriptionId, participant);
        if (const base::ConferenceCall* conference = conferenceCall()) {
            if (const base::ConferenceCall::Participant found = conference->participant(participant)) {
                record.setSubscriptionVideoMuted(subscriptionId, found->isAllVideoMuted());
            }
        }
        // Recording follows the participant, not the subscription, so it has to be set up on
        // whichever subscription now shows them.
        if (participant == m_recordedParticipant) {
            recordSubscription(subscriptionId);
        }
        emit subscriptionVideoSwitched(subscriptionId, participant);
    }
    sender()->sendConferenceCallSwitchVideo(subscriptionId, participant);
}

void CallsEngine::switchSubscriptionSubstream(tsubscriptionid subscriptionId, CallVideoSubstream substream)
{
    CallEntity& record = call();
    if (!record.isActive()) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            "switchSubscriptionSubstream() failed, the call state is not active");
        return;
    }
    if (int(substream) > int(CallVideoSubstream::High)) {
        log(logcat::CallsManager, LogLevel::Error, 0, "switchSubscriptionSubstream() failed, substream",
            int(substream), "is invalid");
        return;
    }
    // A null participant means that the record has no one behind this id, and an equal substream
    // means nothing would change. Both end quietly, without a request or a signal.
    if (record.subscriptionParticipant(subscriptionId).isNull() ||
        record.subscriptionSubstream(subscriptionId) == substream) {
        return;
    }
    record.setSubscriptionSubstream(subscriptionId, substream);
    sender()->sendGroupCallSwitchVideoSubstream(subscriptionId, substream);
    emit subscriptionSubstreamSwitched(subscriptionId, substream);
}

// This and the two methods below only send a request. The local speaking flags change when the
// server's update of the own participant reaches onRequestedToSpeakChanged() or
// onAllowedToSpeakChanged().
void CallsEngine::requestToSpeak()
{
    sender()->sendConferenceCallRequestToSpeak();
}

void CallsEngine::setAllowedToSpeak(base::CallParticipantId participant, bool allowed)
{
    sender()->sendConferenceCallSetAllowedToSpeak(participant, allowed);
}

void CallsEngine::setAllParticipantsMuted(bool muted)
{
    sender()->sendConferenceCallSetParticipantsMuted(muted);
}

void CallsEngine::signalingConferenceCallChanged(const OrgCallId& id, const base::ConferenceCallType& type)
{
    const CallKey key(id);
    CallEntity& record = call();
    base::ConferenceCall* conference = conferenceCall();
    if (!isObserved(id)) {
        ignored("signalingConferenceCallChanged()", key);
        return;
    }
    // Only the type is replaced; the choice of camera made at the start or join is kept.
    record.setConferenceParams({type, record.conferenceParams().cameraEnabled});
    if (type.kind == base::ConferenceCallType::Moderated) {
        // Who may speak now is what the server says of the own participant.
        const auto self = conference->selfParticipant();
        // If the own participant is not in the conference, the flag becomes false, so speaking is
        // not allowed until the server says so.
        record.setFlag(CallEntity::AllowedToSpeak, self && self->isAllowedToSpeak());
    }
    conference->setType(type);
}

// Completes a hang-up: only a call in DISCONNECTING becomes INACTIVE, any other state is just
// logged. It is reached both from the server's signal and from onParticipantDisconnected() for the
// own participant. A rejoining call is skipped, because the end of its old connection must not end
// it.
void CallsEngine::signalingConferenceCallCanDrop(qint64 callId)
{
    CallEntity& record = call();
    if (record.isBroadcast() || record.state() == CallStates::REJOINING) {
        return;
    }
    if (callId != record.callId()) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            QStringLiteral("signalingConferenceCallCanDrop() ignored ( another call; [callId] = %1 )")
                .arg(quint64(callId)));
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("signalingConferenceCallCanDrop() ( [callId] = %1 )").arg(quint64(callId)));
    if (record.isMultiparty() && record.state() == CallStates::DISCONNECTING) {
        record.setState(CallStates::INACTIVE);
    }
}

// Keeps the slot in use if somebody else can be shown, and removes the subscription otherwise. A
// participant without a subscription is ignored.
void CallsEngine::replaceSubscribed(const Participant& participant)
{
    const tsubscriptionid subscription = currentCall().subscriptionOf(participant->id());
    if (subscription != 0 && !switchToAnotherVideo(subscription)) {
        removeSubscription(subscription);
    }
}

void CallsEngine::onParticipantLeaving(const Participant& participant)
{
    if (currentCall().isActive() && !participant->isSelf()) {
        replaceSubscribed(participant);
    }
}

void CallsEngine::onParticipantDisconnected(const Participant& participant)
{
    if (!currentCall().isActive()) {
        return;
    }
    // The own participant's disconnection is treated as the server's leave to drop, and it still
    // takes effect only if this side is already disconnecting.
    if (participant->isSelf()) {
        signalingConferenceCallCanDrop(participant->callId());
    } else if (participant->isVideoPublished() && !participant->isAllVideoMuted()) {
        replaceSubscribed(participant);
    }
}

// Reacts to video that begins. Visibility, duplicates and the cap are checked in subscribeVideo(),
// so repeated notifications do no harm.
void CallsEngine::onVideoPublishedChanged(const Participant& participant)
{
    if (currentCall().isActive() && !participant->isSelf() && participant->isVideoPublished()) {
        subscribeVideo(participant->id());
    }
}

void CallsEngine::onMediaMutedChanged(const Participant& participant)
{
    CallEntity& record = call();
    if (!record.isActive() || participant->isSelf()) {
        return;
    }
    const tsubscriptionid subscription = record.subscriptionOf(participant->id());
    if (subscription != 0) {
        const bool muted = participant->isAllVideoMuted();
        // Compared first because the notification may concern audio alone; the signal is meant
        // only for a change of the video's mute state.
        if (record.isSubscriptionVideoMuted(subscription) != muted) {
            record.setSubscriptionVideoMuted(subscription, muted);
            emit subscriptionVideoMuteChanged(subscription, muted);
        }
    } else if (participant->isVideoPublished()) {
        subscribeVideo(participant->id());
    }
}

// The flag is recorded for everyone, but the signal is held back from the call's initiator.
void CallsEngine::onRequestedToSpeakChanged(const Participant& participant)
{
    CallEntity& record = call();
    if (!record.isActive() || !participant->isSelf()) {
        return;
    }
    const bool requested = participant->isRequestedToSpeak();
    record.setFlag(CallEntity::RequestedToSpeak, requested);
    if (!record.isInitiator()) {
        emit requestToSpeakChanged(requested);
    }
}

void CallsEngine::onAllowedToSpeakChanged(const Participant& participant)
{
    CallEntity& record = call();
    if (!record.isActive() || !participant->isSelf()) {
        return;
    }
    const bool allowed = participant->isAllowedToSpeak();
    record.setFlag(CallEntity::AllowedToSpeak, allowed);
    if (!record.isInitiator()) {
        emit allowToSpeakChanged(allowed);
    }
    // The word given lifts the restriction only: the microphone stays as the user left it.
    if (allowed) {
        // The others hear of it where the server took the word for an unmuted microphone.
        if (record.hasFlag(CallEntity::MicrophoneMuted) && !participant->isAudioMuted() &&
            record.mediaRole() == CallEntity::Participant) {
            sender()->sendConferenceCallMuteAudio(true);
        }
        return;
    }
    // Losing the right turns off microphone, camera and sharing alike. Getting it back does not
    // undo this, because the branch above returns without unmuting anything.
    setMicrophoneMuted(true);
    if (record.mediaRole() != CallEntity::Viewer && !record.hasFlag(CallEntity::CameraMuted)) {
        record.setFlag(CallEntity::CameraMuted, true);
        // With Invited still set the call has not been joined, so only the flag changes;
        // joinConferenceCall() reads it later.
        if (m_videoPublishRtc.hasConnection() && !record.hasFlag(CallEntity::Invited)) {
            m_videoPublishRtc.setCameraEnabled(false);
        }
        emit videoMuteChanged(rtclib::LocalCameraRenderer, true);
    }
    disableDesktopSharing();
}

// The publisher is released before the call is dropped, while the call is still the current one.
void CallsEngine::onConferenceCallDestroyed()
{
    if (m_videoPublishRtc.hasConnection()) {
        m_videoPublishRtc.release();
    }
    dropCall(CallDropType::DropForAll);
}

} // namespace cvd::calls
