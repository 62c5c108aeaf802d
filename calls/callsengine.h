#pragma once

#include "base/calls/callkey.h"
#include "base/calls/callsmanager.h"
#include "base/objects/conferencecallsubscriber.h"
#include "calls/callrequestreplies.h"
#include "calls/rtclib/rtctypes.h"
#include "calls/rtcproxy.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace cvd::base {
class CVPeerData;
}

namespace cvd::calls {

class ICallsRpcSender;

// The calls engine: the one process-wide owner of the current call. It drives the call's state
// machine and timers, the media connections through their proxies and the server through the
// calls RPC sender, and runs one-to-one and conference calls: the audio room, the video
// publication and up to six video subscriptions. GUI thread only.
class CallsEngine : public CallsManager, public CallRequestReplies, public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    // How long a call may stay handing over while it waits for the server, before it is taken
    // back to INACTIVE so that another call can start.
    static constexpr int FinishFallbackMs = 10000;
    static constexpr int FinishDelayMs = 1000;
    static constexpr int PeerRefreshMs = 500;
    static constexpr int MaxSubscriptions = 6;

    // Made and installed as the calls manager on first use; lives until the process ends.
    static CallsEngine* instance();

    // How long after it shows the whiteboard is shared.
    static constexpr int WhiteboardShareDelayMs = 500;

    CallEntity& call() { return mutableCall(); }
    // The calls RPC sender by default.
    void setSender(ICallsRpcSender* sender) { m_sender = sender; }

    rtclib::VideoRendererPtr renderer(rtclib::VideoRendererType type,
                                      tsubscriptionid subscriptionId = 0) const override;
    void forEachSubscriptionRenderer(const std::function<void(tsubscriptionid, rtclib::VideoRendererPtr,
                                                              rtclib::VideoRendererType)>& f) const override;
    RtcProxy& oneToOneRtc() { return m_oneToOneRtc; }
    RtcProxy& audioRoomRtc() { return m_audioRoomRtc; }
    RtcProxy& videoPublishRtc() { return m_videoPublishRtc; }
    // Null when there is no such subscription.
    RtcProxy* subscriptionRtc(tsubscriptionid subscriptionId) const;

    void signalingOfferP2P(const OrgCallId& id, CallTypes callType, const QString& offer,
                           const QList<TurnConfig>& turns, bool relayOnly) override;
    void signalingAnswer(qint64 callId, bool audioOnly, const QString& answer) override;
    void signalingCandidate(qint64 callId, const QString& candidate) override;
    void signalingDrop(qint64 callId, bool upgraded) override;
    void disableRemoteVideo(bool disabled) override;
    void disableRemoteDesktopVideo(bool disabled) override;

    void signalingConferenceCallJoined(const OrgCallId& id, const QString& answer) override;
    void signalingConferenceCallAnswerAudio(const OrgCallId& id, const QString& answer) override;
    void signalingConferenceCallAnswerVideo(const OrgCallId& id, const QString& answer) override;
    void signalingConferenceCallOffer(const OrgCallId& id, const QString& offer, qint32 subscriptionId,
                                      const base::CallParticipantId& owner) override;
    void signalingAudioConferenceCallCandidate(const OrgCallId& id, const QString& candidate) override;
    void signalingConferenceCallPublisherCandidate(const OrgCallId& id, const QString& candidate) override;
    void signalingConferenceCallSubscriberCandidate(const OrgCallId& id, qint32 subscriptionId,
                                                    const QString& candidate) override;
    void signalingConferenceCallChanged(const OrgCallId& id, const base::ConferenceCallType& type) override;
    void signalingConferenceCallCanDrop(qint64 callId) override;
    void moveIntoConference(base::ConferenceCall* conference) override;
    void endCallForAll() override { dropCall(CallDropType::DropForAll); }

    void prepareConferenceJoin(base::ConferenceCall* conference) override;

    void stopCall(const OrgCallId& key, const base::OrgPeerId& target) override;
    void joinConferenceCall(const base::JoinableConferenceCall& call, bool forceCameraMute = false) override;
    void upgradeCall(const QSet<qint64>& userIds) override;
    void observeConference(base::ConferenceCall* call) override { setConferenceCall(call); }
    // The candidates held for the back end's session go out.
    void conferenceJoined() override;
    bool stopVideoPublishing() override;
    // Closes one subscription locally; false when there is none.
    bool removeSubscription(tsubscriptionid subscriptionId) override;
    void startScheduledCall(base::meetings::ScheduledCall* call, const QString& token, qint64 callId,
                            CallTypes callType) override;

public slots:
    void startCallP2P(const cvd::base::CVPeerData* peer, cvd::CallTypes callType,
                      cvd::rtclib::DesktopCaptureSourceId desktopCaptureSourceId = {}) override;
    void startQuickCall(const cvd::base::CVPeerData* peer,
                        cvd::base::ConferenceCallParams parameters) override;
    void acceptCall() override;
    void dropCall(CallDropType dropType = CallDropType::DropForAll) override;
    void deactivate();
    void setErrorState(bool dropCall = true) override;
    void switchMicrophone() override;
    void switchCamera() override;
    void enableDesktopSharing(cvd::rtclib::DesktopCaptureSourceId sourceId) override;
    void disableDesktopSharing() override;
    void enableWhiteboard() override;

    void startConferenceCall(const cvd::base::CVPeerData* peer,
                             cvd::base::ConferenceCallParams parameters) override;
    bool publishVideo();
    void subscribeVideos();
    bool subscribeVideo(const cvd::base::CallParticipantId& participant) override;
    void subscribeAnyVideo();
    void unsubscribeVideo(cvd::tsubscriptionid subscriptionId) override;
    bool switchToAnotherVideo(cvd::tsubscriptionid subscriptionId) override;
    void removeSubscriptionRequest(const cvd::base::CallParticipantId& participant) override;
    QList<cvd::tsubscriptionid> subscriptions() const override;
    void switchSubscriptionTo(cvd::tsubscriptionid subscriptionId,
                              cvd::base::CallParticipantId participant) override;
    void switchSubscriptionSubstream(cvd::tsubscriptionid subscriptionId,
                                     cvd::CallVideoSubstream substream) override;
    void requestToSpeak() override;
    void setAllowedToSpeak(cvd::base::CallParticipantId participant, bool allowed) override;
    void setAllParticipantsMuted(bool muted) override;

    bool setRecordingEnabled(bool enabled, const QString& locationPath = QString()) override;
    void setRecordingEnabled(cvd::tsubscriptionid subscriptionId, bool enabled, const QString& locationPath);
    void setRecordingEnabled(const cvd::base::CallParticipantId& participantId, bool enabled,
                             const QString& locationPath) override;
    bool isRecording() const override;

protected:
    void onCallStateChanged(CallStates state) override;

    void onParticipantLeaving(const Participant& participant) override;
    void onParticipantDisconnected(const Participant& participant) override;
    void onVideoPublishedChanged(const Participant& participant) override;
    void onMediaMutedChanged(const Participant& participant) override;
    void onRequestedToSpeakChanged(const Participant& participant) override;
    void onAllowedToSpeakChanged(const Participant& participant) override;
    void onConferenceCallDestroyed() override;

private:
    // The record of a conference or quick call this side starts; false (logged) while a call runs.
    bool prepareConferenceStart(const cvd::base::CVPeerData* peer,
                                const cvd::base::ConferenceCallParams& parameters, const char* operation);

    // A subscription's proxy, closed and deleted later whenever its entry goes.
    struct SubscriptionRtc
    {
        std::unique_ptr<RtcProxy, std::function<void(RtcProxy*)>> proxy;
    };

    CallsEngine();
    ~CallsEngine() override;

    // The connection that carries the local video: the one-to-one connection or the publication.
    RtcProxy& callRtc() { return currentCall().isMultiparty() ? m_videoPublishRtc : m_oneToOneRtc; }
    RtcProxy* createSubscription(tsubscriptionid subscriptionId, const QString& offer);
    bool startAudioRoom(const char* operation);
    bool isObserved(const OrgCallId& id) const;
    // Moves a subscription's participant when one leaves.
    void replaceSubscribed(const Participant& participant);
    void setSubscriptionRecordingEnabled(tsubscriptionid subscriptionId, bool enabled,
                                         const QString& locationPath);
    void setParticipantRecordingEnabled(const base::CallParticipantId& participant, bool enabled,
                                        const QString& locationPath);
    // Starts recording a subscription that shows the recorded participant.
    void recordSubscription(tsubscriptionid subscriptionId);
    // Tells a change of isRecording: a switch, a connection that went, the call's end.
    void updateRecording();

    ICallsRpcSender* sender();
    void connectRtc(RtcProxy* proxy);
    // The ending call's report and key go with the rating the user gives.
    void askForRating();
    void reset();
    void logSummary();
    bool checkRemoteOffer(const QString& payload);
    void continueOutgoing();
    // The accepted incoming call's media, on the relay servers of the user's own server.
    void connectIncoming(const QList<TurnConfig>& servers, bool relayOnly);
    void applyRemoteOffer();
    // A one-to-one call that is up renegotiates through its own signaling.
    bool isRenegotiable() const;
    // The peer's renegotiation offer the library answered replaces what the record negotiated.
    void takePeerRenegotiation();
    void setMicrophoneMuted(bool muted);
    void setCameraMuted(bool muted);
    void setScreenSharingOff(bool off);
    void setRemoteVideoOff(bool off);

    void handleError(CallRtc rtcType, const QString& text);
    void handleDisconnected(CallRtc rtcType);
    void handleClosed(CallRtc rtcType, tsubscriptionid subscriptionId);
    void handleConnected(CallRtc rtcType);
    void handleAnswerReady(CallRtc rtcType, const QString& answer, tsubscriptionid subscriptionId);
    void handleCandidateReady(CallRtc rtcType, const QString& candidate, tsubscriptionid subscriptionId);
    void handleOfferReady(CallRtc rtcType, const QString& offer);
    void handleStatsReport(CallRtc rtcType, tsubscriptionid subscriptionId, const QString& report);

    ICallsRpcSender* m_sender = nullptr;
    RtcProxy m_oneToOneRtc;
    RtcProxy m_audioRoomRtc;
    RtcProxy m_videoPublishRtc;
    std::map<tsubscriptionid, SubscriptionRtc> m_subscriptionRtcs;
    std::set<base::CallParticipantId> m_requestedParticipants;
    // Whose video subscription is recorded; null when nobody's.
    base::CallParticipantId m_recordedParticipant;
    // What recordingChanged told last.
    bool m_recording = false;
    // The server dropped the call.
    bool m_droppedByRemote = false;
    // The caller asked for relayed media only; its own relay servers are never used.
    bool m_callerRelayOnly = false;
    // The camera was switched in a conference before the call was active; the server hears of it
    // once it is.
    bool m_cameraUnreported = false;
    // A renegotiation offer of the running one-to-one call waits for the peer's answer.
    bool m_renegotiationOffered = false;
    // The peer's renegotiation offer handed to the library, taken into the record once answered,
    // and how many of the peer's candidates the record held when it came.
    QString m_peerRenegotiation;
    qsizetype m_candidatesBeforeRenegotiation = 0;
    // The back end took the user's join of the running conference.
    bool m_conferenceJoined = false;
    QTimer m_peerRefreshTimer;
    QTimer m_pingTimer;
    QTimer m_dropTimer;
    // Takes a finished or failed call to INACTIVE.
    QTimer m_finishTimer;
};

} // namespace cvd::calls
