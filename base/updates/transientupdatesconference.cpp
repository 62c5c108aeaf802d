// The conference kinds of TransientUpdatesHandler: the conference calls of the context's chats
// follow the server by version, and the media signaling goes to the calls manager unread.

#include "base/calls/callsmanager.h"
#include "base/context/contextmodel.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvpeerdata.h"
#include "base/updates/transientupdateshandler.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/updates.h"

namespace cvd::base {

namespace {

using calls::CallsManager;

// Runs f at once and on the calling thread, so callers may hand it lambdas that capture their
// locals by reference. With no signaling instance f is not run at all and the update has no
// further effect, without a log line.
template <typename F> void toSignaling(F f)
{
    if (calls::CallSignaling* signaling = calls::CallSignaling::instance()) {
        f(*signaling);
    }
}

// A missing calls manager counts as not being in the state. In ConferenceCallDrop that leads to
// the plain drop, in ConferenceCallChanged to no hand-over step.
bool currentCallIn(CallStates state)
{
    CallsManager* manager = CallsManager::instance();
    return manager != nullptr && manager->currentCall().state() == state;
}

// Signaling knows a call by its peer and its number together. The peer is read without a null
// test, so each caller must have refused a missing peer before it builds the key.
calls::OrgCallId callKey(const CVPeerData* peer, qint64 callId)
{
    return {peer->orgPeerId(), callId};
}

// Gives the one-digit form the trace of CallParticipantStateChanged is made of. The text holds no
// percent sign, so it can be inserted before later arg() calls without adding a placeholder.
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Resolves the peer and call that the handlers below start from. A null peer or call in the result
// is an ordinary outcome that each handler judges for itself, since some need just the peer and
// others the registered call too.
TransientUpdatesHandler::ConferencePeer
TransientUpdatesHandler::conferencePeer(const tl::Ptr<tl::calls::conference::TLConferencePeer>& peer,
                                        qint64 callId) const
{
    ConferencePeer found;
    // The key is filled in before any lookup, so log lines can print it even when the peer turns
    // out to be unknown.
    found.peerId = ContextModel::peerOfConference(peer);
    ContextModel* registry = model();
    // A peer that is found proves the registry exists. Code after a null test of found.peer relies
    // on this when it uses model() without testing it again.
    found.peer = registry != nullptr ? registry->peer(found.peerId) : nullptr;
    ConferenceCall* call = registry != nullptr ? registry->conferenceCall(found.peerId) : nullptr;
    // The registry is asked by peer, not by call number, so the number has to be compared here. If
    // the peer's registered call is 7 and the update speaks of 5, the result has the peer but a
    // null call, and a late update of an ended call cannot touch the one that followed it.
    found.call = call != nullptr && call->callId() == callId ? call : nullptr;
    return found;
}

// Writes a log line whichever branch is taken and changes no state: the registry and the signaling
// are left as they were.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallCreated& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    if (found.peer == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallCreated ([callId = %1]) -> peer not found")
                     .arg(qint64(update.callId)));
    } else if (!found.peer->isConversation()) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallCreated ([callId = %1]) -> peer isn't conversation")
                     .arg(qint64(update.callId)));
    } else {
        writeLog(LogLevel::Info, 1,
                 QStringLiteral("ConferenceCallCreated: [rid] = %1, [callId = %2])")
                     .arg(found.peerId.id)
                     .arg(qint64(update.callId)));
    }
}

// Needs the registered call as well as the peer, because the moderation test below reads it.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallChanged& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    if (found.peer == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallChanged ( [callId = %1]) -> peer not found")
                     .arg(qint64(update.callId)));
        return;
    }
    if (found.call == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallChanged ([rid] = %1, [callId = %2]) -> call not found")
                     .arg(found.peerId.id)
                     .arg(qint64(update.callId)));
        return;
    }
    // The hand-over is settled first, while found.call is still the call as it was before the
    // change. Once the change has been signaled below, that pointer may no longer be the
    // registered call, so a test of it must not be moved further down.
    if (found.call->isModerated() && currentCallIn(CallStates::HANDING_OVER)) {
        toSignaling([](calls::CallSignaling& signaling) { signaling.endCallForAll(); });
    }
    // Key and type are copied into locals before signaling, so what follows does not depend on
    // found.call.
    const calls::OrgCallId key = callKey(found.peer, update.callId);
    const ConferenceCallType type = ConferenceCallType::fromTL(update.type);
    toSignaling(
        [&](calls::CallSignaling& signaling) { signaling.signalingConferenceCallChanged(key, type); });
    // The manager may have replaced the registered call.
    const ConferenceCall* call = model()->conferenceCall(found.peerId);
    // Prints the kind held by the registry after the change. If the peer has no conference call
    // any more, the kind from the update stands in for it.
    writeLog(LogLevel::Info, 1,
             QStringLiteral("ConferenceCallChanged ([chatId] = %1, [callId = %2], [type = %3])")
                 .arg(found.peerId.id)
                 .arg(qint64(update.callId))
                 .arg(call != nullptr ? call->type().kind : type.kind));
}

// The registered call is not asked for here: a known conversation is enough, and a join whose call
// the registry does not hold is still passed on.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallJoined& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    if (found.peer == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallJoined ([callId = %1]) -> peer not found")
                     .arg(qint64(update.callId)));
        return;
    }
    if (!found.peer->isConversation()) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallJoined ([callId = %1]) -> peer isn't conversation")
                     .arg(qint64(update.callId)));
        return;
    }
    writeLog(LogLevel::Info, 1,
             QStringLiteral("ConferenceCallJoined ([rid] = %1, [callId = %2])")
                 .arg(found.peerId.id)
                 .arg(qint64(update.callId)));
    // The invitation is closed before the payload is looked at, so it goes away even when the join
    // data turns out to be of an unsupported kind and the method stops below.
    if (CVAppManager* manager = CVAppManager::instance()) {
        manager->host()->closeConferenceInvitation();
    }
    // Absent data and data of another kind both end up as null here and are refused together. The
    // pointer belongs to update.data, which outlives the lambda below because the lambda runs
    // before this method returns.
    const auto* janus = update.data ? update.data->asConferenceCallJoinDataJanus() : nullptr;
    if (janus == nullptr) {
        writeLog(LogLevel::Error, 1, QStringLiteral("ConferenceCallJoined unsupported data"));
        return;
    }
    const calls::OrgCallId key = callKey(found.peer, update.callId);
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingConferenceCallJoined(key, janus->answer.toQString());
    });
}

// Unlike the join, this asks just for a known peer: it does not test for a conversation and does
// not need the registered call, so a drop still reaches signaling when the registry holds no such
// call.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallDrop& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    if (found.peer == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallDrop ([rid] = %1, [callId = %2]) -> call not found")
                     .arg(found.peerId.id)
                     .arg(qint64(update.callId)));
        return;
    }
    writeLog(LogLevel::Info, 1,
             QStringLiteral("ConferenceCallDrop ([rid] = %1, [callId = %2])")
                 .arg(found.peerId.id)
                 .arg(qint64(update.callId)));
    // A current call that is already disconnecting is told that it can drop now. In any other
    // state, or with no calls manager, the drop itself is signaled. Both paths pass the bare call
    // number and not the peer key.
    if (currentCallIn(CallStates::DISCONNECTING)) {
        toSignaling([&](calls::CallSignaling& signaling) {
            signaling.signalingConferenceCallCanDrop(update.callId);
        });
    } else {
        toSignaling([&](calls::CallSignaling& signaling) { signaling.signalingDrop(update.callId, false); });
    }
    // Being kicked also takes the conference call out of the registry, after which
    // conferencePeer() finds no call for this peer. A drop with another reason, or with none,
    // leaves the registered call in place.
    if (update.reason && update.reason->asConferenceCallDropReasonKicked() != nullptr) {
        model()->removeConferenceCall(found.peerId);
    }
}

// Applies the same two peer conditions as isConferencePeer() but returns without a log line when
// one fails. A missing registered call does not stop the answer.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallAnswerAudio& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    if (found.peer == nullptr || !found.peer->isConversation()) {
        return;
    }
    writeLog(LogLevel::Info, 1,
             QStringLiteral("ConferenceCallAnswerAudio ([rid] = %1, [callId = %2])")
                 .arg(found.peerId.id)
                 .arg(qint64(update.callId)));
    const calls::OrgCallId key = callKey(found.peer, update.callId);
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingConferenceCallAnswerAudio(key, update.answer.toQString());
    });
}

// Logs the refusal of a kind that needs a conversation peer; true when the peer passes.
bool TransientUpdatesHandler::isConferencePeer(const ConferencePeer& found, const char* kind,
                                               qint64 callId) const
{
    // The null test has to stay ahead of the conversation test, which reads the peer. The two
    // refusals are logged apart, so the log tells an unknown peer from one of the wrong kind. The
    // registered call is not judged here; a handler that needs it tests found.call itself.
    if (found.peer == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("%1 ([callId = %2]) -> peer not found").arg(QLatin1String(kind)).arg(callId));
        return false;
    }
    if (!found.peer->isConversation()) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("%1 ([callId = %2]) -> peer isn't conversation")
                     .arg(QLatin1String(kind))
                     .arg(callId));
        return false;
    }
    return true;
}

// Video counterpart of the audio answer. The peer passes through isConferencePeer(), so a refusal
// leaves an error line under the name given here.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallAnswerVideo& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    if (!isConferencePeer(found, "ConferenceCallAnswerVideo", update.callId)) {
        return;
    }
    writeLog(LogLevel::Info, 1,
             QStringLiteral("ConferenceCallAnswerVideo ([rid] = %1, [callId = %2])")
                 .arg(found.peerId.id)
                 .arg(qint64(update.callId)));
    const calls::OrgCallId key = callKey(found.peer, update.callId);
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingConferenceCallAnswerVideo(key, update.answerVideo.toQString());
    });
}

// Routes one network candidate to the connection it belongs to: audio, published video, or one
// subscription to another's video. Exactly one branch runs, and the type alone decides which.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallCandidate& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    if (!isConferencePeer(found, "ConferenceCallCandidate", update.callId)) {
        return;
    }
    writeLog(LogLevel::Info, 1,
             QStringLiteral("ConferenceCallCandidate ([rid] = %1, [callId = %2])")
                 .arg(found.peerId.id)
                 .arg(qint64(update.callId)));
    const calls::OrgCallId key = callKey(found.peer, update.callId);
    // Converted once ahead of the branches, as the three routes pass on the same text.
    const QString candidate = update.candidate.toQString();
    // May be null when the update has no type. Each test below checks for that, so a missing type
    // falls through to the error branch.
    tl::calls::conference::TLConferenceCallCandidateType* type = update.candidateType.data();
    if (type != nullptr && type->asConferenceCallCandidateTypeAudio() != nullptr) {
        toSignaling([&](calls::CallSignaling& signaling) {
            signaling.signalingAudioConferenceCallCandidate(key, candidate);
        });
    } else if (type != nullptr && type->asConferenceCallCandidateTypeVideoPub() != nullptr) {
        toSignaling([&](calls::CallSignaling& signaling) {
            signaling.signalingConferenceCallPublisherCandidate(key, candidate);
        });
    } else if (const auto* sub = type != nullptr ? type->asConferenceCallCandidateTypeVideoSub() : nullptr) {
        toSignaling([&](calls::CallSignaling& signaling) {
            signaling.signalingConferenceCallSubscriberCandidate(key, sub->subscriptionId, candidate);
        });
    } else {
        // A candidate of unknown type is dropped after this line. An absent type is printed as 0.
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallCandidate: unknown candidate type -> %1")
                     .arg(type != nullptr ? type->typeId() : 0u));
    }
}

// Carries an offer for a video subscription. It is stricter than the answers and candidates: the
// registered call must have the update's number, although just the key is passed on.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallVideoSubscribed& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    if (!isConferencePeer(found, "ConferenceCallVideoSubscribed", update.callId)) {
        return;
    }
    if (found.call == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ConferenceCallVideoSubscribed ([callId = %1]) -> call not found")
                     .arg(qint64(update.callId)));
        return;
    }
    // Zero stands for no subscription. Such an offer is refused because the number is what its
    // later subscriber candidates are matched by.
    if (update.subscriptionId == 0) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ConferenceCallVideoSubscribed: subscriptionId is null"));
        return;
    }
    writeLog(
        LogLevel::Info, 1,
        QStringLiteral("ConferenceCallVideoSubscribed ([rid] = %1, [callId = %2], [subscriptionId = %3])")
            .arg(found.peerId.id)
            .arg(qint64(update.callId))
            .arg(qint32(update.subscriptionId)));
    const calls::OrgCallId key = callKey(found.peer, update.callId);
    // The participant goes along with the offer, so that signaling can tell whose video the
    // subscription carries.
    const CallParticipantId owner = CallParticipantId::fromTL(update.participantId);
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingConferenceCallOffer(key, update.offerVideo.toQString(), update.subscriptionId,
                                               owner);
    });
}

// The call of a participant update after its version check; null when it was refused, logged and
// a full sync asked for.
ConferenceCall* TransientUpdatesHandler::participantCall(const ConferencePeer& found, const char* kind,
                                                         const char* missingPeer, qint64 callId,
                                                         qint32 version, const QString& trace) const
{
    // A missing peer or call ends here without a full sync: there is no call object to ask for
    // one. The wording for the missing peer comes from the caller, as the kinds name it
    // differently.
    if (found.peer == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("%1 ([callId = %2]) -> %3")
                     .arg(QLatin1String(kind))
                     .arg(callId)
                     .arg(QLatin1String(missingPeer)));
        return nullptr;
    }
    if (found.call == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("%1 ([rid] = %2, [callId = %3]) -> call not found")
                     .arg(QLatin1String(kind))
                     .arg(found.peerId.id)
                     .arg(callId));
        return nullptr;
    }
    // Fills the last open placeholder, which the callers could not do because the local version is
    // known only once the call is found. It is written before acceptVersion(), so the line shows
    // the local version that the check is about to compare.
    writeLog(LogLevel::Info, 1, trace.arg(found.call->version()));
    // The check comes before any change to the participants. A refused update is not applied in
    // part; it is given up as a whole and the call's full state is requested in its place.
    if (!found.call->acceptVersion(version)) {
        writeLog(LogLevel::Info, 1,
                 QStringLiteral("%1: version mismatch full call sync needed").arg(QLatin1String(kind)));
        found.call->requestFullInfo();
        return nullptr;
    }
    return found.call;
}

// Builds its trace first, then lets participantCall() do the lookups, the logging and the version
// check, and touches the participants only if a call comes back. The two participant handlers that
// follow have the same shape.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateCallParticipantConnected& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    const CallParticipantId id = CallParticipantId::fromTLParticipant(update.participant);
    // The text has five placeholders and gets four values here. Each arg() fills the lowest number
    // left, so %5 stays open for the local version; adding a field means keeping the local version
    // as the highest number.
    const QString trace = QStringLiteral("CallParticipantConnected ([rid] = %1, [callId = %2], [uid = %3],"
                                         "[version_remote = %4], [version_local = %5])")
                              .arg(found.peerId.id)
                              .arg(qint64(update.callId))
                              .arg(id.id)
                              .arg(qint32(update.version));
    ConferenceCall* call = participantCall(found, "CallParticipantConnected", "peer not found", update.callId,
                                           update.version, trace);
    if (call == nullptr) {
        return;
    }
    // addParticipant() may give back nothing, in which case there is no one to mark. The connected
    // flag is set on top of what the participant's own data says, because this kind of update
    // itself means the connection is there.
    if (const ConferenceCall::Participant participant = call->addParticipant(update.participant)) {
        participant->setFlag(ConferenceCallParticipant::IsConnected, true);
    }
}

// Needs just the participant's id, not the full participant, as the entry is taken out of the call
// by that id.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateCallParticipantDisconnected& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    const CallParticipantId id = CallParticipantId::fromTL(update.participantId);
    const QString trace =
        QStringLiteral("CallParticipantDisconnected ([chatId] = %1, [callId = %2], [uid = %3],"
                       "[version_remote = %4], [version_local = %5])")
            .arg(found.peerId.id)
            .arg(qint64(update.callId))
            .arg(id.id)
            .arg(qint32(update.version));
    ConferenceCall* call = participantCall(found, "CallParticipantDisconnected", "chat not found",
                                           update.callId, update.version, trace);
    if (call != nullptr) {
        call->removeParticipant(id);
    }
}

// Replaces the state of a participant the call already holds. Unlike the connected update, it does
// not add a participant it cannot find.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateCallParticipantStateChanged& update)
{
    const ConferencePeer found = conferencePeer(update.peer, update.callId);
    const CallParticipantId id = CallParticipantId::fromTLParticipant(update.participant);
    // Null when the update has no participant or the participant has no state. It serves the trace
    // alone.
    const tl::calls::conference::TLCallParticipantState* fields =
        update.participant ? update.participant->state.data() : nullptr;
    // Nine zeros are the fallback, so the indexes 0 to 8 used below exist whether or not there is
    // a state to read.
    QStringList values(9, flag(false));
    if (fields != nullptr) {
        // The order must match the labels of the trace: values[0] goes to %4 as isConnected, and
        // values[8] to %12 as isLeaving.
        values = {
            flag(fields->isConnected),      flag(fields->videoPublished), flag(fields->videoMuted),
            flag(fields->svcEnabled),       flag(fields->audioMuted),     flag(fields->isRequestedToSpeak),
            flag(fields->isAllowedToSpeak), flag(fields->isSpeaking),     flag(fields->isLeaving)};
    }
    // The first arg() call takes nine strings and fills %1 to %9; the second takes five and fills
    // %10 to %14. The last of these is itself the text %1, so the finished trace again has one
    // open placeholder. If the call's version is 12, participantCall() turns that %1 into 12. A
    // call with several strings replaces in one pass, so the inserted %1 is not filled too early.
    const QString trace =
        QStringLiteral(
            "CallParticipantStateChanged ([rid] = %1, [callId = %2], [rid_user = %3], "
            "[isConnected = %4], [videoPublished = %5], [videoMuted = %6], [svcEnabled = %7], "
            "[audioMuted = %8], [isRequestedToSpeak = %9], [isAllowedToSpeak = %10], "
            "[isSpeaking = %11], [isLeaving = %12], [version_remote = %13], [version_local = %14])")
            .arg(QString::number(found.peerId.id), QString::number(qint64(update.callId)),
                 QString::number(id.id), values[0], values[1], values[2], values[3], values[4], values[5])
            .arg(values[6], values[7], values[8], QString::number(qint32(update.version)),
                 QStringLiteral("%1"));
    // Does the version check before the participant is looked up, so an update that is out of step
    // asks for a sync whether or not the participant is known.
    ConferenceCall* call = participantCall(found, "CallParticipantStateChanged", "chat not found",
                                           update.callId, update.version, trace);
    if (call == nullptr) {
        return;
    }
    if (const ConferenceCall::Participant participant = call->participant(id)) {
        participant->setState(update.participant->state);
        return;
    }
    // The version has been accepted by now, so the version check will not reveal the gap. A
    // participant missing at this point means the local list is incomplete, and the full call is
    // fetched rather than one entry made from this update.
    writeLog(LogLevel::Info, 1,
             QStringLiteral("CallParticipantStateChanged: participant not found full call sync needed"));
    call->requestFullInfo();
}

// Only reports the slow link to the log; the call is not changed. A link type that is absent or
// neither audio nor video leaves the name empty in the line.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateSlowLink& update)
{
    QString link;
    if (update.linkType && update.linkType->asLinkTypeAudio() != nullptr) {
        link = QStringLiteral("audio");
    } else if (update.linkType && update.linkType->asLinkTypeVideo() != nullptr) {
        link = QStringLiteral("video");
    }
    writeLog(LogLevel::Info, 1,
             QStringLiteral("SlowLink ([callId] = %1, [linkType = %2], [uid = %3], [bitrate = %4])")
                 .arg(qint64(update.callId))
                 .arg(link)
                 .arg(CallParticipantId::fromTL(update.participant).id)
                 .arg(qint32(update.bitrate)));
}

} // namespace cvd::base
