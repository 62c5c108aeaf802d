#pragma once

#include "base/calls/callstates.h"
#include "base/calls/orgcallid.h"
#include "base/calls/turnconfig.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecalltype.h"

#include <QList>
#include <QString>

namespace cvd::base {
class ConferenceCall;
struct OrgPeerId;
} // namespace cvd::base

namespace cvd::base::meetings {
class ScheduledCall;
}

namespace cvd::calls {

// The calls manager as the update handlers see it: the signaling the server delivers for the
// current call, and the server's word that the call ended, moved or was scheduled to start. The
// operations ignore what does not belong to the current call. GUI thread only.
class CallSignaling
{
public:
    virtual ~CallSignaling() = default;

    // The installed calls manager; null while none is installed.
    static CallSignaling* instance();

    // One-to-one signaling.
    virtual void signalingOfferP2P(const OrgCallId& id, CallTypes callType, const QString& offer,
                                   const QList<TurnConfig>& turns, bool relayOnly) = 0;
    virtual void signalingAnswer(qint64 callId, bool audioOnly, const QString& answer) = 0;
    virtual void signalingCandidate(qint64 callId, const QString& candidate) = 0;
    virtual void signalingDrop(qint64 callId, bool upgraded) = 0;
    virtual void disableRemoteVideo(bool disabled) = 0;
    virtual void disableRemoteDesktopVideo(bool disabled) = 0;

    // Conference signaling.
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
    // The current call goes on in its chat's new conference (an upgraded call, the own quick
    // call): joins it with the camera off unless another call is active.
    virtual void moveIntoConference(base::ConferenceCall* conference) = 0;
    // Ends the current call for all its participants.
    virtual void endCallForAll() = 0;

    // An empty key matches the current call; a target of peer kind 255 is none, any other moves
    // the call into that chat's conference.
    virtual void stopCall(const OrgCallId& key, const base::OrgPeerId& target) = 0;
    virtual void startScheduledCall(base::meetings::ScheduledCall* call, const QString& token, qint64 callId,
                                    CallTypes callType) = 0;
};

} // namespace cvd::calls
