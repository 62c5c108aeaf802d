#pragma once

#include "base/calls/calldroptype.h"
#include "base/calls/callentity.h"
#include "base/calls/orgcallid.h"
#include "base/calls/turnconfig.h"
#include "base/calls/videorenderertype.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecalltype.h"
#include "base/objects/joinableconferencecall.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace cvd::base {
class CVPeerData;
class ConferenceCall;
} // namespace cvd::base

namespace cvd::base::meetings {
class ScheduledCall;
}

namespace cvd::calls {

class CallWatcher;

// The process-wide calls manager as the contexts, the update handlers, the application and the
// screens see it: one current call, the signaling the server delivers for it, the user's
// operations and what the engine tells of its media. The engine that drives the real-time
// connections implements the operations and installs itself; until then there is no instance and
// the callers skip the hand-over. The state change, the watchers and the peer update of the call's
// chat live here. GUI thread only.
class CallsManager : public QObject
{
    Q_OBJECT

public:
    virtual ~CallsManager();

    CallsManager(const CallsManager&) = delete;
    CallsManager& operator=(const CallsManager&) = delete;

    // Null while no engine is installed.
    static CallsManager* instance();
    // Not owned; the engine installs itself and removes itself with null.
    static void setInstance(CallsManager* manager);

    const CallEntity& currentCall() const { return m_currentCall; }
    // The installed manager's current call; null while none is installed.
    static const CallEntity* installedCall();

    // One-to-one signaling.
    virtual void signalingOfferP2P(const OrgCallId& id, CallTypes callType, const QString& offer,
                                   const QList<TurnConfig>& turns, bool relayOnly) = 0;
    virtual void signalingAnswer(qint64 callId, bool audioOnly, const QString& answer) = 0;
    virtual void signalingCandidate(qint64 callId, const QString& candidate) = 0;
    virtual void signalingDrop(qint64 callId, bool upgraded) = 0;
    virtual void disableRemoteVideo(bool disabled) = 0;
    virtual void disableRemoteDesktopVideo(bool disabled) = 0;

    // Conference signaling. An announced conference prepares the record for its join preview.
    virtual void signalingJoinableConferenceCall(base::ConferenceCall* conference) = 0;
    virtual void signalingConferenceCallJoined(const OrgCallId& id, const QString& answer) = 0;
    virtual void signalingConferenceCallAnswerAudio(const OrgCallId& id, const QString& answer) = 0;
    virtual void signalingConferenceCallAnswerVideo(const OrgCallId& id, const QString& answer) = 0;
    virtual void signalingConferenceCallOffer(const OrgCallId& id, const QString& offer,
                                              qint32 subscriptionId,
                                              const base::CallParticipantId& owner) = 0;
    virtual void signalingAudioConferenceCallCandidate(const OrgCallId& id, const QString& candidate) = 0;
    virtual void signalingConferenceCallPublisherCandidate(const OrgCallId& id, const QString& candidate) = 0;
    virtual void signalingConferenceCallSubscriberCandidate(const OrgCallId& id, qint32 subscriptionId,
                                                            const QString& candidate) = 0;
    virtual void signalingConferenceCallChanged(const OrgCallId& id,
                                                const base::ConferenceCallType& type) = 0;
    virtual void signalingConferenceCallCanDrop(qint64 callId) = 0;

    // Starting a call: one-to-one with a user, a conference or a quick call in a chat. Each refuses,
    // with its log line, while a call runs.
    virtual void startCallP2P(const base::CVPeerData* peer, CallTypes callType,
                              rtclib::DesktopCaptureSourceId desktopCaptureSourceId = {}) = 0;
    virtual void startConferenceCall(const base::CVPeerData* peer, base::ConferenceCallParams parameters) = 0;
    virtual void startQuickCall(const base::CVPeerData* peer, base::ConferenceCallParams parameters) = 0;
    virtual void acceptCall() = 0;

    // The user's switches during a call.
    virtual void switchMicrophone() = 0;
    virtual void switchCamera() = 0;
    virtual void enableDesktopSharing(rtclib::DesktopCaptureSourceId sourceId) = 0;
    virtual void disableDesktopSharing() = 0;
    // Opens the whiteboard window during an active call and shares it a moment later.
    virtual void enableWhiteboard() = 0;
    virtual void requestToSpeak() = 0;
    virtual void setAllowedToSpeak(base::CallParticipantId participant, bool allowed) = 0;
    virtual void setAllParticipantsMuted(bool muted) = 0;

    // What a conference's video subscriptions show.
    virtual void switchSubscriptionTo(tsubscriptionid subscriptionId,
                                      base::CallParticipantId participant) = 0;
    virtual void switchSubscriptionSubstream(tsubscriptionid subscriptionId,
                                             CallVideoSubstream substream) = 0;
    virtual void unsubscribeVideo(tsubscriptionid subscriptionId) = 0;
    // False when no other participant's video can take the subscription.
    virtual bool switchToAnotherVideo(tsubscriptionid subscriptionId) = 0;

    virtual void dropCall(CallDropType dropType) = 0;
    // Ends an active call as failed, telling the server when dropCall and the call exists there.
    virtual void setErrorState(bool dropCall) = 0;
    // An empty key matches the current call; a target of peer kind 255 is none, any other moves
    // the call into that chat's conference.
    virtual void stopCall(const OrgCallId& key, const base::OrgPeerId& target) = 0;
    // Joins the conference unless another call is active.
    virtual void joinConferenceCall(const base::JoinableConferenceCall& call, bool forceCameraMute) = 0;
    // What the conference requests change when they are answered: the conference observed, a
    // subscription request given up, a failed switch subscribed afresh, a refused publication
    // stopped.
    virtual void observeConference(base::ConferenceCall* call) = 0;
    virtual void removeSubscriptionRequest(const base::CallParticipantId& participant) = 0;
    virtual bool subscribeVideo(const base::CallParticipantId& participant) = 0;
    virtual bool removeSubscription(tsubscriptionid subscriptionId) = 0;
    virtual bool stopVideoPublishing() = 0;
    virtual void startScheduledCall(base::meetings::ScheduledCall* call, const QString& token, qint64 callId,
                                    CallTypes callType) = 0;

    // The current call's video subscriptions.
    virtual QList<tsubscriptionid> subscriptions() const = 0;
    // The renderer of a connection's video (a subscription's for the remote types of a
    // conference); null when there is none.
    virtual rtclib::VideoRendererPtr renderer(rtclib::VideoRendererType type,
                                              tsubscriptionid subscriptionId = 0) const = 0;
    // Each subscription's remote video, then its screen when it has one.
    virtual void forEachSubscriptionRenderer(
        const std::function<void(tsubscriptionid, rtclib::VideoRendererPtr, rtclib::VideoRendererType)>& f)
        const = 0;

    // Records the active call into the folder: a conference's sound and published video, or both
    // sides of a one-to-one call. False when the call is not active or its connection refused.
    virtual bool setRecordingEnabled(bool enabled, const QString& locationPath = QString()) = 0;
    // The participant's video is recorded from whichever subscription shows it, now or later.
    virtual void setRecordingEnabled(const base::CallParticipantId& participantId, bool enabled,
                                     const QString& locationPath) = 0;
    // Whether the call is being recorded; recordingChanged tells each change.
    virtual bool isRecording() const = 0;

    // Moves the call; every watcher hears of a change, then the engine's entry actions run and
    // the call-state change of the call's peer is queued in its context.
    void setCallState(CallStates state) { m_currentCall.setState(state); }

signals:
    void rendererChanged(cvd::rtclib::VideoRendererPtr renderer, cvd::rtclib::VideoRendererType type);
    void videoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);
    void audioMuteChanged(bool isMuted);
    void requestToSpeakChanged(bool requested);
    void allowToSpeakChanged(bool allowed);
    void subscriptionVideoMuteChanged(cvd::tsubscriptionid subscriptionId, bool videoMuted);
    void subscriptionVideoSwitched(cvd::tsubscriptionid subscriptionId,
                                   cvd::base::CallParticipantId participantId);
    void subscriptionSubstreamSwitched(cvd::tsubscriptionid subscriptionId,
                                       cvd::CallVideoSubstream substream);
    void subscriptionCreated(cvd::tsubscriptionid subscriptionId);
    void subscriptionRemoved(cvd::tsubscriptionid subscriptionId);
    void subscriptionRendererChanged(cvd::tsubscriptionid subscriptionId,
                                     cvd::rtclib::VideoRendererPtr renderer,
                                     cvd::rtclib::VideoRendererType type);
    void statsTextReport(cvd::CallRtc rtcType, cvd::tsubscriptionid subscriptionId, QString textReport);
    void recordingChanged(bool recording);

protected:
    CallsManager();

    CallEntity& mutableCall() { return m_currentCall; }
    // The entry actions of a new state, after the watchers.
    virtual void onCallStateChanged(CallStates) {}
    // Queues the call-state change of the call's peer in its context.
    void refreshPeer();

private:
    friend class CallWatcher;
    void notifyStateChanged();

    static void addWatcher(CallWatcher* watcher);
    static void removeWatcher(CallWatcher* watcher);

    CallEntity m_currentCall;
};

} // namespace cvd::calls
