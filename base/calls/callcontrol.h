#pragma once

#include "base/calls/calldroptype.h"
#include "base/calls/callstates.h"
#include "base/calls/desktopcapturesourceid.h"
#include "base/calls/videorenderertype.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecalltype.h"
#include "base/objects/joinableconferencecall.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace cvd::base {
class CVPeerData;
class ConferenceCall;
} // namespace cvd::base

namespace cvd::calls {

// The calls manager as the screens see it: the user's operations on the current call and what
// its connections show. GUI thread only.
class CallControl
{
public:
    virtual ~CallControl() = default;

    // The installed calls manager; null while none is installed.
    static CallControl* instance();

    // Starting a call: one-to-one with a user, a conference or a quick call in a chat. Each refuses,
    // with its log line, while a call runs.
    virtual void startCallP2P(const base::CVPeerData* peer, CallTypes callType,
                              rtclib::DesktopCaptureSourceId desktopCaptureSourceId = {}) = 0;
    virtual void startConferenceCall(const base::CVPeerData* peer, base::ConferenceCallParams parameters) = 0;
    virtual void startQuickCall(const base::CVPeerData* peer, base::ConferenceCallParams parameters) = 0;
    virtual void acceptCall() = 0;
    // Prepares the record of an announced conference for its join preview.
    virtual void prepareConferenceJoin(base::ConferenceCall* conference) = 0;
    // Joins the conference unless another call is active.
    virtual void joinConferenceCall(const base::JoinableConferenceCall& call, bool forceCameraMute) = 0;
    // Asks the server to turn the one-to-one call into a conference with the users added.
    virtual void upgradeCall(const QSet<qint64>& userIds) = 0;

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
    // Whether the call is being recorded; the calls manager's recordingChanged tells each change.
    virtual bool isRecording() const = 0;
};

} // namespace cvd::calls
