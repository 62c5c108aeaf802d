// The call kinds of TransientUpdatesHandler: one-to-one signaling and conference calls. The
// signaling texts go to the calls manager unread once their sender is the call's and the call is
// one-to-one; it checks the call id and state again.

#include "base/calls/callsmanager.h"
#include "base/context/contextmodel.h"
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

bool isCurrentOrganization(qint32 organizationId)
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->organizationId() == organizationId;
}

template <typename F> void toSignaling(F f)
{
    if (calls::CallSignaling* signaling = calls::CallSignaling::instance()) {
        f(*signaling);
    }
}

} // namespace

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateOffer& update)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("Offer"));
    const PeerId peerId = PeerId::fromTLPeer(update.peer);
    ContextModel* registry = model();
    if (registry == nullptr || registry->peer(peerId) == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Offer: peer not found"));
        return;
    }
    QList<calls::TurnConfig> turns;
    bool relayOnly = true;
    const tl::calls::TLOffer* offer = update.offer.data();
    if (const tl::calls::TL_turnConfigs* configs =
            offer != nullptr && offer->turnConfigs ? offer->turnConfigs->asTurnConfigs() : nullptr) {
        relayOnly = configs->relayOnly;
        for (const auto& turn : configs->turns) {
            if (!turn.isNull()) {
                turns.append({text(turn->url), text(turn->username), text(turn->credential)});
            }
        }
    }
    const calls::OrgCallId id{{update.organizationId, peerId}, update.callId};
    const CallTypes callType = offer != nullptr && offer->audioOnly ? CallTypes::Audio : CallTypes::Video;
    const QString payload = offer != nullptr ? text(offer->payload) : QString();
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingOfferP2P(id, callType, payload, turns, relayOnly);
    });
}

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
    const tl::calls::TLAnswer* answer = update.answer.data();
    const bool audioOnly = answer != nullptr && answer->audioOnly;
    const QString payload = answer != nullptr ? text(answer->payload) : QString();
    toSignaling([&](calls::CallSignaling& signaling) {
        signaling.signalingAnswer(update.callId, audioOnly, payload);
    });
}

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

bool TransientUpdatesHandler::isCurrentCall(qint32 organizationId, qint64 callId) const
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->organizationId() == organizationId && call->callId() == callId;
}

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
    return conference != nullptr && conference->callId() == call->callId() &&
           conference->participant(from) != nullptr;
}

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
    toSignaling([&](calls::CallSignaling& signaling) { signaling.disableRemoteVideo(disabled); });
}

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
