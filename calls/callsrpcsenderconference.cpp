// The conference requests of CallsRpcSender.

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "calls/callsrpcsender.h"
#include "calls/logcategories.h"
#include "core/applog.h"
#include "core/errorregistry.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

namespace cvd::calls {

namespace {

namespace conference = tl::calls::conference;

// Every request in this file is sent with these options, so a change here reaches joins,
// candidates, subscriptions and mutes alike.
constexpr rpc::RpcSendOptions Options{2000, 3};
// Tested only before a failed subscribe is sent again: with 5 subscriptions the retry goes out,
// with 6 it is given up. A first attempt is not held to it here.
constexpr int MaxSubscriptions = 6;

void logError(const char* request, const Error& error)
{
    log(logcat::CallsRpcSender, LogLevel::Error, 0, request, error.toString());
}

// For requests whose success needs no action. The lambda keeps the pointer, not a copy of the
// text, so the name must outlive the request; callers pass string literals.
QSharedPointer<rpc::RpcAbstractCallback> errorOnly(const char* request)
{
    return QSharedPointer<rpc::RpcErrorCallbackEx>::create(
        [request](const Error& error) { logError(request, error); });
}

// Errors are told apart by the code the registry holds for a TL type, so callers can name the
// generated type instead of a number.
bool isCode(const Error& error, quint32 typeId)
{
    return error.code() == errorCodeForTypeId(typeId);
}

// The enumerator's own value becomes the spatial layer number in the request, so renumbering
// CallVideoSubstream would change what the server is asked for. The temporal layer is the same for
// each of them.
tl::Ptr<conference::TLInputVideoSubstreamParams> substream(CallVideoSubstream layer)
{
    auto params = tl::Ptr<conference::TL_inputVideoSubstreamParamsSVC>::create();
    params->spatialLayer = qint32(layer);
    params->temporalLayer = 2;
    return params;
}

} // namespace

// Returns null after logging, and leaves it to the caller what that means: sendCreate() ends the
// call, while the subscription requests just return. Test the result before building a request.
// The operation name is used for the log alone.
CallsRpcSender::InputPeer CallsRpcSender::conferencePeer(const char* operation) const
{
    InputPeer peer = base::inputConferencePeer(m_call->peer());
    if (!peer) {
        // Without the chat (or for a chat that holds no conference) nothing can be addressed.
        log(logcat::CallsRpcSender, LogLevel::Error, 0, QStringLiteral("%1()").arg(QLatin1String(operation)),
            "peer not found");
    }
    return peer;
}

// Does nothing when there is no ApiUi instance, so error handlers may call it without a check of
// their own.
void CallsRpcSender::showMessage(const QString& text) const
{
    if (base::ApiUi* ui = base::ApiUi::instance()) {
        ui->showMessage(text, QString());
    }
}

// First step of starting a conference. The answer's call id is put into the call's key, the
// conference is added to the context's model and observed, and then the join is sent; creating
// alone does not join the call.
void CallsRpcSender::sendCreate()
{
    if (!m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendCreate()", "not a conference call");
        fail(false);
        return;
    }
    const InputPeer peer = conferencePeer("sendCreate");
    if (!peer) {
        fail(false);
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPCreateConferenceCall");
    auto request = tl::Ptr<conference::TLPCreateConferenceCall>::create();
    request->peer = peer;
    request->parameters = m_call->conferenceParams().type.toInputParameters();
    const base::CVPeerData* chat = m_call->peer();
    const bool anonymous = chat->isAnonymousChat();
    // The cast is valid only because isAnonymousChat() was tested first. For other chats the 0 is
    // never read, since the answer handler tests the same flag. Both values are captured, so the
    // handler need not look at the chat again.
    const qint64 anonymousSelf =
        anonymous ? static_cast<const base::anonymous::CVAnonymousChat*>(chat)->selfParticipantId() : 0;
    m_createOp =
        send(request,
             rpc::RpcCallbackEx<conference::TLConferenceCallCreateResponse>::create(
                 [this, anonymous, anonymousSelf](const conference::TLConferenceCallCreateResponse& answer) {
                     // The answer can come after the call has left the connecting state, for
                     // example when it was ended meanwhile. Joining then would bring it back, so
                     // the call fails and its key stays as it was.
                     if (!m_call->isConnecting()) {
                         fail(false);
                         return;
                     }
                     // The key is copied, given the new id and set back, so its other parts
                     // survive. This has to come before the join, which reads the id through
                     // m_call->callId().
                     CallKey key = m_call->key();
                     key.callId = answer.callId;
                     m_call->setKey(key);
                     // Without a context the conference is not added to a model or observed, but
                     // the join below is still sent.
                     if (base::Context* context = base::findContext(m_call->organizationId())) {
                         // An anonymous chat knows its members under ids of its own, so there the
                         // creator is the chat's self participant rather than the account's user
                         // id.
                         const base::CallParticipantId creator =
                             anonymous ? base::CallParticipantId(base::CallParticipantId::AnonymousSelf,
                                                                 anonymousSelf)
                                       : base::CallParticipantId::forUser(context->model()->selfId());
                         base::ConferenceCall* call = context->model()->addConferenceCall(
                             m_call->peerId(), key.callId, creator, m_call->conferenceParams().type);
                         m_owner->observeConference(call);
                     }
                     sendConferenceCallJoin();
                 },
                 [this](const Error& error) {
                     logError("TLPCreateConferenceCall", error);
                     if (isCode(error, tl::TL_errorBadRequestOtherCallExists::TypeId)) {
                         showMessage(tr("Other call already exist"));
                     } else {
                         showError(error);
                     }
                     // Reached for both kinds of error: the branches above differ only in what the
                     // user is told.
                     fail(false);
                 }),
             Options, 0);
}

// Sends one of three joins: by peer when the call has no token, by peer and token for a conference
// joined by token, and by token alone for a meeting. The join parameters are the same for all
// three. Runs after sendCreate() has its answer, and again from onJoinFailed() for a rejoin.
void CallsRpcSender::sendConferenceCallJoin()
{
    if (!m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallJoin()", "not a conference call");
        fail(false);
        return;
    }
    const bool byToken = m_call->hasFlag(CallEntity::JoinedByToken);
    // The Meeting flag counts only together with JoinedByToken. A call with Meeting alone takes
    // the plain join and so needs a peer.
    const bool meeting = byToken && m_call->hasFlag(CallEntity::Meeting);
    InputPeer peer;
    if (!meeting) {
        peer = conferencePeer("sendConferenceCallJoin");
        if (!peer) {
            return;
        }
    }
    auto parameters = tl::Ptr<conference::TL_inputJoinConferenceCallParametersJanus>::create();
    parameters->callId = m_call->callId();
    // In a moderated call whose participants may not speak by default, everyone but the initiator
    // joins muted, even with the microphone switched on. The initiator's audio follows the
    // MicrophoneMuted flag alone, unless the call is a broadcast.
    const bool silenced = m_call->isModerated() && !m_call->isInitiator() &&
                          !m_call->conferenceParams().type.defaultAllowedToSpeak;
    parameters->audioMuted =
        m_call->isBroadcast() || silenced || m_call->hasFlag(CallEntity::MicrophoneMuted);
    parameters->videoMuted = m_call->hasFlag(CallEntity::CameraMuted);
    parameters->screenMuted = m_call->hasFlag(CallEntity::SharingOff);
    // A broadcast joins with muted audio and sends an empty offer in place of an SDP, so no
    // AudioRoom offer is read for it.
    if (m_call->isBroadcast()) {
        parameters->offerAudio = tl::Ptr<conference::TL_inputOfferEmpty>::create();
    } else {
        auto offer = tl::Ptr<conference::TL_inputOffer>::create();
        offer->offer = m_call->offer(CallRtc::AudioRoom);
        parameters->offerAudio = offer;
    }
    parameters->svcEnabled = false;
    parameters->audioLevelAverage = 50;
    parameters->audioActivePackets = 100;

    // Builds the same pair of handlers for each of the three joins, so success and failure are
    // treated alike whichever was sent. The name passed in is only for the log line of a failure
    // and is kept as a pointer, so it has to be a literal.
    const auto answered = [this](const char* request) {
        return rpc::RpcCallbackEx<tl::CVLVoid>::create(
            [this](const tl::CVLVoid&) { m_owner->conferenceJoined(); },
            [this, request](const Error& error) { onJoinFailed(request, error); });
    };
    if (!byToken) {
        log(logcat::CallsRpcSender, LogLevel::Info, 1, "TLPJoinConferenceCall");
        auto request = tl::Ptr<conference::TLPJoinConferenceCall>::create();
        request->peer = peer;
        request->parameters = parameters;
        send(request, answered("TLPJoinConferenceCall"), Options, 0);
        return;
    }
    // Only joins by token carry a display name. The placeholder is sent when the context or its
    // own user cannot be found, so a missing name does not stop the join.
    QString name = QStringLiteral("???");
    if (base::Context* context = base::findContext(m_call->organizationId())) {
        if (const base::CVUser* self = context->model()->selfUser()) {
            name = self->displayName();
        }
    }
    if (!meeting) {
        log(logcat::CallsRpcSender, LogLevel::Info, 1, "TLPJoinConferenceCallByToken");
        auto request = tl::Ptr<conference::TLPJoinConferenceCallByToken>::create();
        request->peer = peer;
        request->token = m_call->token();
        request->name = name;
        request->parameters = parameters;
        send(request, answered("TLPJoinConferenceCallByToken"), Options, 0);
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 1, "TLPJoinMeetingCallByToken");
    auto request = tl::Ptr<tl::calls::scheduled::meeting::TLPJoinMeetingCallByToken>::create();
    request->token = m_call->token();
    request->name = name;
    request->parameters = parameters;
    send(request, answered("TLPJoinMeetingCallByToken"), Options, 0);
}

// The REJOINING state allows one recovery per join. A first "already in call" error sets it, drops
// the call on the server and joins again; if that join fails the same way, the state is found set,
// the user is told and the call fails. Without that test the drop and join could go round without
// end.
void CallsRpcSender::onJoinFailed(const char* request, const Error& error)
{
    logError(request, error);
    if (isCode(error, tl::TL_errorBadRequestAlreadyInCall::TypeId)) {
        if (m_call->state() != CallStates::REJOINING) {
            // Set before the drop is sent, so that whatever the second join answers is judged as
            // the result of a rejoin.
            m_call->setState(CallStates::REJOINING);
            const InputPeer peer = conferencePeer("sendConferenceCallJoin");
            if (!peer) {
                fail(false);
                return;
            }
            log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPDropCall");
            auto drop = tl::Ptr<conference::TLPDropCall>::create();
            drop->peer = peer;
            drop->callId = m_call->callId();
            drop->reason = tl::Ptr<conference::TL_conferenceCallDropReasonFinished>::create();
            send(drop,
                 rpc::RpcCallbackEx<tl::CVLVoid>::create(
                     [this](const tl::CVLVoid&) {
                         log(logcat::CallsRpcSender, LogLevel::Info, 0,
                             "Trying to rejoin the conference due 'already in call' error");
                         sendConferenceCallJoin();
                     },
                     [this](const Error& dropError) {
                         // A failed drop does not end the attempt: the join is sent all the same,
                         // and its own answer decides whether the call goes on.
                         logError("TLPDropCall", dropError);
                         sendConferenceCallJoin();
                     }),
                 Options, 0);
            // Leaves before fail() below, as the call must stay alive while the drop and the
            // second join are under way.
            return;
        }
        showMessage(tr("You already joined this call."));
    } else if (isCode(error, tl::TL_errorLimitReachedConferenceSize::TypeId)) {
        showMessage(tr("Call dropped due to limitation on number of participants."));
    } else {
        showError(error);
    }
    fail(false);
}

// Takes only Democracy and Moderated. Another type is logged and ignored and the call goes on,
// whereas asking this of a call that is not a conference ends it.
void CallsRpcSender::sendConferenceCallSetType(qint32 type)
{
    if (!m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallSetType()",
            "not a conference call");
        m_owner->stopVideoPublishing();
        fail(false);
        return;
    }
    if (type != base::ConferenceCallType::Democracy && type != base::ConferenceCallType::Moderated) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallSetType()",
            "unsupported type =", type);
        return;
    }
    tl::Ptr<conference::TLInputConferenceCallType> input;
    if (type == base::ConferenceCallType::Moderated) {
        // The moderated type carries the right to speak by default, which is taken from the
        // conference as it now stands so that changing the type does not alter it. When the
        // conference is not known there is nothing to copy, and no request is sent. Democracy
        // needs no such lookup.
        const base::ConferenceCall* call = conferenceCall();
        if (call == nullptr) {
            return;
        }
        auto moderated = tl::Ptr<conference::TL_inputConferenceCallTypeModerated>::create();
        moderated->defaultAllowedToSpeak = call->type().defaultAllowedToSpeak;
        input = moderated;
    } else {
        input = tl::Ptr<conference::TL_inputConferenceCallTypeDemocracy>::create();
    }
    const InputPeer peer = conferencePeer("sendConferenceCallSetType");
    if (!peer) {
        return;
    }
    auto request = tl::Ptr<conference::TLPSetConferenceCallType>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->type = input;
    send(request, errorOnly("TLPSetConferenceCallType"), Options, 0);
}

void CallsRpcSender::sendConferenceCallPublishVideo()
{
    // Stays null for a call that is not a conference as well as for a missing peer, so both end in
    // the one exit below, which stops the publishing before the call fails.
    InputPeer peer;
    if (!m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallPublishVideo()",
            "not a conference call");
    } else {
        peer = conferencePeer("sendConferenceCallPublishVideo");
    }
    if (!peer) {
        m_owner->stopVideoPublishing();
        fail(false);
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPPublishVideo");
    auto request = tl::Ptr<conference::TLPPublishVideo>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    // The offer is read at this moment, so the VideoPublish connection must have produced it
    // before this method is called.
    request->sdp = m_call->offer(CallRtc::VideoPublish);
    // A refused publication stops only the video: the handler does not call fail(), so the
    // conference goes on with its audio. Being forbidden to publish gets a message of its own,
    // other errors a general one.
    send(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create([this](const Error& error) {
             logError("TLPPublishVideo", error);
             m_owner->stopVideoPublishing();
             if (isCode(error, tl::TL_errorForbiddenVideoNotAllowed::TypeId)) {
                 showMessage(tr("You are not allowed to publish video stream."));
             } else if (base::ApiUi* ui = base::ApiUi::instance()) {
                 ui->showErrorMessage(tr("Failed to publish video stream."), QString());
             }
         }),
         Options, 0);
}

// Entry point for a new subscription. The retry count starts at 0 here and is raised only by
// sendSubscribeAttempt() itself.
void CallsRpcSender::sendSubscribeVideo(const base::CallParticipantId& participant)
{
    sendSubscribeAttempt(participant, 0);
}

// One try at subscribing. Success is only logged. An error that cannot pass takes the
// participant's pending request from the owner; others lead to a later try with a higher count, or
// to the same removal once the tries are used up.
void CallsRpcSender::sendSubscribeAttempt(const base::CallParticipantId& participant, int retries)
{
    const InputPeer peer = conferencePeer("sendSubscribeVideo");
    if (!peer) {
        return;
    }
    const QString text = QStringLiteral("TLPSubscribeVideo( [rid] = %1 )").arg(participant.id);
    log(logcat::CallsRpcSender, LogLevel::Info, 0, text);
    auto request = tl::Ptr<conference::TLPSubscribeVideo>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->participant = participant.toInputParticipant();
    // A subscription begins at the lowest layer; sendGroupCallSwitchVideoSubstream() asks for
    // another one later.
    request->substream = substream(CallVideoSubstream::Low);
    // Remembered when sending, so that the delayed retry can tell whether the object still serves
    // the same call.
    const CallKey key = m_call->key();
    send(request,
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [text](const tl::CVLVoid&) {
                 log(logcat::CallsRpcSender, LogLevel::Info, 0, text, "successful");
             },
             [this, text, participant, retries, key](const Error& error) {
                 log(logcat::CallsRpcSender, LogLevel::Error, 0, text, error.toString());
                 // The first two errors can pass by themselves, as when a participant's video is
                 // not published yet or an earlier subscription has not gone, so they are tried
                 // again whatever isRetryable() says of them.
                 const bool again = isCode(error, tl::TL_errorBadRequestAlreadySubscribed::TypeId) ||
                                    isCode(error, tl::TL_errorBadRequestUserNotPublisher::TypeId) ||
                                    error.isRetryable();
                 if (!again) {
                     if (m_call->isActive()) {
                         m_owner->removeSubscriptionRequest(participant);
                     }
                     return;
                 }
                 // A few more tries, each waiting twice as long, while the same call goes on.
                 m_defer(SubscribeRetryMs << retries, [this, participant, retries, key] {
                     // After the wait the call may have ended or another may have taken its place.
                     // The request belonged to the old call, so the owner's list is left alone as
                     // well.
                     if (!m_call->isActive() || m_call->key() != key) {
                         return;
                     }
                     // Looked up after the wait rather than before it, because the participant may
                     // have left or stopped the video in the meantime. A null publisher counts as
                     // not publishing.
                     const base::ConferenceCall* call = conferenceCall();
                     const base::ConferenceCall::Participant publisher =
                         call != nullptr ? call->participant(participant) : nullptr;
                     // The count is tested after the delay, not before it. A first failure, with
                     // retries 0, waits SubscribeRetryMs and sends try 1; a failure with retries
                     // equal to MaxSubscribeRetries still waits its turn, and only then is the
                     // request removed.
                     if (retries < MaxSubscribeRetries && m_call->subscriptionCount() < MaxSubscriptions &&
                         publisher && publisher->isVideoPublished()) {
                         sendSubscribeAttempt(participant, retries + 1);
                     } else {
                         m_owner->removeSubscriptionRequest(participant);
                     }
                 });
             }),
         Options, 0);
}

void CallsRpcSender::sendStartVideoSubscription(tsubscriptionid subscriptionId)
{
    // Notes the layer that TLPSubscribeVideo asked for, so the call's own record begins in step
    // with the server's. It is set even if no peer is found below.
    m_call->setSubscriptionSubstream(subscriptionId, CallVideoSubstream::Low);
    const InputPeer peer = conferencePeer("sendStartVideoSubscription");
    if (!peer) {
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPStartVideoSubscription");
    auto request = tl::Ptr<conference::TLPStartVideoSubscription>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->subscriptionId = subscriptionId;
    // This is the answer to the server's offer for this one subscription, so it must exist by the
    // time the method is called.
    request->sdp = m_call->answer(CallRtc::VideoSubscription, subscriptionId);
    send(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create([this, subscriptionId](const Error& error) {
             logError("TLPGroupCallStartVideoSubscription", error);
             // The subscription may have been removed while the request was under way. Its error
             // no longer matters to the user then, so it is only logged.
             if (!m_call->subscriptionParticipant(subscriptionId).isNull()) {
                 showError(error);
             }
         }),
         Options, 0);
}

// Only tells the server. The call's own record of the subscription is not touched here, and the
// error handler reads that record to decide whether to show a failure.
void CallsRpcSender::sendStopVideoSubscription(tsubscriptionid subscriptionId)
{
    const InputPeer peer = conferencePeer("sendStopVideoSubscription");
    if (!peer) {
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPStopVideoSubscription");
    auto request = tl::Ptr<conference::TLPStopVideoSubscription>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->subscriptionId = subscriptionId;
    send(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create([this, subscriptionId](const Error& error) {
             logError("TLPGroupCallStopVideoSubscription", error);
             if (!m_call->subscriptionParticipant(subscriptionId).isNull()) {
                 showError(error);
             }
         }),
         Options, 0);
}

// Starts a candidate with no retries and a fresh back-off, so the delays of one candidate do not
// lengthen those of another.
void CallsRpcSender::sendConferenceCallCandidate(const QString& candidate, CallRtc rtcType,
                                                 tsubscriptionid subscriptionId)
{
    sendConferenceCandidateAttempt(candidate, rtcType, subscriptionId, 0, base::RetryBackoff());
}

// One try at sending a candidate. The count and the back-off travel as arguments from try to try
// instead of living in members, so several candidates can be retried at the same time without
// disturbing each other.
void CallsRpcSender::sendConferenceCandidateAttempt(const QString& candidate, CallRtc rtcType,
                                                    tsubscriptionid subscriptionId, int retries,
                                                    base::RetryBackoff backoff)
{
    if (!m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallCandidate()",
            "not a conference call");
        fail(false);
        return;
    }
    const InputPeer peer = conferencePeer("sendConferenceCallCandidate");
    if (!peer) {
        fail(true);
        return;
    }
    tl::Ptr<conference::TLConferenceCallCandidateType> type;
    // Tells the server which connection the candidate belongs to. OneToOne goes out as video
    // publishing. An unknown value is logged and dropped without ending the call.
    switch (rtcType) {
    case CallRtc::OneToOne:
    case CallRtc::VideoPublish:
        type = tl::Ptr<conference::TL_conferenceCallCandidateTypeVideoPub>::create();
        break;
    case CallRtc::AudioRoom:
        type = tl::Ptr<conference::TL_conferenceCallCandidateTypeAudio>::create();
        break;
    // The only type that carries a subscription id; for the others the argument is not sent.
    case CallRtc::VideoSubscription: {
        auto subscription = tl::Ptr<conference::TL_conferenceCallCandidateTypeVideoSub>::create();
        subscription->subscriptionId = subscriptionId;
        type = subscription;
        break;
    }
    default:
        log(logcat::CallsRpcSender, LogLevel::Error, 0,
            "sendConferenceCallCandidate() rtcType =", int(rtcType), "is invalid");
        return;
    }
    auto request = tl::Ptr<conference::TLPSendCandidate>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->candidateType = type;
    request->candidate = candidate;
    const CallKey key = m_call->key();
    send(request,
         QSharedPointer<rpc::RpcErrorCallbackEx>::create(
             [this, candidate, rtcType, subscriptionId, retries, backoff, key](const Error& error) {
                 logError("TLPSendCandidate", error);
                 // An error that arrives late, for a call that has ended or been replaced, must
                 // neither be retried nor fail the present call.
                 if (!m_call->isActive() || m_call->key() != key) {
                     return;
                 }
                 // Sent again after the shared back-off, a few times, while the same call goes on.
                 if (error.isRetryable() && retries < MaxCandidateRetries) {
                     // The captured back-off is const inside this lambda, so a copy is advanced.
                     // That copy goes on to the next try; passing the old one would start the
                     // delays afresh each time.
                     base::RetryBackoff next = backoff;
                     const qint32 delay = next.nextDelayMs(error);
                     m_defer(delay, [this, candidate, rtcType, subscriptionId, retries, next, key] {
                         // Tested a second time, because the call can end or change during the
                         // delay.
                         if (m_call->isActive() && m_call->key() == key) {
                             sendConferenceCandidateAttempt(candidate, rtcType, subscriptionId, retries + 1,
                                                            next);
                         }
                     });
                     return;
                 }
                 // Reached when the error cannot be retried or the tries are used up. Losing an
                 // audio candidate ends the call; for the video connections the failure is only
                 // logged and the conference goes on.
                 if (rtcType == CallRtc::AudioRoom) {
                     fail(true);
                 }
             }),
         Options, 0);
}

// The checks shared by the three mute requests, each logged under the caller's name. A null result
// means that nothing should be sent; a refused mute never ends the call.
CallsRpcSender::InputPeer CallsRpcSender::mutePeer(const char* operation) const
{
    const QString name = QStringLiteral("%1()").arg(QLatin1String(operation));
    if (!m_call->isActive()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, name, "call is not active");
        return {};
    }
    if (m_call->peer() == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, name, "peer not found");
        return {};
    }
    if (!m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, name, "only for conference calls");
        return {};
    }
    return conferencePeer(operation);
}

// Reports the new state to the server and nothing more: the call's own flags are not changed here,
// and a refusal is only logged, so the caller does not learn of it.
void CallsRpcSender::sendConferenceCallMuteVideo(bool muted)
{
    const InputPeer peer = mutePeer("sendConferenceCallMuteVideo");
    if (!peer) {
        return;
    }
    auto request = tl::Ptr<conference::TLPMuteVideo>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->muted = muted;
    send(request, errorOnly("TLPMuteVideo"), Options, 0);
}

void CallsRpcSender::sendConferenceCallMuteAudio(bool muted)
{
    const InputPeer peer = mutePeer("sendConferenceCallMuteAudio");
    if (!peer) {
        return;
    }
    auto request = tl::Ptr<conference::TLPMuteAudio>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->muted = muted;
    // This operation is kept, unlike those of the video and screen mutes. A second call replaces
    // the one stored by the first.
    m_muteAudioOp = send(request, errorOnly("TLPMuteAudio"), Options, 0);
}

// Covers screen sharing alone; the camera has its own request, so muting one leaves the other as
// it is.
void CallsRpcSender::sendConferenceCallMuteScreen(bool muted)
{
    const InputPeer peer = mutePeer("sendConferenceCallMuteScreen");
    if (!peer) {
        return;
    }
    auto request = tl::Ptr<conference::TLPMuteScreen>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->muted = muted;
    send(request, errorOnly("TLPMuteScreen"), Options, 0);
}

// Points an existing subscription at another participant, which spares a stop and a new subscribe.
// If the server refuses, the error handler falls back to those two steps.
void CallsRpcSender::sendConferenceCallSwitchVideo(tsubscriptionid subscriptionId,
                                                   const base::CallParticipantId& participant)
{
    if (m_call->peer() == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallSwitchVideo()", "peer not found");
        return;
    }
    if (!m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallSwitchVideo()",
            "only for conference call");
        return;
    }
    // Left without a log line, unlike the checks above: a broadcast has nothing to switch here,
    // and asking is not treated as an error.
    if (m_call->isBroadcast()) {
        return;
    }
    const InputPeer peer = conferencePeer("sendConferenceCallSwitchVideo");
    if (!peer) {
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0,
        QStringLiteral("TLPSwitchVideo ( [callId] = %1, [rid] = %2, [subscribtionId] = %3 )")
            .arg(m_call->callId())
            .arg(participant.id)
            .arg(subscriptionId));
    auto request = tl::Ptr<conference::TLPSwitchVideo>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->participant = participant.toInputParticipant();
    request->subscriptionId = subscriptionId;
    send(request,
         QSharedPointer<rpc::RpcErrorCallbackEx>::create(
             [this, subscriptionId, participant](const Error& error) {
                 logError("TLPSwitchVideo", error);
                 // A participant who does not publish could not be subscribed to afresh either,
                 // and with no subscriptions left there is none to replace, so the fallback is
                 // skipped in both cases.
                 if (isCode(error, tl::TL_errorBadRequestUserNotPublisher::TypeId) ||
                     m_call->subscriptionCount() == 0) {
                     return;
                 }
                 // The old subscription is given up before the new one is asked for, so the two
                 // are not held side by side.
                 m_owner->removeSubscription(subscriptionId);
                 m_owner->subscribeVideo(participant);
             }),
         Options, 0);
}

// Asks for another quality of a running subscription. The call's record of the layer is not
// updated here, unlike in sendStartVideoSubscription(), which sets it itself.
void CallsRpcSender::sendGroupCallSwitchVideoSubstream(tsubscriptionid subscriptionId,
                                                       CallVideoSubstream layer)
{
    if (m_call->peer() == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendGroupCallSwitchVideoSubstream()",
            "peer not found");
        return;
    }
    if (!m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendGroupCallSwitchVideoSubstream()",
            "only for group call");
        return;
    }
    const InputPeer peer = conferencePeer("sendGroupCallSwitchVideoSubstream");
    if (!peer) {
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0,
        QStringLiteral("TLPSwitchVideoSubstream ( [callId] = %1, [subid] = %2, [substream] = %3 )")
            .arg(m_call->callId())
            .arg(subscriptionId)
            .arg(int(layer)));
    auto request = tl::Ptr<conference::TLPSwitchVideoSubstream>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->subscriptionId = subscriptionId;
    request->substream = substream(layer);
    send(request, errorOnly("TLPGroupCallSwitchVideoSubstream"), Options, 0);
}

void CallsRpcSender::sendConferenceCallRequestToSpeak()
{
    if (m_call->peer() == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallRequestToSpeak()",
            "peer not found");
        return;
    }
    // Broadcast is tested by itself because a broadcast can be multiparty too, as the join shows,
    // so the first test would let it through.
    if (!m_call->isMultiparty() || m_call->isBroadcast()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallRequestToSpeak()",
            "only for conference call");
        return;
    }
    const InputPeer peer = conferencePeer("sendConferenceCallRequestToSpeak");
    if (!peer) {
        return;
    }
    auto request = tl::Ptr<conference::TLPRequestToSpeak>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    send(request, errorOnly("TLPRequestToSpeak"), Options, 0);
}

// Grants and withdraws the right to speak with the same request, depending on the flag. It
// concerns one participant; the default for all is part of the conference type.
void CallsRpcSender::sendConferenceCallSetAllowedToSpeak(const base::CallParticipantId& participant,
                                                         bool allowed)
{
    if (m_call->peer() == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallSetAllowedToSpeak()",
            "peer not found");
        return;
    }
    if (!m_call->isMultiparty() || m_call->isBroadcast()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendConferenceCallSetAllowedToSpeak()",
            "only for conference call");
        return;
    }
    const InputPeer peer = conferencePeer("sendConferenceCallSetAllowedToSpeak");
    if (!peer) {
        return;
    }
    auto request = tl::Ptr<conference::TLPSetAllowedToSpeak>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->participant = participant.toInputParticipant();
    request->allowed = allowed;
    send(request, errorOnly("TLPSetAllowedToSpeak"), Options, 0);
}

void CallsRpcSender::sendConferenceCallSetParticipantsMuted(bool muted)
{
    if (!m_call->isActive()) {
        return;
    }
    const InputPeer peer = conferencePeer("sendConferenceCallSetParticipantsMuted");
    // Only a moderated conference has this request. For others it is dropped without a log line,
    // as it is for an inactive call; a missing peer has been logged by conferencePeer().
    if (!peer || !m_call->isModerated()) {
        return;
    }
    auto request = tl::Ptr<conference::TLPSetParticipantsMuted>::create();
    request->peer = peer;
    request->callId = m_call->callId();
    request->muted = muted;
    send(request, errorOnly("TLPSetParticipantsMuted"), Options, 0);
}

} // namespace cvd::calls
