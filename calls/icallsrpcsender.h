/*
 * Declares the abstract interface through which the calls engine issues its signaling requests,
 * for one-to-one and conference calls alike. The send methods return nothing, so a caller cannot
 * learn from the call itself whether a request succeeded. Methods without a CallKey leave the
 * choice of call to the implementation, while sendBusy and sendStatsAndRating name theirs.
 */
#pragma once

#include "base/calls/callkey.h"
#include "base/calls/callstates.h"
#include "base/calls/turnconfig.h"
#include "base/objects/callparticipantid.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace cvd::calls {

class CallRequestReplies;

// The one way from the calls engine to the server: every signaling request of a call. Every
// operation returns at once; the outcome comes back through the call record, the calls manager
// and the log.
class ICallsRpcSender
{
public:
    using TurnCallback = std::function<void(QList<TurnConfig> servers, bool relayOnly)>;

    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~ICallsRpcSender() = default;

    virtual CallRequestReplies* owner() const = 0;
    // The servers come through the callback and not as a result, so whatever it captures has to
    // stay valid until it runs.
    virtual void getTurnConfig(TurnCallback callback) = 0;
    virtual void reset() = 0;
    // Unlike sendOffer, this takes the offer's text itself, along with the connection type and the
    // subscription it belongs to.
    virtual void sendRequestConnectionRenegotiation(CallRtc rtcType, const QString& offer,
                                                    tsubscriptionid subscriptionId) = 0;
    virtual void sendUpgradeCall(const QSet<qint64>& userIds) = 0;
    // Neither sendOffer nor sendAnswer is given a description, so an implementation has to take it
    // from state it can reach itself.
    virtual void sendOffer() = 0;
    virtual void sendAnswer() = 0;
    virtual void sendCandidate(const QString& candidate) = 0;
    virtual void sendPing() = 0;
    virtual void sendDrop() = 0;
    // Busy for another call than the current one.
    virtual void sendBusy(const CallKey& key) = 0;
    virtual void sendDisableVideo(bool disabled) = 0;
    virtual void sendScreenSharingDisabled(bool disabled) = 0;
    virtual void sendUpdateConnectionState(bool connected) = 0;
    // The key is passed in, so the report does not depend on which call is current when it is
    // sent.
    virtual void sendStatsAndRating(const CallKey& key, float rating, const QString& stats) = 0;
    // Cancels every request still pending; true.
    virtual bool cancelPendingRequests() = 0;

    // Conference calls.
    virtual void sendCreate() = 0;
    virtual void sendConferenceCallJoin() = 0;
    // 0 democracy, 1 moderated.
    virtual void sendConferenceCallSetType(qint32 type) = 0;
    virtual void sendConferenceCallPublishVideo() = 0;
    virtual void sendSubscribeVideo(const base::CallParticipantId& participant) = 0;
    virtual void sendStartVideoSubscription(tsubscriptionid subscriptionId) = 0;
    virtual void sendStopVideoSubscription(tsubscriptionid subscriptionId) = 0;
    // sendCandidate needs only the text; here the connection type and subscription say which
    // connection the candidate is for.
    virtual void sendConferenceCallCandidate(const QString& candidate, CallRtc rtcType,
                                             tsubscriptionid subscriptionId) = 0;
    virtual void sendConferenceCallMuteVideo(bool muted) = 0;
    virtual void sendConferenceCallMuteAudio(bool muted) = 0;
    virtual void sendConferenceCallMuteScreen(bool muted) = 0;
    virtual void sendConferenceCallSwitchVideo(tsubscriptionid subscriptionId,
                                               const base::CallParticipantId& participant) = 0;
    virtual void sendGroupCallSwitchVideoSubstream(tsubscriptionid subscriptionId,
                                                   CallVideoSubstream substream) = 0;
    virtual void sendConferenceCallRequestToSpeak() = 0;
    virtual void sendConferenceCallSetAllowedToSpeak(const base::CallParticipantId& participant,
                                                     bool allowed) = 0;
    virtual void sendConferenceCallSetParticipantsMuted(bool muted) = 0;
};

} // namespace cvd::calls
