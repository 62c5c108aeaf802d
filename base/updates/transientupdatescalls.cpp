// The call kinds of TransientUpdatesHandler: one-to-one signaling and conference calls. The
// signaling texts go to the calls manager unread once their sender is the call's and the call is
// one-to-one; it checks the call id and state again.

#include "base/api/apiwrapper.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvpeerdata.h"
#include "base/updates/transientupdateshandler.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/updates.h"

#include <algorithm>

namespace cvd::base {

namespace {

using calls::CallsManager;

QString text(const tl::core::TLstring& value)
{
    return value.toQString();
}

// The current call, or null without a calls manager.
const calls::CallEntity* currentCall()
{
    CallsManager* manager = CallsManager::instance();
    return manager != nullptr ? &manager->currentCall() : nullptr;
}

// Without a calls manager this is false, so callers need no null check of their own.
bool isCallActive()
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->isActive();
}

// One-to-one signaling that names no sender, or whose sender is a participant, says nothing of a
// conference as a whole: a conference has no one-to-one connection to answer or to end.
bool isConferenceCall()
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->isMultiparty();
}

// False also when there is no calls manager, so signaling is then refused as belonging to another
// organization.
bool isCurrentOrganization(qint32 organizationId)
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->organizationId() == organizationId;
}

// Runs f on the signaling object if one exists; otherwise the message is dropped without a log
// line, and callers need not test for it.
template <typename F> void toSignaling(F f)
{
    if (calls::CallSignaling* signaling = calls::CallSignaling::instance()) {
        f(*signaling);
    }
}

} // namespace

// Translates the wire offer into an Offer that can be stored after the update is gone, then takes
// one of three ways. A peer already in the registry rings at once, an unknown user is loaded first
// through waitForCaller(), and anything else is logged as not found.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateOffer& update)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("Offer"));
    const PeerId peerId = PeerId::fromTLPeer(update.peer);
    Offer offer;
    offer.id = {{update.organizationId, peerId}, update.callId};
    const tl::calls::TLOffer* offered = update.offer.data();
    // The body and its relay settings are both optional: if either is absent, the turn list stays
    // empty and relayOnly keeps its initial value.
    if (const tl::calls::TL_turnConfigs* configs =
            offered != nullptr && offered->turnConfigs ? offered->turnConfigs->asTurnConfigs() : nullptr) {
        offer.relayOnly = configs->relayOnly;
        for (const auto& turn : configs->turns) {
            if (!turn.isNull()) {
                offer.turns.append({text(turn->url), text(turn->username), text(turn->credential)});
            }
        }
    }
    // Only a body that says audioOnly makes an audio call; an offer without a body counts as video
    // with an empty payload.
    offer.callType = offered != nullptr && offered->audioOnly ? CallTypes::Audio : CallTypes::Video;
    offer.payload = offered != nullptr ? text(offered->payload) : QString();
    const ContextModel* registry = model();
    // Only a user with a nonzero id can be fetched by getUsers(). Any other unknown peer, and the
    // case of no registry at all, falls through to the error below.
    if (registry != nullptr && registry->peer(peerId) == nullptr && peerId.kind == PeerId::User &&
        peerId.id != 0) {
        waitForCaller(offer);
        return;
    }
    if (registry == nullptr || registry->peer(peerId) == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Offer: peer not found"));
        return;
    }
    ring(offer);
}

void TransientUpdatesHandler::ring(const Offer& offer) const
{
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingOfferP2P(offer.id, offer.callType, offer.payload, offer.turns, offer.relayOnly);
    });
}

// Parks the offer under its call id and requests the caller's user record. The callback carries
// the call id instead of a reference to the entry, so onCallerLoaded() looks the entry up again
// and does nothing if it has gone.
void TransientUpdatesHandler::waitForCaller(const Offer& offer)
{
    const qint64 callId = offer.id.callId;
    Context* owner = context();
    if (owner == nullptr || owner->apiWrapper() == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Offer: peer not found"));
        return;
    }
    // A second offer with a waiting call id is refused with the same log line as a full map. This
    // keeps the first offer and the signaling already held for it from being overwritten.
    if (m_waitingOffers.contains(callId) || m_waitingOffers.size() >= MaxWaitingOffers) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Offer: too many offers waiting for their callers"));
        return;
    }
    writeLog(LogLevel::Info, 0, QStringLiteral("Offer: loading the caller"));
    WaitingOffer& waiting = m_waitingOffers[callId];
    waiting.offer = offer;
    waiting.request = owner->apiWrapper()->getUsers({offer.id.peer.peerId.id},
                                                    [this, callId](bool) { onCallerLoaded(callId); });
}

// Ends the wait for one offer: it either rings and replays what was held, or discards both. The
// callback's success flag is ignored, because the registry lookup below decides whether the caller
// is now known.
void TransientUpdatesHandler::onCallerLoaded(qint64 callId)
{
    const auto found = m_waitingOffers.find(callId);
    if (found == m_waitingOffers.end()) {
        return;
    }
    // Copied out and erased before anything else runs, so ringing and replaying use no reference
    // into the map and the slot is free again on every path.
    const WaitingOffer waiting = *found;
    m_waitingOffers.erase(found);
    // A drop anywhere among the held updates means the call ended before it could ring. The offer
    // is then discarded along with all its held signaling, so the user is not rung for a call that
    // is over.
    const bool dropped = std::any_of(waiting.held.cbegin(), waiting.held.cend(), [](const auto& update) {
        return update->typeId() == tl::updates::TL_transientUpdateDrop::TypeId;
    });
    if (dropped) {
        writeLog(LogLevel::Info, 0, QStringLiteral("Offer: dropped while its caller was loading"));
        return;
    }
    const ContextModel* registry = model();
    if (registry == nullptr || registry->peer(waiting.offer.id.peer.peerId) == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Offer: peer not found"));
        return;
    }
    // The offer goes out before the held updates, because their handlers test the current call and
    // would refuse signaling for a call not yet announced.
    ring(waiting.offer);
    // Replayed in order of arrival through the base class's process(), which accepts the general
    // update type. Each update then meets the same checks as one that has just arrived.
    for (const tl::Ptr<tl::updates::TLTransientUpdate>& update : waiting.held) {
        AbstractTransientUpdatesHandler::process(*update);
    }
}

// Answers whether the update belongs to an offer still waiting for its caller, and keeps it if
// there is room. With only call 7 waiting, a candidate for call 7 is appended and gives true,
// while a candidate for call 8 gives false and is left to the normal handling.
bool TransientUpdatesHandler::holdsForWaitingOffer(const tl::Ptr<tl::updates::TLTransientUpdate>& update)
{
    if (m_waitingOffers.isEmpty() || update.isNull()) {
        return false;
    }
    qint64 callId = 0;
    // The type id is matched before each cast, which is what makes the static_cast valid. Kinds
    // outside these four, an answer among them, are not held.
    switch (update->typeId()) {
    case tl::updates::TL_transientUpdateCandidate::TypeId:
        callId = static_cast<const tl::updates::TL_transientUpdateCandidate&>(*update).callId;
        break;
    case tl::updates::TL_transientUpdateDrop::TypeId:
        callId = static_cast<const tl::updates::TL_transientUpdateDrop&>(*update).callId;
        break;
    case tl::updates::TL_transientUpdateVideoDisabled::TypeId:
        callId = static_cast<const tl::updates::TL_transientUpdateVideoDisabled&>(*update).callId;
        break;
    case tl::updates::TL_transientUpdateScreenSharingDisabled::TypeId:
        callId = static_cast<const tl::updates::TL_transientUpdateScreenSharingDisabled&>(*update).callId;
        break;
    default:
        return false;
    }
    const auto found = m_waitingOffers.find(callId);
    if (found == m_waitingOffers.end()) {
        return false;
    }
    // Beyond the limit the update is logged and not stored, yet the result is still true: it
    // belongs to the waiting offer, and there is no call yet to apply it to.
    if (found->held.size() < MaxHeldSignaling) {
        found->held.append(update);
    } else {
        writeLog(LogLevel::Error, 0, QStringLiteral("Offer: too much signaling while its caller loads"));
    }
    return true;
}

// The tests run from the general to the particular: an active call, its organization, the sender,
// then the kind of call. The first that fails writes its own log line and ends the handling, so
// the log shows only the first mismatch.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateAnswer& update)
{
    if (!isCallActive()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Answer: call inactive"));
        return;
    }
    if (!isCurrentOrganization(update.organizationId)) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Answer: other organization id"));
        return;
    }
    if (!isFromCallPeer(update.callParticipant)) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Answer: not from the call's peer"));
        return;
    }
    if (isConferenceCall()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Answer: not for a conference call"));
        return;
    }
    // An answer without a body is still delivered, as not audio-only and with an empty payload.
    const tl::calls::TLAnswer* answer = update.answer.data();
    const bool audioOnly = answer != nullptr && answer->audioOnly;
    const QString payload = answer != nullptr ? text(answer->payload) : QString();
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingAnswer(update.callId, audioOnly, payload);
    });
}

// Uses the same four tests in the same order as an answer. The trace line comes before them, so
// refused candidates also leave their call id in the log.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateCandidate& update)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("Candidate: %1").arg(qint64(update.callId)));
    if (!isCallActive()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Candidate: call inactive"));
        return;
    }
    if (!isCurrentOrganization(update.organizationId)) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Candidate: other organization id"));
        return;
    }
    if (!isFromCallPeer(update.callParticipant)) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Candidate: not from the call's peer"));
        return;
    }
    if (isConferenceCall()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Candidate: not for a conference call"));
        return;
    }
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingCandidate(update.callId, text(update.message));
    });
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateDrop& update)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("Drop: %1").arg(qint64(update.callId)));
    if (!isCallActive()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Drop: call inactive"));
        return;
    }
    if (!isCurrentOrganization(update.organizationId)) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Drop: organization id"));
        return;
    }
    if (!isFromCallPeer(update.callParticipant)) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Drop: not from the call's peer"));
        return;
    }
    // A participant who leaves a conference ends only their own part; the conference's own drop
    // comes as a conference update.
    if (isConferenceCall()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Drop: not for a conference call"));
        return;
    }
    // True only when a reason is present and is the call-upgraded one. A missing reason or any
    // other kind is passed on as an ordinary drop.
    const bool upgraded = update.reason && update.reason->asDropReasonCallUpgraded() != nullptr;
    toSignaling([&](calls::CallSignaling& signaling) { signaling.signalingDrop(update.callId, upgraded); });
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateRequestCallRenegotiation&)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("RequestCallRenegotiation"));
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateAcceptCallRenegotiation&)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("AcceptCallRenegotiation"));
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateDeclineCallRenegotiation&)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("DeclineCallRenegotiation"));
}

// Both ids must match, and without a calls manager nothing does. The video and screen sharing
// handlers depend on this test because the signaling calls they make carry no call id.
bool TransientUpdatesHandler::isCurrentCall(qint32 organizationId, qint64 callId) const
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->organizationId() == organizationId && call->callId() == callId;
}

// In a one-to-one call the sender must be the very user at the other end: with peer user 5, a
// sender 5 passes and a sender 6 does not. In a conference the sender must be among the
// participants of the conference registered for the call's peer. A sender that yields no id is
// refused in both cases.
bool TransientUpdatesHandler::isFromCallPeer(const tl::Ptr<tl::calls::TLCallParticipant>& sender) const
{
    const calls::CallEntity* call = currentCall();
    const CallParticipantId from = CallParticipantId::fromTLSender(sender);
    if (call == nullptr || from.isNull()) {
        return false;
    }
    const PeerId peer = call->peerId();
    if (!call->isMultiparty()) {
        return peer.kind == PeerId::User && from == CallParticipantId::forUser(peer.id);
    }
    const ContextModel* registry = model();
    const ConferenceCall* conference = registry != nullptr ? registry->conferenceCall(peer) : nullptr;
    // The registered conference must have the current call's id, so that the participants of a
    // different call under the same peer do not vouch for the sender.
    return conference != nullptr && conference->callId() == call->callId() &&
           conference->participant(from) != nullptr;
}

// The call's identity is tested before its activity, so an update that arrives with no calls
// manager is logged as another id, not as an inactive call.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateVideoDisabled& update)
{
    const bool disabled = update.disabled;
    writeLog(LogLevel::Info, 1,
             QStringLiteral("VideoDisabled: %1 %2").arg(qint64(update.callId)).arg(int(disabled)));
    if (!isCurrentCall(update.organizationId, update.callId)) {
        writeLog(LogLevel::Error, 0, QStringLiteral("VideoDisabled: another id"));
        return;
    }
    if (!isCallActive()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("VideoDisabled: call inactive"));
        return;
    }
    if (isConferenceCall()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("VideoDisabled: not for a conference call"));
        return;
    }
    // The flag is passed on as received, so the same update serves both to disable the remote
    // video and to lift that again.
    toSignaling([&](calls::CallSignaling& signaling) { signaling.disableRemoteVideo(disabled); });
}

// Follows the same tests as the video update but ends in a separate signaling call, so the remote
// screen and the remote camera are switched independently.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateScreenSharingDisabled& update)
{
    const bool disabled = update.disabled;
    writeLog(LogLevel::Info, 1,
             QStringLiteral("ScreenSharingDisabled: %1 %2").arg(qint64(update.callId)).arg(int(disabled)));
    if (!isCurrentCall(update.organizationId, update.callId)) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ScreenSharingDisabled: another id"));
        return;
    }
    if (!isCallActive()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ScreenSharingDisabled: call inactive"));
        return;
    }
    if (isConferenceCall()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ScreenSharingDisabled: not for a conference call"));
        return;
    }
    toSignaling([&](calls::CallSignaling& signaling) { signaling.disableRemoteDesktopVideo(disabled); });
}

} // namespace cvd::base
