/*
 * Turns the state of the call record into signaling requests and carries their outcome back into
 * the record or to the owner. Each send method checks its preconditions, reads peer, id and media
 * flags from the record at that moment, builds the one-to-one or the conference form of the
 * request and hands it to the RPC layer. Replies arrive later, when the call may have changed, so
 * handlers that act on the call compare its state or key first. The usual order for an outgoing
 * call is getTurnConfig, which stores the servers, then sendOffer, which reads them and on success
 * stores the call id that sendPing and later requests need. Drops and busy replies travel through
 * a separate sender, so that cancelling the call's other requests leaves them running.
 */
#include "calls/callsrpcsender.h"

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/retrybackoff.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "calls/callsengine.h"
#include "calls/logcategories.h"
#include "core/applog.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "core/randomutils.h"
#include "core/turnconfig.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_stats.h"
#include "tl/generated/tl.h"

#include <QTimer>

namespace cvd::calls {

namespace {

// Shared by every request in this file, so a change here alters the sending of offers, candidates,
// pings and drops alike.
constexpr rpc::RpcSendOptions Options{2000, 3};

void logError(const char* request, const Error& error)
{
    log(logcat::CallsRpcSender, LogLevel::Error, 0, request, error.toString());
}

// For requests whose success needs no action: a failure is logged and the call goes on. The lambda
// keeps the bare pointer until the reply arrives, so the name must be a string literal or
// otherwise outlive the request.
QSharedPointer<rpc::RpcAbstractCallback> errorOnly(const char* request)
{
    return QSharedPointer<rpc::RpcErrorCallbackEx>::create(
        [request](const Error& error) { logError(request, error); });
}

} // namespace

// Both pointers are borrowed and must outlive the sender, whose destructor deletes neither. The
// empty defer installs the timer, so m_defer is callable from the start.
CallsRpcSender::CallsRpcSender(CallRequestReplies* owner, CallEntity* call)
    : m_owner(owner)
    , m_call(call)
{
    setDefer({});
}

// An empty defer is replaced rather than stored, because sendCandidateAttempt calls m_defer
// without testing it. A defer given here decides when, and whether, a failed candidate's next
// attempt runs.
void CallsRpcSender::setDefer(Defer defer)
{
    if (!defer) {
        defer = [](qint32 delayMs, std::function<void()> action) {
            // The application object is the timer's context: the action runs on that object's
            // thread, and is dropped if the application object is destroyed before the delay is
            // over.
            QTimer::singleShot(delayMs, QCoreApplication::instance(), std::move(action));
        };
    }
    m_defer = std::move(defer);
}

CallsRpcSender::~CallsRpcSender() = default;

// The sender is allocated once and never deleted, so the reply handlers that capture it stay valid
// until the process ends. It works on the engine's own call record, so the engine is obtained
// first.
CallsRpcSender* CallsRpcSender::instance()
{
    static CallsRpcSender* const sender = [] {
        CallsEngine* engine = CallsEngine::instance();
        return new CallsRpcSender(engine, &engine->call());
    }();
    return sender;
}

// Null while the record is INACTIVE, even if it still holds an organization id. Requests that may
// outlive the call, such as a busy reply or the rating, therefore look up their context from a
// CallKey instead.
IOrganizationContext* CallsRpcSender::context() const
{
    if (m_call->state() == CallStates::INACTIVE) {
        return nullptr;
    }
    return base::findContext(m_call->organizationId());
}

// May be null, so callers test it, and reply handlers ask again instead of keeping the pointer
// from the time of sending.
base::ConferenceCall* CallsRpcSender::conferenceCall() const
{
    return m_call->conferenceCall();
}

// Only shows the message, and does nothing when there is no ApiUi. The state of the call is
// untouched; callers that want the call ended also call fail().
void CallsRpcSender::showError(const Error& error) const
{
    if (base::ApiUi* ui = base::ApiUi::instance()) {
        // A back end without the service says so in words, not by the error's name.
        ui->showErrorMessage(error.code() ==
                                     errorCodeForTypeId(tl::TL_errorBadRequestFeatureNotSupported::TypeId)
                                 ? tr("The server does not support this.")
                                 : tr("Error happened: %1").arg(error.toString()),
                             QString());
    }
}

// Sends nothing itself: the owner moves the call to its error state, and dropCall is passed on to
// it unchanged.
void CallsRpcSender::fail(bool dropCall) const
{
    m_owner->setErrorState(dropCall);
}

// The callback runs at most once, and only while the call is connecting. With a valid custom
// server it runs before this method returns; otherwise it runs from the server's reply. On a
// missing peer, a failed request or a call that has moved on it is not run, so callers must not
// count on it for cleanup.
void CallsRpcSender::getTurnConfig(TurnCallback callback)
{
    const config::TurnConfig& custom = config::customTurnServer();
    if (config::isValidTurnUrl(custom.url())) {
        if (m_call->isConnecting()) {
            const QList<TurnConfig> servers{{custom.url(), custom.username(), custom.credential()}};
            // The custom server replaces the server's list completely and is used without forcing
            // relay, hence the false in both calls.
            m_call->setTurnServers(servers, false);
            callback(servers, false);
        }
        return;
    }
    const base::CVPeerData* peer = m_call->peer();
    if (peer == nullptr || !peer->inputPeer()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "getTurnConfig() input peer is null");
        fail(false);
        return;
    }
    auto request = tl::Ptr<tl::calls::TLPGetTurnConfig>::create();
    request->peer = peer->inputPeer();
    send(request,
         rpc::RpcCallbackEx<tl::calls::TLTurnConfigs>::create(
             [this, callback = std::move(callback)](const tl::calls::TLTurnConfigs& answer) {
                 QList<TurnConfig> servers;
                 for (const auto& turn : answer.turns) {
                     // The list holds pointers, and a null entry is skipped instead of
                     // dereferenced.
                     if (turn) {
                         servers.append({turn->url.toQString(), turn->username.toQString(),
                                         turn->credential.toQString()});
                     }
                 }
                 // The call may have ended or connected while the request was under way; its
                 // record must then not receive the servers, nor the callback continue a setup
                 // that is over.
                 if (!m_call->isConnecting()) {
                     return;
                 }
                 // Stored before the callback runs, because sendOffer takes the servers from the
                 // record and not from the callback's arguments.
                 m_call->setTurnServers(servers, answer.relayOnly);
                 callback(servers, answer.relayOnly);
             },
             [this](const Error& error) {
                 logError("TLPGetTurnConfig", error);
                 fail(false);
             }),
         Options, 0);
}

// Covers three cases: a first offer of a regular call, the offer of a scheduled one-to-one
// meeting, and a renegotiation within a call already up. The offer itself is built the same way
// for all three; the context sent with it and the handling of the reply differ. The record must
// already hold the local offer text and the TURN servers.
void CallsRpcSender::sendOffer()
{
    if (m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendOffer()", "not for conference call");
        fail(false);
        return;
    }
    const base::CVPeerData* peer = m_call->peer();
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendOffer()", "peer not found");
        fail(false);
        return;
    }
    auto turns = tl::Ptr<tl::calls::TL_turnConfigs>::create();
    for (const TurnConfig& server : m_call->turnServers()) {
        // One bad entry does not stop the call: with three servers of which one has an invalid
        // address, the offer goes out with the other two.
        if (!config::isValidTurnUrl(server.url)) {
            log(logcat::CallsRpcSender, LogLevel::Warn, 0, "sendOffer()", "invalid turn found");
            continue;
        }
        auto turn = tl::Ptr<tl::calls::TL_turnConfig>::create();
        turn->url = server.url;
        turn->username = server.username;
        turn->credential = server.credential;
        turns->turns.append(turn);
    }
    turns->relayOnly = m_call->hasOption(CallEntity::RelayOnly);
    auto offer = tl::Ptr<tl::calls::TL_offer>::create();
    // Audio only needs both conditions: with the camera muted but the screen being shared, the
    // result is false, since there is still video to send.
    offer->audioOnly = m_call->hasFlag(CallEntity::CameraMuted) && m_call->hasFlag(CallEntity::SharingOff);
    offer->payload = m_call->offer(CallRtc::OneToOne);
    offer->turnConfigs = turns;

    auto request = tl::Ptr<tl::calls::TLPSendOffer>::create();
    request->peer = peer->inputPeer();
    request->offer = offer;
    // A call that is up renegotiates: the server relays the offer within the call it names back.
    const CallStates state = m_call->state();
    // Holds the id of the call being renegotiated, or 0 for a first offer. An accepted call with
    // id 42 in RECONNECTING gives 42; the same call in any state other than ACTIVE or RECONNECTING
    // gives 0 and takes the path further down.
    const qint64 running =
        m_call->isAccepted() && (state == CallStates::ACTIVE || state == CallStates::RECONNECTING)
            ? m_call->callId()
            : 0;
    if (running != 0) {
        request->context = tl::Ptr<tl::calls::TL_offerContextRegularCall>::create();
        m_offerOp = send(request,
                         rpc::RpcCallbackEx<tl::calls::TLSendOfferResponse>::create(
                             [this, running](const tl::calls::TLSendOfferResponse& answer) {
                                 // Both ids must still be the one the offer was made for. With
                                 // running at 42, a reply naming 43 means that the server did not
                                 // continue this call, and it ends through fail(true).
                                 if (answer.callId != running || m_call->callId() != running) {
                                     fail(true);
                                 }
                             },
                             [this](const Error& error) {
                                 logError("TLPSendOffer", error);
                                 fail(true);
                             }),
                         Options, 0);
        return;
    }
    bool scheduled = false;
    if (!m_call->isOneToOneMeeting()) {
        request->context = tl::Ptr<tl::calls::TL_offerContextRegularCall>::create();
    } else if (m_call->isAwaitingRemoteOffer()) {
        // In a meeting where the other side is to make the offer, sending one from here counts as
        // an error, and no request leaves.
        fail(true);
        return;
    } else {
        qint64 randomId = 0;
        // Without random bytes the id would stay 0 and not tell this offer from another, so the
        // call fails before anything is sent.
        if (!randomBytes(&randomId, sizeof(randomId))) {
            fail(true);
            return;
        }
        auto context = tl::Ptr<tl::calls::TL_offerContextScheduledCall>::create();
        // A scheduled call already has its id and token before the offer, unlike a regular one,
        // which learns its id from the reply.
        context->callId = m_call->callId();
        context->token = m_call->token();
        context->randomId = randomId;
        request->context = context;
        scheduled = true;
    }
    m_offerOp = send(request,
                     rpc::RpcCallbackEx<tl::calls::TLSendOfferResponse>::create(
                         [this, scheduled](const tl::calls::TLSendOfferResponse& answer) {
                             // The state expected at the reply depends on the kind of call:
                             // PREACTIVE for a scheduled one, connecting for a regular one. A
                             // reply that comes in any other state is not applied to the record,
                             // and fail() gets true for the scheduled call and false for the
                             // regular one.
                             const bool applies = scheduled ? m_call->state() == CallStates::PREACTIVE
                                                            : m_call->isConnecting();
                             if (!applies) {
                                 fail(scheduled);
                                 return;
                             }
                             // Only the call id is replaced; organization and peer stay as they
                             // were. The key must be set before the ping, because sendPing returns
                             // at once on a pending key and reads the id from the record.
                             CallKey key = m_call->key();
                             key.callId = answer.callId;
                             m_call->setKey(key);
                             sendPing();
                         },
                         [this](const Error& error) {
                             logError("TLPSendOffer", error);
                             showError(error);
                             fail(false);
                         }),
                     Options, 0);
}

// The local answer and the call id must be in the record beforehand. Success needs no action here,
// while a missing peer or a failed request ends the call through fail(true).
void CallsRpcSender::sendAnswer()
{
    const base::CVPeerData* peer = m_call->peer();
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendAnswer()", "peer not found");
        fail(true);
        return;
    }
    auto answer = tl::Ptr<tl::calls::TL_answer>::create();
    answer->audioOnly = m_call->hasFlag(CallEntity::CameraMuted) && m_call->hasFlag(CallEntity::SharingOff);
    answer->payload = m_call->answer(CallRtc::OneToOne);
    auto request = tl::Ptr<tl::calls::TLPSendAnswer>::create();
    request->peer = peer->inputPeer();
    request->callId = m_call->callId();
    request->answer = answer;
    m_answerOp = send(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create([this](const Error& error) {
                          logError("TLPSendAnswer", error);
                          showError(error);
                          fail(true);
                      }),
                      Options, 0);
}

// Each candidate starts with its own retry count and a fresh back-off, so trouble with one does
// not lengthen the waits of another.
void CallsRpcSender::sendCandidate(const QString& candidate)
{
    sendCandidateAttempt(candidate, 0, base::RetryBackoff());
}

// The progress of the retries travels in the arguments, not in fields, so several candidates can
// be under way at once. Retries counts the resends already made: attempts with 0, 1 and 2 may be
// followed by another, the one with 3 may not, which makes at most four sends.
void CallsRpcSender::sendCandidateAttempt(const QString& candidate, int retries, base::RetryBackoff backoff)
{
    if (m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendCandidate()", "not for conference call");
        fail(false);
        return;
    }
    const base::CVPeerData* peer = m_call->peer();
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendCandidate()", "peer not found");
        fail(true);
        return;
    }
    auto request = tl::Ptr<tl::calls::TLPSendCandidate>::create();
    request->peer = peer->inputPeer();
    request->callId = m_call->callId();
    request->message = candidate;
    // The key at the time of sending, kept to tell later whether a failure or a due retry still
    // concerns the current call.
    const CallKey key = m_call->key();
    send(request,
         QSharedPointer<rpc::RpcErrorCallbackEx>::create(
             [this, candidate, retries, backoff, key](const Error& error) {
                 logError("TLPSendCandidate", error);
                 // Sent again after the shared back-off, a few times, while the same call goes on.
                 if (error.isRetryable() && retries < MaxCandidateRetries) {
                     // The captured back-off is const inside the handler, so a copy is advanced
                     // and handed to the next attempt; passing on the old one would lose the
                     // progress of the waits.
                     base::RetryBackoff next = backoff;
                     const qint32 delay = next.nextDelayMs(error);
                     m_defer(delay, [this, candidate, retries, next, key] {
                         // The call can end or be replaced during the wait. Without this test an
                         // old candidate would be sent with the new call's peer and id, since the
                         // next attempt reads both from the record.
                         if (m_call->isActive() && m_call->key() == key) {
                             sendCandidateAttempt(candidate, retries + 1, next);
                         }
                     });
                     return;
                 }
                 // Reached when the error is not retryable or the resends are used up. A late
                 // failure from an earlier call is only logged and does not end the present one.
                 if (m_call->key() == key) {
                     fail(true);
                 }
             }),
         Options, 0);
}

// Does nothing, and logs nothing, until the key has ceased to be pending. A conference ping also
// carries the version of the conference known here, so that the server can tell when it is out of
// date.
void CallsRpcSender::sendPing()
{
    const base::CVPeerData* peer = m_call->peer();
    if (m_call->key().isPending() || peer == nullptr) {
        return;
    }
    if (!m_call->isMultiparty()) {
        auto request = tl::Ptr<tl::calls::TLPPing>::create();
        request->peer = peer->inputPeer();
        request->callId = m_call->callId();
        m_pingOp = send(request, errorOnly("TLPPing"), Options, 0);
        return;
    }
    // Stays 0 when the conference object is not found; the ping is sent all the same.
    qint32 version = 0;
    if (const base::ConferenceCall* conference = conferenceCall()) {
        version = conference->version();
    } else {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendPing() conference call not found");
    }
    auto request = tl::Ptr<tl::calls::conference::TLPPing>::create();
    request->peer = base::inputConferencePeer(peer);
    request->callId = m_call->callId();
    request->version = version;
    m_pingOp =
        send(request,
             rpc::RpcCallbackEx<tl::calls::conference::TLPingResult>::create(
                 [this](const tl::calls::conference::TLPingResult& answer) {
                     if (answer.typeId() != tl::calls::conference::TL_pingResultVersionOutdated::TypeId) {
                         return;
                     }
                     // Looked up again, since the conference may have gone between ping and reply.
                     // An outdated version is cured by requesting the full information, not by
                     // changing the version here.
                     if (const base::ConferenceCall* conference = conferenceCall()) {
                         conference->requestFullInfo();
                     } else {
                         log(logcat::CallsRpcSender, LogLevel::Error, 0,
                             "sendPing() response: conference call not found");
                     }
                 },
                 [](const Error& error) { logError("conference::TLPPing", error); }),
             Options, 0);
}

// Must run while the record still has the peer, the id and a state other than INACTIVE, so before
// the call is reset. A failure is logged only, as the call is ending anyway.
void CallsRpcSender::sendDrop()
{
    const base::CVPeerData* peer = m_call->peer();
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendDrop()", "peer not found");
        return;
    }
    if (!m_call->isMultiparty()) {
        auto request = tl::Ptr<tl::calls::TLPSendDrop>::create();
        request->peer = peer->inputPeer();
        request->callId = m_call->callId();
        request->reason = tl::Ptr<tl::calls::TL_dropReasonCancel>::create();
        // A plain RpcSender has no link to the call, so the context is passed explicitly; it is
        // resolved now, and a reset that follows does not affect the choice.
        m_ends.send(request, errorOnly("TLPSendDrop"), Options, 0, context());
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPDropCall");
    auto request = tl::Ptr<tl::calls::conference::TLPDropCall>::create();
    request->peer = base::inputConferencePeer(peer);
    request->callId = m_call->callId();
    request->reason = tl::Ptr<tl::calls::conference::TL_conferenceCallDropReasonFinished>::create();
    m_ends.send(request, errorOnly("TLPDropCall"), Options, 0, context());
}

// Refuses an offer while another call may be in progress, so everything comes from the given key
// and nothing from the record. An unknown organization or peer is logged and leaves the current
// call untouched.
void CallsRpcSender::sendBusy(const CallKey& key)
{
    base::Context* context = base::findContext(key.organizationId);
    if (context == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendBusy()", "context not found");
        return;
    }
    const base::CVPeerData* peer = context->model()->peer(key.peer);
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendBusy()", "peer not found");
        return;
    }
    auto request = tl::Ptr<tl::calls::TLPSendDrop>::create();
    request->peer = peer->inputPeer();
    request->callId = key.callId;
    request->reason = tl::Ptr<tl::calls::TL_dropReasonBusy>::create();
    // In the offer's own organization, which need not be the current call's.
    m_ends.send(request, errorOnly("TLPSendDrop"), Options, 0, context);
}

// For one-to-one calls only; conferences have their own mute requests. A call of the wrong kind or
// not active goes to fail(), whereas a failed request is only logged and the call continues.
void CallsRpcSender::sendDisableVideo(bool disabled)
{
    if (m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendDisableVideo()", "not for conference call");
        fail(false);
        return;
    }
    if (!m_call->isActive()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendDisableVideo()", "call is not active");
        fail(true);
        return;
    }
    const base::CVPeerData* peer = m_call->peer();
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendDisableVideo()", "peer not found");
        return;
    }
    auto request = tl::Ptr<tl::calls::TLPDisableVideo>::create();
    request->peer = peer->inputPeer();
    request->callId = m_call->callId();
    request->disabled = disabled;
    m_disableVideoOp = send(request, errorOnly("TLPDisableVideo"), Options, 0);
}

// Unlike sendDisableVideo, a failed check here only returns, so a late click on screen sharing
// does not put the call into its error state.
void CallsRpcSender::sendScreenSharingDisabled(bool disabled)
{
    if (!m_call->isActive()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendScreenSharingDisabled()", "call is not active");
        return;
    }
    const base::CVPeerData* peer = m_call->peer();
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendScreenSharingDisabled()", "peer not found");
        return;
    }
    auto request = tl::Ptr<tl::calls::TLPDisableScreenSharing>::create();
    request->peer = peer->inputPeer();
    request->callId = m_call->callId();
    request->disabled = disabled;
    m_screenSharingOp = send(request, errorOnly("TLPDisableScreenSharing"), Options, 0);
}

// Both forms share m_connectionStateOp, so the latest state wins: a report of false sent right
// after one of true cancels the earlier if it is still outstanding.
void CallsRpcSender::sendUpdateConnectionState(bool connected)
{
    const base::CVPeerData* peer = m_call->peer();
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendUpdateConnectionState()", "peer not found");
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPUpdateConnectionState", connected ? 1 : 0);
    if (!m_call->isMultiparty()) {
        auto request = tl::Ptr<tl::calls::TLPUpdateConnectionState>::create();
        request->peer = peer->inputPeer();
        request->callId = m_call->callId();
        request->connected = connected;
        m_connectionStateOp = send(request, errorOnly("TLPUpdateConnectionState"), Options, 0);
        return;
    }
    auto request = tl::Ptr<tl::calls::conference::TLPUpdateConnectionState>::create();
    request->peer = base::inputConferencePeer(peer);
    request->callId = m_call->callId();
    request->connected = connected;
    m_connectionStateOp = send(request, errorOnly("TLPUpdateConnectionState"), Options, 0);
}

// Drops the local connection of the given type and asks the server to set it up again. For
// AudioRoom and VideoPublish the given offer is sent and subscriptionId stays out of the request;
// for VideoSubscription it is the reverse.
void CallsRpcSender::sendRequestConnectionRenegotiation(CallRtc rtcType, const QString& offer,
                                                        tsubscriptionid subscriptionId)
{
    const base::CVPeerData* peer = m_call->peer();
    if (!m_call->isActive() || peer == nullptr) {
        return;
    }
    m_call->clearConnection(rtcType, subscriptionId);
    tl::Ptr<tl::calls::conference::TLInputConnectionType> type;
    switch (rtcType) {
    case CallRtc::AudioRoom:
        type = tl::Ptr<tl::calls::conference::TL_inputConnectionTypeAudio>::create();
        break;
    case CallRtc::VideoPublish:
        type = tl::Ptr<tl::calls::conference::TL_inputConnectionTypeVideoPub>::create();
        break;
    case CallRtc::VideoSubscription: {
        auto subscription = tl::Ptr<tl::calls::conference::TL_inputConnectionTypeVideoSub>::create();
        subscription->subscriptionId = subscriptionId;
        type = subscription;
        break;
    }
    default:
        log(logcat::CallsRpcSender, LogLevel::Error, 0,
            "TLPRequestConnectionRenegotiation rtcType =", int(rtcType), "is not supported");
        return;
    }
    tl::Ptr<tl::calls::conference::TLInputOffer> input;
    // A subscription is renegotiated with an empty offer, so the offer argument is ignored for it.
    if (rtcType == CallRtc::VideoSubscription) {
        input = tl::Ptr<tl::calls::conference::TL_inputOfferEmpty>::create();
    } else {
        auto text = tl::Ptr<tl::calls::conference::TL_inputOffer>::create();
        text->offer = offer;
        input = text;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0,
        QStringLiteral("TLPRequestConnectionRenegotiation (%1)").arg(int(rtcType)));
    auto request = tl::Ptr<tl::calls::conference::TLPRequestConnectionRenegotiation>::create();
    request->peer = base::inputConferencePeer(peer);
    request->callId = m_call->callId();
    request->connectionType = type;
    request->offer = input;
    // Kept in no field, so renegotiating the audio connection does not replace a request for a
    // video connection.
    send(request, errorOnly("TLPRequestConnectionRenegotiation"), Options, 0);
}

// Asks the server to turn a one-to-one call into a conference with the given users. An empty set
// sends nothing, and a missing peer or context returns without touching the call.
void CallsRpcSender::sendUpgradeCall(const QSet<qint64>& userIds)
{
    if (userIds.isEmpty()) {
        return;
    }
    if (m_call->isMultiparty()) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendOffer()", "not for conference call");
        fail(false);
        return;
    }
    const base::CVPeerData* peer = m_call->peer();
    base::Context* context = base::findContext(m_call->organizationId());
    if (peer == nullptr || context == nullptr) {
        return;
    }
    auto request = tl::Ptr<tl::calls::TLPUpgradeCall>::create();
    request->peer = peer->inputPeer();
    request->callId = m_call->callId();
    for (const qint64 id : userIds) {
        // An id that the organization's model does not know is left out of the request.
        if (const base::CVUser* user = context->model()->user(id)) {
            request->users.append(user->inputUser());
        }
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPUpgradeCall");
    // The state becomes UPGRADING only at the server's consent; until then the call runs on as a
    // one-to-one call.
    send(request,
         rpc::RpcCallbackEx<tl::calls::TLUpgradeCallResponse>::create(
             [this](const tl::calls::TLUpgradeCallResponse&) { m_call->setState(CallStates::UPGRADING); },
             // A refused upgrade leaves the call as it was: the user is told, and both sides talk on.
             [this](const Error& error) {
                 logError("TLPUpgradeCall", error);
                 showError(error);
             }),
         Options, 0);
}

// Works from the key of the rated call, because by the time a rating is given the record may be
// inactive or hold another call.
void CallsRpcSender::sendStatsAndRating(const CallKey& key, float rating, const QString& stats)
{
    base::Context* context = base::findContext(key.organizationId);
    if (context == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendStatsAndRating()", "context is not found");
        return;
    }
    const base::CVPeerData* peer = context->model()->peer(key.peer);
    if (peer == nullptr) {
        log(logcat::CallsRpcSender, LogLevel::Error, 0, "sendStatsAndRating()", "peer is not found");
        return;
    }
    log(logcat::CallsRpcSender, LogLevel::Info, 0, "TLPSetStatsAndRating");
    auto request = tl::Ptr<tl::calls::stats::TLPSetStatsAndRating>::create();
    request->peer = peer->inputPeer();
    request->callId = key.callId;
    request->rating = double(rating);
    request->stats = stats;
    // The base class's send is named explicitly to pass the context of the key; the context of the
    // current call would be null once the record is INACTIVE.
    RpcSender::send(request,
                    rpc::RpcCallbackEx<tl::CVLVoid>::create(
                        [rating, stats](const tl::CVLVoid&) {
                            log(logcat::CallsRpcSender, LogLevel::Info, 1, "Sent call rating:", rating,
                                "and stats:\n" + stats);
                        },
                        [](const Error& error) { logError("TLPSetStatsAndRating", error); }),
                    Options, 0, context);
}

// Reaches the requests sent through this object, but not those of m_ends, so a drop sent just
// before still gets out. The result is true whether or not anything was pending.
bool CallsRpcSender::cancelPendingRequests()
{
    cancelAll();
    return true;
}

} // namespace cvd::calls
