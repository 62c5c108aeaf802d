#pragma once

#include "base/calls/callstates.h"
#include "base/objects/callparticipantid.h"

namespace cvd::base {
class ConferenceCall;
}

namespace cvd::calls {

// The calls engine as its RPC sender sees it: what the replies to the call's requests change.
class CallRequestReplies
{
public:
    virtual ~CallRequestReplies() = default;

    // Ends an active call as failed, telling the server when dropCall and the call exists there.
    virtual void setErrorState(bool dropCall) = 0;
    // The back end took the user's join of the conference: it has the call's session from now on.
    virtual void conferenceJoined() = 0;
    // The conference observed, a subscription request given up, a failed switch subscribed
    // afresh, a refused publication stopped.
    virtual void observeConference(base::ConferenceCall* call) = 0;
    virtual void removeSubscriptionRequest(const base::CallParticipantId& participant) = 0;
    virtual bool subscribeVideo(const base::CallParticipantId& participant) = 0;
    virtual bool removeSubscription(tsubscriptionid subscriptionId) = 0;
    virtual bool stopVideoPublishing() = 0;
};

} // namespace cvd::calls
