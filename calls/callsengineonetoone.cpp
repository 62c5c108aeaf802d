/*
 * Carries a call between two users from ringing to drop, on the one record that call() returns and
 * the connection m_oneToOneRtc. An outgoing call opens its connection, fetches the relay servers
 * and makes an offer; the peer's answer then accepts the call. An incoming offer is only stored
 * until acceptCall fetches the servers, connectIncoming opens the connection and applyRemoteOffer
 * hands over the offer and the waiting candidates. Later offers and answers renegotiate the
 * running call on the same connection. Candidates are kept in the record first, because the
 * connection can take them only after the remote description.
 */
#include "base/calls/videocapture.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/scheduledcall.h"
#include "calls/callsengine.h"
#include "calls/icallsrpcsender.h"
#include "calls/logcategories.h"
#include "calls/signalingpayloads.h"
#include "core/applog.h"

#include <utility>

namespace cvd::calls {

namespace {

// These labels are searched as plain text in the peer's session description. CameraTrack does not
// occur inside FakeCameraTrack, so an offer holding only the fake label counts as one without a
// camera.
constexpr const char* DesktopStream = "CVDSK-media-stream";
constexpr const char* CameraTrack = "CVDSK-camera-track";
constexpr const char* ScreenTrack = "CVDSK-screencast-track";
constexpr const char* FakeCameraTrack = "CVDSK-fake-camera-track";

// The media flags of a call that starts with the type.
void setStartFlags(CallEntity& record, CallTypes callType)
{
    const bool camera = base::hasVideoCaptureDevice();
    // Without a camera a Video call is lowered to Audio, while ScreenSharing stays. The flags
    // below use the requested type: Video without a camera gives type Audio and CameraMuted set,
    // but RemoteVideoOff clear, so the peer's video is still expected.
    record.setCallType(camera || callType == CallTypes::ScreenSharing ? callType : CallTypes::Audio);
    record.setFlag(CallEntity::CameraMuted, !(camera && callType == CallTypes::Video));
    record.setFlag(CallEntity::SharingOff, callType != CallTypes::ScreenSharing);
    record.setFlag(CallEntity::RemoteVideoOff, callType == CallTypes::Audio);
    record.setFlag(CallEntity::RemoteDesktopOff, true);
}

} // namespace

// Needs an inactive record and a peer; otherwise it returns before the record is touched, so a
// running call goes on undisturbed. The key starts with call id 0, as no id is known at this
// point.
void CallsEngine::startCallP2P(const base::CVPeerData* peer, CallTypes callType,
                               rtclib::DesktopCaptureSourceId desktopCaptureSourceId)
{
    CallEntity& record = call();
    if (record.state() != CallStates::INACTIVE || peer == nullptr) {
        log(logcat::CallsManager, LogLevel::Error, 0, "startCallP2P() failed, the call state is active");
        return;
    }
    record.reset();
    const base::OrgPeerId id = peer->orgPeerId();
    record.setKey(CallKey(qint32(id.organizationId), id.peerId, 0));
    record.setMediaRole(CallEntity::Participant);
    setStartFlags(record, callType);
    record.setDesktopCaptureSource(desktopCaptureSourceId);
    record.setState(CallStates::CONNECTING);
    // The connection opens before the relay servers are known; continueOutgoing supplies them
    // before it asks for the offer. When the start fails no offer is made and the call goes to the
    // error state.
    if (!m_oneToOneRtc.startConnection(record)) {
        log(logcat::CallsManager, LogLevel::Error, 0, "startCallP2P() failed");
        setErrorState(true);
        return;
    }
    continueOutgoing();
}

// Shared by startCallP2P and by acceptCall for a meeting in which this side offers. Both must have
// started the connection before, since the reply works on it directly.
void CallsEngine::continueOutgoing()
{
    sender()->getTurnConfig([this](const QList<TurnConfig>& servers, bool relayOnly) {
        // The servers go in before the offer is created, so that the connection knows them when it
        // gathers its candidates.
        m_oneToOneRtc.setTurnServers(servers, relayOnly);
        m_oneToOneRtc.createOffer();
    });
}

// The cases are tried in a fixed order: no call yet, so it rings; the same call id from someone
// else, ignored; the awaited offer of a meeting; a renegotiation of the running call; and whatever
// is left is answered with busy. The caller's server list is not used, only its wish for
// relay-only.
void CallsEngine::signalingOfferP2P(const OrgCallId& id, CallTypes callType, const QString& offer,
                                    const QList<TurnConfig>&, bool relayOnly)
{
    const CallKey key(id);
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("sig => p2p offer received ( [callId] = %1, [callType] = %2, [relayOnly] = %3 )")
            .arg(key.toString())
            .arg(int(callType))
            .arg(relayOnly ? 1 : 0));
    CallEntity& record = call();
    const bool camera = base::hasVideoCaptureDevice();
    // The offer only rings: the devices open and the connection starts when the user accepts, on
    // the relay servers of the user's own server.
    if (record.state() == CallStates::INACTIVE) {
        record.reset();
        record.setKey(key);
        record.setCallType(callType);
        record.setMultiparty(false);
        record.setMediaRole(CallEntity::Participant);
        // Kept until the user accepts, when acceptCall joins it with the reply of the own server.
        // One side asking is enough: true from the caller and false from the own server connects
        // relay-only.
        m_callerRelayOnly = relayOnly;
        record.setFlag(CallEntity::RemoteOffers | CallEntity::Incoming, true);
        record.setFlag(CallEntity::CameraMuted, !(camera && callType == CallTypes::Video));
        record.setFlag(CallEntity::RemoteDesktopOff | CallEntity::SharingOff, true);
        record.setOption(CallEntity::SeparateScreenTrack, false);
        record.setOffer(CallRtc::OneToOne, offer);
        setRemoteVideoOff(callType == CallTypes::Audio);
        record.setState(CallStates::CONNECTING);
        // The signalled type set above is provisional: the check may replace it and its flags with
        // what the description shows. An offer signalled as Video that holds the desktop stream
        // but neither a camera nor a screen track becomes Audio.
        if (!checkRemoteOffer(offer)) {
            log(logcat::CallsManager, LogLevel::Error, 0, "signalingOfferP2P() checkRemoteOffer failed");
            setErrorState(true);
        }
        return;
    }
    // A call id alone does not identify the call. With a record for peer A and id 70, an offer
    // from peer B with id 70 has an equal callId but a different key.
    if (key.callId == record.callId() && key != record.key()) {
        // Another user (or organization) naming the call: a busy under its id would end it.
        log(logcat::CallsManager, LogLevel::Warn, 0, "sig => offer ignored, not from the call's peer");
        return;
    }
    // startScheduledCall rings without an offer, so the one for that meeting arrives here, before
    // or after the user accepted.
    if (key == record.key() && record.isOneToOneMeeting() && record.isAwaitingRemoteOffer() &&
        record.isActive()) {
        record.setCallType(callType);
        record.setMediaRole(CallEntity::Participant);
        m_callerRelayOnly = m_callerRelayOnly || relayOnly;
        record.setFlag(CallEntity::CameraMuted, !(camera && callType == CallTypes::Video));
        record.setFlag(CallEntity::RemoteDesktopOff | CallEntity::SharingOff, true);
        record.setOffer(CallRtc::OneToOne, offer);
        setRemoteVideoOff(callType == CallTypes::Audio);
        if (!checkRemoteOffer(offer)) {
            log(logcat::CallsManager, LogLevel::Error, 0, "signalingOfferP2P() checkRemoteOffer failed");
            setErrorState(true);
            return;
        }
        // Accepted and on the own relay servers already: the offer is answered now; otherwise
        // when those servers come.
        if (record.isAccepted() && m_oneToOneRtc.hasConnection()) {
            // The servers are written back unchanged; only relay-only can change, and only from
            // off to on. It must be stored first, because applyRemoteOffer reads the option from
            // the record.
            record.setTurnServers(record.turnServers(), record.hasOption(CallEntity::RelayOnly) || relayOnly);
            applyRemoteOffer();
        }
        return;
    }
    if (key == record.key() && isRenegotiable()) {
        // The peer renegotiates the running call: a screen shared or its connection restored.
        // While this side's own renegotiation waits, or is still being made, the caller's offer
        // wins; once answered, the peer's offer that followed its answer is taken. One without a
        // description is refused as the library refuses an offer it cannot take: the call goes on.
        if (payload::sdpOf(offer).isEmpty()) {
            log(logcat::CallsManager, LogLevel::Warn, 0,
                "sig => renegotiation offer ignored, it holds no description");
            return;
        }
        // The own offer is open in two phases: sent and waiting for its answer, which
        // m_renegotiationOffered marks, or still being made, when the connection negotiates
        // without a remote description.
        const bool ownOfferOpen =
            m_renegotiationOffered || (m_oneToOneRtc.isNegotiating() && !m_oneToOneRtc.remoteSdpSet());
        // When both sides offer at once, the side that placed the call keeps its own offer and the
        // called side gives way, so that one of the two offers survives.
        if (ownOfferOpen && !record.isIncoming()) {
            log(logcat::CallsManager, LogLevel::Warn, 0,
                "sig => renegotiation offer ignored, the call's own one waits for its answer");
            return;
        }
        // Withdraws the own offer. An answer to it that still arrives finds the flag cleared, and
        // signalingAnswer ignores it instead of applying it to the peer's negotiation.
        m_renegotiationOffered = false;
        log(logcat::CallsManager, LogLevel::Info, 0, "sig => renegotiation offer received");
        // The record keeps what was negotiated until the library answers the offer: one it
        // refuses leaves the call's offer, answer and candidates, and their count, as they were.
        m_peerRenegotiation = offer;
        // Counted before the offer is handed over, since candidates that arrive from now on are
        // appended to the same list and belong to the new negotiation.
        m_candidatesBeforeRenegotiation = record.remoteCandidates(CallRtc::OneToOne).size();
        if (!m_oneToOneRtc.setRemoteSdp(offer, true)) {
            log(logcat::CallsManager, LogLevel::Error, 0, "signalingOfferP2P() setRemoteSdp failed");
            setErrorState(true);
        }
        return;
    }
    log(logcat::CallsManager, LogLevel::Warn, 0, "sig => offer received, but unexpected call state");
    sender()->sendBusy(key);
}

// Makes the peer's stored renegotiation the record's current one. It relies on the offer and the
// candidate count that signalingOfferP2P left behind, so it belongs after that handler and once
// for each offer taken.
void CallsEngine::takePeerRenegotiation()
{
    CallEntity& record = call();
    // The candidates that came after the offer are the new negotiation's.
    const qsizetype since =
        record.remoteCandidates(CallRtc::OneToOne).size() - m_candidatesBeforeRenegotiation;
    record.clearConnection(CallRtc::OneToOne, 0, since);
    // The offer is written after the old negotiation is cleared, so the clearing cannot take it
    // away. The exchange also empties m_peerRenegotiation, so no used offer stays behind.
    record.setOffer(CallRtc::OneToOne, std::exchange(m_peerRenegotiation, QString()));
}

// Separates a renegotiation from the first negotiation for both the offer and the answer handler.
// PREACTIVE does not qualify although the call is accepted by then, because the first negotiation
// may still be under way.
bool CallsEngine::isRenegotiable() const
{
    const CallEntity& record = currentCall();
    const CallStates state = record.state();
    return !record.isMultiparty() && record.isAccepted() && !record.key().isPending() &&
           m_oneToOneRtc.hasConnection() &&
           (state == CallStates::ACTIVE || state == CallStates::RECONNECTING);
}

// Derives the call type from the description and then the media flags from that type, so the type
// has to be settled first. Returns false only for a payload without a description; the type is
// then None and the flags keep their values.
bool CallsEngine::checkRemoteOffer(const QString& offerPayload)
{
    CallEntity& record = call();
    const QString sdp = payload::sdpOf(offerPayload);
    if (sdp.isEmpty()) {
        record.setCallType(CallTypes::None);
        return false;
    }
    // Without the desktop stream label the track labels are not consulted, and the type that was
    // signalled stands.
    const bool hasStream = sdp.contains(QLatin1String(DesktopStream));
    if (hasStream) {
        const qsizetype camera = sdp.indexOf(QLatin1String(CameraTrack));
        const qsizetype screen = sdp.indexOf(QLatin1String(ScreenTrack));
        // The order of the tracks decides when both are present. Screen at position 400 and camera
        // at 900 gives ScreenSharing; camera at 400 and screen at 900 matches neither branch and
        // keeps the signalled type.
        if (screen == -1) {
            record.setCallType(camera == -1 ? CallTypes::Audio : CallTypes::Video);
        } else if (camera == -1 || screen < camera) {
            record.setCallType(CallTypes::ScreenSharing);
        }
    }
    record.setFlag(CallEntity::DesktopPeer, hasStream);
    if (record.hasOption(CallEntity::SeparateScreenTrack)) {
        // With a separate screen track, remote video means the camera alone: it is on only for a
        // Video call whose desktop peer does not announce the fake camera.
        record.setFlag(CallEntity::RemoteVideoOff,
                       record.callType() != CallTypes::Video ||
                           (hasStream && sdp.contains(QLatin1String(FakeCameraTrack))));
    } else {
        // Without a separate track a shared screen counts as remote video too, so only an Audio
        // call turns it off.
        record.setFlag(CallEntity::RemoteVideoOff, record.callType() == CallTypes::Audio);
    }
    if (!record.isMultiparty()) {
        // The camera starts only if there is a device, the call is Video and this side is not a
        // Viewer; any one of these missing mutes it. Conference records keep their own setting.
        record.setFlag(CallEntity::CameraMuted,
                       !(base::hasVideoCaptureDevice() && record.callType() == CallTypes::Video &&
                         record.mediaRole() != CallEntity::Viewer));
    }
    record.setFlag(CallEntity::RemoteDesktopOff, record.callType() != CallTypes::ScreenSharing);
    return true;
}

// Serves three situations: a meeting in which this side makes the offer, a call whose offer comes
// from the peer, and an outgoing call that was just answered, where signalingAnswer is the caller.
void CallsEngine::acceptCall()
{
    log(logcat::CallsManager, LogLevel::Info, 0, "call was accepted");
    CallEntity& record = call();
    const bool meetingCall = record.isOneToOneMeeting();
    record.setFlag(CallEntity::Accepted, true);
    // Accepted and PREACTIVE are set before the servers are requested, because connectIncoming
    // drops a reply for a call that is not accepted or no longer connecting.
    record.setState(CallStates::PREACTIVE);
    if (meetingCall && !record.hasFlag(CallEntity::RemoteOffers)) {
        // A connection that exists already is kept and used for the offer; only a missing one is
        // started.
        if (!m_oneToOneRtc.hasConnection() && !m_oneToOneRtc.startConnection(record)) {
            log(logcat::CallsManager, LogLevel::Error, 0, "acceptCall() startConnection failed");
            setErrorState(true);
            return;
        }
        continueOutgoing();
        return;
    }
    if (record.hasFlag(CallEntity::RemoteOffers)) {
        sender()->getTurnConfig([this](const QList<TurnConfig>& servers, bool relayOnly) {
            connectIncoming(servers, relayOnly || m_callerRelayOnly);
        });
        return;
    }
    // The callee accepted the user's call: what waited for it goes out.
    for (const QString& candidate : record.localCandidates(CallRtc::OneToOne)) {
        sender()->sendCandidate(candidate);
    }
    // These arrived before the answer. signalingAnswer hands the remote description over before it
    // calls acceptCall, so the connection can take them here.
    for (const QString& candidate : record.remoteCandidates(CallRtc::OneToOne)) {
        m_oneToOneRtc.addRemoteCandidate(candidate);
    }
}

// Runs when the server's reply arrives, by which time the call may have changed. It opens the
// connection for an accepted call and applies the offer if there is one.
void CallsEngine::connectIncoming(const QList<TurnConfig>& servers, bool relayOnly)
{
    CallEntity& record = call();
    // A reply is dropped when the call has ended meanwhile, or when an earlier reply has already
    // opened the connection, so two replies do not start it twice.
    if (!record.isConnecting() || !record.isAccepted() || m_oneToOneRtc.hasConnection()) {
        return;
    }
    // Stored in the record and not just passed on, because a meeting's offer may arrive much later
    // and applyRemoteOffer then reads the servers from there.
    record.setTurnServers(servers, relayOnly);
    if (!m_oneToOneRtc.startConnection(record)) {
        log(logcat::CallsManager, LogLevel::Error, 0, "acceptCall() startConnection failed");
        setErrorState(true);
        return;
    }
    // What the user switched while it rang.
    m_oneToOneRtc.setAudioEnabled(!record.hasFlag(CallEntity::MicrophoneMuted));
    m_oneToOneRtc.setCameraEnabled(!record.hasFlag(CallEntity::CameraMuted));
    // A meeting's offer may come later.
    if (!record.offer(CallRtc::OneToOne).isEmpty()) {
        applyRemoteOffer();
    }
}

// Needs an open connection and an offer in the record. The order is fixed: servers, then the
// description, then the candidates, which have nothing to attach to before the description is set.
// If the description is refused, no candidate is added.
void CallsEngine::applyRemoteOffer()
{
    CallEntity& record = call();
    m_oneToOneRtc.setTurnServers(record.turnServers(), record.hasOption(CallEntity::RelayOnly));
    if (!m_oneToOneRtc.setRemoteSdp(record.offer(CallRtc::OneToOne), true)) {
        log(logcat::CallsManager, LogLevel::Error, 0, "acceptCall() setRemoteSdp failed");
        setErrorState(true);
        return;
    }
    for (const QString& candidate : record.remoteCandidates(CallRtc::OneToOne)) {
        m_oneToOneRtc.addRemoteCandidate(candidate);
    }
}

// Separates the answer to a renegotiation from the first answer of an outgoing call. Answers for
// another call, for a conference or for a withdrawn offer are ignored; one that arrives while no
// answer can be due puts the call into the error state.
void CallsEngine::signalingAnswer(qint64 callId, bool audioOnly, const QString& answer)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("sig => answer received ( [callId] = %1, [audioOnly] = %2 )")
            .arg(quint64(callId))
            .arg(audioOnly ? 1 : 0));
    CallEntity& record = call();
    if (callId != record.callId()) {
        log(logcat::CallsManager, LogLevel::Error, 0,
            QStringLiteral("sig => answer ignored ( another call [callId] = %1 )").arg(quint64(callId)));
        return;
    }
    // A conference has no one-to-one connection: a participant's answer is no reason to end it.
    if (record.isMultiparty()) {
        log(logcat::CallsManager, LogLevel::Warn, 0, "sig => answer ignored, not for a conference call");
        return;
    }
    if (m_renegotiationOffered && isRenegotiable()) {
        // Cleared before the answer is applied, so a second answer to the same offer falls into
        // the branch below and is ignored.
        m_renegotiationOffered = false;
        record.setAnswer(CallRtc::OneToOne, answer);
        if (!m_oneToOneRtc.setRemoteSdp(answer, false)) {
            log(logcat::CallsManager, LogLevel::Error, 0, "signalingAnswer() setRemoteSdp failed");
            setErrorState(true);
            return;
        }
        // The peer's candidates that came before its answer.
        for (const QString& candidate : record.remoteCandidates(CallRtc::OneToOne)) {
            m_oneToOneRtc.addRemoteCandidate(candidate);
        }
        return;
    }
    if (isRenegotiable()) {
        // The answer to an offer this side withdrew when both renegotiated at once.
        log(logcat::CallsManager, LogLevel::Warn, 0,
            "sig => answer ignored, no renegotiation of the call waits for it");
        return;
    }
    // Only the side that made the offer, in a call still connecting, can be given a first answer.
    if (!record.isConnecting() || record.hasFlag(CallEntity::RemoteOffers)) {
        log(logcat::CallsManager, LogLevel::Warn, 0, "sig => answer ignored, unexpected call state");
        setErrorState(true);
        return;
    }
    record.setAnswer(CallRtc::OneToOne, answer);
    record.setOption(CallEntity::SeparateScreenTrack, false);
    const bool cameraMuted = record.hasFlag(CallEntity::CameraMuted);
    const bool sharingOff = record.hasFlag(CallEntity::SharingOff);
    // The peer knows the call type, so only a deviation from it is sent. Video with the camera
    // muted compares true with false and sends the muted state; Audio with the camera muted
    // compares true with true and sends nothing.
    if (cameraMuted != (record.callType() != CallTypes::Video)) {
        sender()->sendDisableVideo(cameraMuted);
    }
    // The same rule for the screen: sharing switched on in a Video call compares false with true
    // and is sent, while sharing off in that call is not.
    if (sharingOff != (record.callType() != CallTypes::ScreenSharing)) {
        sender()->sendScreenSharingDisabled(sharingOff);
    }
    if (record.mediaRole() != CallEntity::Broadcaster) {
        setRemoteVideoOff(audioOnly);
    }
    if (!m_oneToOneRtc.setRemoteSdp(answer, false)) {
        log(logcat::CallsManager, LogLevel::Error, 0, "signalingAnswer() setRemoteSdp failed");
        setErrorState(true);
        return;
    }
    const QString sdp = payload::sdpOf(answer);
    // An answer without a description leaves DesktopPeer as it was instead of clearing it.
    if (!sdp.isEmpty()) {
        record.setFlag(CallEntity::DesktopPeer, sdp.contains(QLatin1String(DesktopStream)));
    }
    // Comes last because acceptCall adds the waiting candidates, which need the description set
    // above. A meeting accepted earlier is left out: running acceptCall again would make a second
    // offer.
    if (!record.isAccepted()) {
        acceptCall();
    }
}

// Takes candidates only for the active one-to-one call with this id, and logs them redacted.
void CallsEngine::signalingCandidate(qint64 callId, const QString& candidate)
{
    CallEntity& record = call();
    if (callId != record.callId()) {
        log(logcat::CallsManager, LogLevel::Info, 0,
            QStringLiteral("sig => candidate ignored ( another call [uuid] = %1 )").arg(callId));
        return;
    }
    if (!record.isActive()) {
        log(logcat::CallsManager, LogLevel::Info, 0,
            QStringLiteral("sig => candidate ignored ( inactive state [uuid] = %1 )").arg(callId));
        return;
    }
    if (record.isMultiparty()) {
        log(logcat::CallsManager, LogLevel::Info, 0,
            QStringLiteral("sig => candidate ignored ( conference call [uuid] = %1 )").arg(callId));
        return;
    }
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("sig => candidate received ( [uuid] = %1, [candidate] = %2 )")
            .arg(callId)
            .arg(payload::redacted(candidate)));
    // Stored before the state is looked at, so a candidate that is too early is found later by
    // acceptCall, applyRemoteOffer or the renegotiation branch of signalingAnswer. One the record
    // does not take goes no further.
    if (!record.addRemoteCandidate(CallRtc::OneToOne, candidate)) {
        return;
    }
    // Before the remote description the candidate waits with the others.
    const CallStates state = record.state();
    if ((state == CallStates::PREACTIVE || state == CallStates::ACTIVE ||
         state == CallStates::RECONNECTING) &&
        m_oneToOneRtc.remoteSdpSet()) {
        m_oneToOneRtc.addRemoteCandidate(candidate);
    }
}

// Ends the call at the peer's wish, with no reply sent from here. A drop for another or an
// inactive call changes nothing.
void CallsEngine::signalingDrop(qint64 callId, bool upgraded)
{
    log(logcat::CallsManager, LogLevel::Info, 0,
        QStringLiteral("sig => drop received ( [callid] = %1 )").arg(callId));
    CallEntity& record = call();
    if (callId != record.callId()) {
        log(logcat::CallsManager, LogLevel::Info, 0,
            QStringLiteral("sig => drop ignored ( another call callid] = %1 )").arg(callId));
        return;
    }
    if (!record.isActive()) {
        log(logcat::CallsManager, LogLevel::Info, 0,
            QStringLiteral("sig => drop ignored ( inactive state [callid] = %1 )").arg(callId));
        return;
    }
    // Set before the state, so that code reacting to the new state can already tell that the peer
    // ended the call.
    m_droppedByRemote = true;
    // Only a one-to-one call can turn into UPGRADING; a conference dropped with upgraded set still
    // goes to DISCONNECTING.
    if (upgraded && !record.isMultiparty()) {
        record.setState(CallStates::UPGRADING);
    } else {
        record.setState(CallStates::DISCONNECTING);
    }
}

// Prepares a meeting between two users and lets it ring; neither a connection nor an offer exists
// yet. During another call the meeting's key gets a busy and the running record stays untouched.
void CallsEngine::startScheduledCall(base::meetings::ScheduledCall* scheduled, const QString& token,
                                     qint64 callId, CallTypes callType)
{
    if (scheduled == nullptr) {
        return;
    }
    const CallKey key(qint32(scheduled->model()->context()->organizationId()), scheduled->peerId(), callId);
    // Whoever scheduled the meeting makes the offer. If that is this user, the flag is false and
    // acceptCall goes on to create the offer; otherwise it waits for the peer's.
    const bool remoteOffers = scheduled->scheduledBy() != scheduled->model()->selfId();
    CallEntity& record = call();
    if (record.state() != CallStates::INACTIVE) {
        log(logcat::CallsManager, LogLevel::Warn, 0,
            "scheduled call start: the call state is active, send busy");
        sender()->sendBusy(key);
        return;
    }
    record.reset();
    record.setKey(key);
    record.setMediaRole(CallEntity::Participant);
    setStartFlags(record, callType);
    record.setFlag(CallEntity::RemoteOffers, remoteOffers);
    // Incoming is set on the scheduling side too, so both users have to accept.
    record.setFlag(CallEntity::Incoming | CallEntity::Meeting, true);
    record.setToken(token);
    // It rings: the devices open when the user accepts.
    record.setState(CallStates::CONNECTING);
}

// The shared conference preparation fills the record and decides whether the call may start. When
// it refuses, neither the flag nor the state is changed.
void CallsEngine::startQuickCall(const base::CVPeerData* peer, base::ConferenceCallParams parameters)
{
    if (!prepareConferenceStart(peer, parameters, "startQuickCall")) {
        return;
    }
    // Set before CONNECTING, so that code reacting to the state change already sees a quick call.
    call().setFlag(CallEntity::QuickCall, true);
    call().setState(CallStates::CONNECTING);
}

} // namespace cvd::calls
