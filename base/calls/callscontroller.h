#pragma once

#include "base/calls/calllistloadstate.h"
#include "base/calls/scheduledcalltype.h"
#include "base/calls/scheduledmeetingtype.h"
#include "base/context/contextmember.h"
#include "base/manager/retrybackoff.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>

namespace cvd {
class Error;
}

namespace tl::calls::recent {
class TLRecentCalls;
}
namespace tl::calls::scheduled {
class TLGetScheduledCallsResponse;
}
namespace tl::calls::scheduled::meeting {
class TLGetScheduledMeetingsResponse;
}

namespace cvd::base {
class ConferenceCall;
class CVChat;
class Context;
class InvitationInfo;
class PeerId;
namespace meetings {
class ScheduledCall;
class ScheduledMeeting;
} // namespace meetings
} // namespace cvd::base

namespace cvd::calls {

// The calls requests of one organization context: the running conference calls, the full info of
// one, the pages of the meetings, scheduled and recent calls lists, a meeting's participants and
// the user's answers to scheduled calls and meetings. Owned by the context; answers that arrive
// after the context's reset are dropped with the cancelled requests.
class CallsController : public base::ContextMember, public rpc::RpcSenderInContext
{
    Q_DECLARE_TR_FUNCTIONS(CallsController)

public:
    explicit CallsController(base::Context* context);
    ~CallsController() override;

    IOrganizationContext* context() const override;

    // The organization's running conference calls replace the registry's; a second load cancels
    // the one in flight. Either handler may be empty.
    void loadConferenceCalls(std::function<void()> onLoaded = {}, std::function<void()> onFailed = {});
    // The answer is applied to the peer's conference call when it is still the same call.
    void loadConferenceCallFullInfo(const base::ConferenceCall& call);

    // The next page of a meetings list from the registry's cursor; nothing while one is in flight
    // or once the list is done.
    void loadMeetings(base::ScheduledMeetingType type);
    CallListLoadState meetingsLoadState(base::ScheduledMeetingType type) const
    {
        return m_meetingsStates[int(type)];
    }

    // Every page of a list of scheduled calls into the registry, one after the other from the
    // registry's cursor, until the list is complete or stopped; nothing while a page is in flight
    // or once the list is done. A page that fails for a while is asked again after a back-off.
    void loadScheduledCalls(base::ScheduledCallType type);
    CallListLoadState scheduledCallsLoadState(base::ScheduledCallType type) const
    {
        return m_scheduledCallsStates[int(type)];
    }
    // Runs while a failed page waits to be asked again.
    QTimer& scheduledCallsRetry(base::ScheduledCallType type) { return m_scheduledCallsRetry[int(type)]; }

    // The next page of recent calls, older than the registry's oldest, while the list is open; a
    // page in flight is replaced by the new one.
    void loadRecentCalls();
    CallListLoadState recentCallsLoadState() const { return m_recentCallsState; }

    // The meeting's participants replace its list; onLoaded (may be empty) runs after.
    void loadParticipants(qint64 meetingId, std::function<void()> onLoaded = {});

    void acceptScheduledCallRequest(base::meetings::ScheduledCall* call);
    void declineScheduledCallRequest(base::meetings::ScheduledCall* call);
    void cancelScheduledCall(base::meetings::ScheduledCall* call);
    // An accepted meeting is opened: its chat's call, or its waiting room.
    void acceptMeeting(base::meetings::ScheduledMeeting* meeting);
    void declineMeeting(base::meetings::ScheduledMeeting* meeting);
    void cancelMeeting(base::meetings::ScheduledMeeting* meeting);
    // Its host is taken into the meeting once its conference runs.
    void startMeeting(base::meetings::ScheduledMeeting* meeting);
    void updateInvitationToken(base::meetings::ScheduledMeeting* meeting);
    // A joined meeting is opened as an accepted one is.
    void joinMeeting(const base::InvitationInfo& invitation);

    // The meeting whose conference this program joins as soon as it runs, the camera off: its
    // host's after Start, the microphone on; the waiting room's, the microphone off. One at a time;
    // 0 awaits none.
    void awaitMeeting(qint64 meetingId, bool microphoneOn);
    qint64 awaitedMeeting() const { return m_awaitedMeetingId; }
    // Once the chat is the awaited meeting's and holds its conference, the meeting is no longer
    // awaited: it is joined (true) unless a call runs.
    bool joinAwaitedMeeting(const base::PeerId& chat);

    // Every request dropped, every list open again from the registry's cursors.
    void reset();

private:
    void onGetMeetings(const tl::calls::scheduled::meeting::TLGetScheduledMeetingsResponse& answer,
                       const base::ScheduledMeetingType& type);
    void onGetMeetingsError(const Error& error, const base::ScheduledMeetingType& type);
    void onGetScheduledCalls(const tl::calls::scheduled::TLGetScheduledCallsResponse& answer,
                             base::ScheduledCallType type);
    void onGetScheduledCallsError(const Error& error, base::ScheduledCallType type);
    void onGetRecentCalls(const tl::calls::recent::TLRecentCalls& answer);
    void onGetRecentCallsError(const Error& error);
    void stopScheduledCalls(base::ScheduledCallType type);
    // A meeting or scheduled-call action: the success line, then the follow-up.
    void sendAction(const tl::Ptr<tl::core::CVLRequest>& request, const char* label,
                    std::function<void()> onDone = {}, std::function<void()> onFailed = {});
    void sendScheduledCallAction(base::meetings::ScheduledCall* call, const char* label,
                                 const std::function<tl::Ptr<tl::core::CVLRequest>()>& request,
                                 std::function<void()> onDone = {});
    // The meeting's chat, or the invitation's, with its call; else the waiting room.
    void openMeeting(base::CVChat* chat, const std::function<void()>& showWaitingRoom);

    AsyncOp m_conferenceCallsOp;
    AsyncOp m_scheduledCallsOps[2];
    CallListLoadState m_scheduledCallsStates[2] = {CallListLoadState::Open, CallListLoadState::Open};
    QTimer m_scheduledCallsRetry[2];
    base::RetryBackoff m_scheduledCallsBackoff[2];
    // Set from a page's request until its answer has been applied: the registry's announcements
    // while it applies the page may ask for more, which must wait for the page's end.
    bool m_scheduledCallsLoading[2] = {false, false};
    AsyncOp m_recentCallsOp;
    CallListLoadState m_recentCallsState = CallListLoadState::Open;
    // The registry lowers its cursor only after it announced a call, so a page asked from within
    // the announcement would repeat this one.
    bool m_recentCallsApplying = false;
    qint64 m_awaitedMeetingId = 0;
    bool m_awaitedWithMicrophone = false;
    AsyncOp m_meetingsOps[3];
    CallListLoadState m_meetingsStates[3] = {CallListLoadState::Open, CallListLoadState::Open,
                                             CallListLoadState::Open};
};

} // namespace cvd::calls
