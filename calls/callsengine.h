#pragma once

#include "base/calls/callkey.h"
#include "base/calls/callsmanager.h"
#include "calls/rtclib/rtctypes.h"
#include "calls/rtcproxy.h"

#include <QObject>
#include <QTimer>

namespace cvd::base {
class CVPeerData;
}

namespace cvd::calls {

class ICallsRpcSender;

// The calls engine: the one process-wide owner of the current call. It drives the call's state
// machine and timers, the media connections through their proxies and the server through the
// calls RPC sender, and runs one-to-one calls. Conference calls are not run by this engine yet:
// their signaling is logged and left alone. GUI thread only.
class CallsEngine : public QObject, public CallsManager
{
    Q_OBJECT

public:
    // How long a call may stay handing over while it waits for the server, before it is taken
    // back to INACTIVE so that another call can start.
    static constexpr int FinishFallbackMs = 10000;
    static constexpr int FinishDelayMs = 1000;
    static constexpr int PeerRefreshMs = 500;

    enum CallDropType : int
    {
        DropForAll = 0,
        Leave = 1,
    };

    // Made and installed as the calls manager on first use; lives until the process ends.
    static CallsEngine* instance();

    CallEntity& call() { return mutableCall(); }
    // The calls RPC sender by default.
    void setSender(ICallsRpcSender* sender) { m_sender = sender; }

    rtclib::VideoRendererPtr renderer(rtclib::VideoRendererType type,
                                      tsubscriptionid subscriptionId = 0) const;
    RtcProxy& oneToOneRtc() { return m_oneToOneRtc; }

    void signalingOfferP2P(const OrgCallId& id, int callType, const QString& offer,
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

    void stopCall(const OrgCallId& key, const base::OrgPeerId& target) override;
    void joinConferenceCall(const base::JoinableConferenceCall& call, bool forceCameraMute) override;
    void startScheduledCall(base::meetings::ScheduledCall* call, const QString& token, qint64 callId,
                            int callType) override;

public slots:
    void startCallP2P(const cvd::base::CVPeerData* peer, cvd::CallTypes callType,
                      cvd::rtclib::DesktopCaptureSourceId desktopCaptureSourceId = {});
    void startQuickCall(const cvd::base::CVPeerData* peer, cvd::base::ConferenceCallParams parameters);
    void acceptCall();
    void dropCall(int dropType = DropForAll) override;
    void deactivate();
    void setErrorState(bool dropCall = true) override;
    void switchMicrophone();
    void switchCamera();
    void enableDesktopSharing(cvd::rtclib::DesktopCaptureSourceId sourceId);
    void disableDesktopSharing();

signals:
    void rendererChanged(cvd::rtclib::VideoRendererPtr renderer, cvd::rtclib::VideoRendererType type);
    void videoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);
    void audioMuteChanged(bool isMuted);
    void statsTextReport(cvd::CallRtc rtcType, cvd::tsubscriptionid subscriptionId, QString textReport);

protected:
    void onCallStateChanged(CallStates state) override;

private:
    CallsEngine();
    ~CallsEngine() override;

    ICallsRpcSender* sender();
    void connectRtc(RtcProxy* proxy);
    void reset();
    void logSummary();
    bool checkRemoteOffer(const QString& payload);
    void continueOutgoing();
    void setMicrophoneMuted(bool muted);
    void setCameraMuted(bool muted);
    void setScreenSharingOff(bool off);
    void setRemoteVideoOff(bool off);

    void handleError(CallRtc rtcType, const QString& text);
    void handleDisconnected(CallRtc rtcType);
    void handleClosed(CallRtc rtcType);
    void handleConnected(CallRtc rtcType);
    void handleAnswerReady(CallRtc rtcType, const QString& answer);
    void handleCandidateReady(CallRtc rtcType, const QString& candidate);
    void handleOfferReady(CallRtc rtcType, const QString& offer);
    void handleStatsReport(CallRtc rtcType, const QString& report);

    ICallsRpcSender* m_sender = nullptr;
    RtcProxy m_oneToOneRtc;
    QTimer m_peerRefreshTimer;
    QTimer m_pingTimer;
    QTimer m_dropTimer;
    // Takes a finished or failed call to INACTIVE.
    QTimer m_finishTimer;
};

} // namespace cvd::calls
