#pragma once

#include "base/manager/retrybackoff.h"
#include "calls/icallsrpcsender.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>

#include <functional>

namespace cvd {
class Error;
}

namespace cvd::base {
class ConferenceCall;
} // namespace cvd::base

namespace tl::calls::conference {
class TLInputConferencePeer;
} // namespace tl::calls::conference

namespace cvd::calls {

class CallEntity;

// Sends the signaling of the current call, read from the call record for every request, in the
// call's organization. Failures are logged, shown where the user must see them and end the call
// through the owner. At most one offer, answer, ping, video, screen-sharing and connection-state
// request is outstanding; a newer one cancels the older. GUI thread only.
class CallsRpcSender final : public ICallsRpcSender, public rpc::RpcSenderInContext
{
    Q_DECLARE_TR_FUNCTIONS(CallsRpcSender)

public:
    // Waits before a failed candidate is sent again.
    using Defer = std::function<void(qint32 delayMs, std::function<void()> action)>;

    // Retryable failures of one candidate sent again before the call is given up.
    static constexpr int MaxCandidateRetries = 3;

    // The record is the owner's current call.
    CallsRpcSender(CallRequestReplies* owner, CallEntity* call);
    ~CallsRpcSender() override;

    // The process-wide sender of the process-wide calls manager, made on first use.
    static CallsRpcSender* instance();

    // A timer, also when the defer given is empty.
    void setDefer(Defer defer);

    IOrganizationContext* context() const override;

    CallRequestReplies* owner() const override { return m_owner; }
    void getTurnConfig(TurnCallback callback) override;
    void reset() override {}
    void sendRequestConnectionRenegotiation(CallRtc rtcType, const QString& offer,
                                            tsubscriptionid subscriptionId) override;
    void sendUpgradeCall(const QSet<qint64>& userIds) override;
    void sendOffer() override;
    void sendAnswer() override;
    void sendCandidate(const QString& candidate) override;
    void sendPing() override;
    void sendDrop() override;
    void sendBusy(const CallKey& key) override;
    void sendDisableVideo(bool disabled) override;
    void sendScreenSharingDisabled(bool disabled) override;
    void sendUpdateConnectionState(bool connected) override;
    void sendStatsAndRating(const CallKey& key, float rating, const QString& stats) override;
    bool cancelPendingRequests() override;

    void sendCreate() override;
    void sendConferenceCallJoin() override;
    void sendConferenceCallSetType(qint32 type) override;
    void sendConferenceCallPublishVideo() override;
    void sendSubscribeVideo(const base::CallParticipantId& participant) override;
    void sendStartVideoSubscription(tsubscriptionid subscriptionId) override;
    void sendStopVideoSubscription(tsubscriptionid subscriptionId) override;
    void sendConferenceCallCandidate(const QString& candidate, CallRtc rtcType,
                                     tsubscriptionid subscriptionId) override;
    void sendConferenceCallMuteVideo(bool muted) override;
    void sendConferenceCallMuteAudio(bool muted) override;
    void sendConferenceCallMuteScreen(bool muted) override;
    void sendConferenceCallSwitchVideo(tsubscriptionid subscriptionId,
                                       const base::CallParticipantId& participant) override;
    void sendGroupCallSwitchVideoSubstream(tsubscriptionid subscriptionId,
                                           CallVideoSubstream substream) override;
    void sendConferenceCallRequestToSpeak() override;
    void sendConferenceCallSetAllowedToSpeak(const base::CallParticipantId& participant,
                                             bool allowed) override;
    void sendConferenceCallSetParticipantsMuted(bool muted) override;

    // Retryable failures of one subscription request sent again before the participant is given up.
    static constexpr int MaxSubscribeRetries = 3;
    static constexpr qint32 SubscribeRetryMs = 2000;

private:
    using InputPeer = tl::Ptr<tl::calls::conference::TLInputConferencePeer>;

    void sendCandidateAttempt(const QString& candidate, int retries, base::RetryBackoff backoff);
    void sendConferenceCandidateAttempt(const QString& candidate, CallRtc rtcType,
                                        tsubscriptionid subscriptionId, int retries,
                                        base::RetryBackoff backoff);
    void sendSubscribeAttempt(const base::CallParticipantId& participant, int retries);
    void onJoinFailed(const char* request, const Error& error);
    // The conference peer of the call's chat; null, with the operation's line, when there is none.
    InputPeer conferencePeer(const char* operation) const;
    // The guards of the mute requests: an active conference call with its chat.
    InputPeer mutePeer(const char* operation) const;
    void showMessage(const QString& text) const;
    base::ConferenceCall* conferenceCall() const;
    void showError(const Error& error) const;
    void fail(bool dropCall) const;

    CallRequestReplies* m_owner;
    CallEntity* m_call;
    AsyncOp m_offerOp;
    AsyncOp m_answerOp;
    AsyncOp m_pingOp;
    AsyncOp m_disableVideoOp;
    AsyncOp m_screenSharingOp;
    AsyncOp m_connectionStateOp;
    AsyncOp m_createOp;
    AsyncOp m_muteAudioOp;
    // Drops and busy replies, which the cancelling of the call's requests leaves alone: the call
    // is reset right after its drop is sent.
    rpc::RpcSender m_ends;
    Defer m_defer;
};

} // namespace cvd::calls
