#pragma once

#include "base/calls/scheduledcalltype.h"
#include "base/manager/retrybackoff.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"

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

namespace cvd::base {
class ConferenceCall;
class Context;
namespace meetings {
class ScheduledCall;
class ScheduledMeeting;
} // namespace meetings
} // namespace cvd::base

namespace cvd::calls {

// The calls requests of one organization context: the running conference calls, the full info of
// one, the lists of scheduled and recent calls and the answers to scheduled call and meeting
// requests. Owned by the context; answers that arrive after the context's clear are dropped with
// the cancelled requests.
class CallsController : public rpc::RpcSenderInContext
{
    Q_DECLARE_TR_FUNCTIONS(CallsController)

public:
    explicit CallsController(base::Context* context);

    IOrganizationContext* context() const override;

    // The organization's running conference calls replace the registry's; a second load cancels
    // the one in flight. Either handler may be empty.
    void loadConferenceCalls(std::function<void()> onLoaded = {}, std::function<void()> onFailed = {});
    // The answer is applied to the peer's conference call when it is still the same call.
    void loadConferenceCallFullInfo(const base::ConferenceCall& call);
    // Every page of a list of scheduled calls into the registry, one after the other from the
    // registry's cursor, until the list is complete or stopped; nothing while a page is in flight
    // or once the list is done. A page that fails for a while is asked again after a back-off.
    void loadScheduledCalls(base::ScheduledCallType type);
    // 0 while pages may follow, 1 complete, 2 stopped after a failure.
    qint32 scheduledCallsLoadState(base::ScheduledCallType type) const
    {
        return m_scheduledCallsStates[int(type)];
    }
    // Runs while a failed page waits to be asked again.
    QTimer& scheduledCallsRetry(base::ScheduledCallType type) { return m_scheduledCallsRetry[int(type)]; }
    // The recent calls a page at a time (15), older than the oldest one paged in, one page in
    // flight; the cursor is the controller's own, so a page asked while the context clears starts
    // the list again. Complete after the last page or an empty one; stopped after a page of calls
    // that were all known.
    void loadMoreRecentCalls();
    bool isRecentListComplete() const { return m_recentComplete; }
    void acceptScheduledCall(const base::meetings::ScheduledCall& call);
    void declineScheduledCall(const base::meetings::ScheduledCall& call);
    // The scheduled call is called off for every invitee.
    void cancelScheduledCall(const base::meetings::ScheduledCall& call);
    void acceptMeeting(const base::meetings::ScheduledMeeting& meeting);
    void declineMeeting(const base::meetings::ScheduledMeeting& meeting);

    // Every request dropped, every list open again from the registry's cursors.
    void clear();

private:
    void sendScheduledCallAnswer(const QSharedPointer<tl::core::CVLRequest>& request, const char* label);
    void onGetScheduledCalls(const tl::calls::scheduled::TLGetScheduledCallsResponse& answer,
                             base::ScheduledCallType type);
    void onGetScheduledCallsError(const Error& error, base::ScheduledCallType type);
    void onGetRecentCalls(const tl::calls::recent::TLRecentCalls& answer);
    void stopScheduledCalls(base::ScheduledCallType type);

    base::Context* m_context;
    AsyncOp m_conferenceCallsOp;
    AsyncOp m_scheduledCallsOps[2];
    qint32 m_scheduledCallsStates[2] = {0, 0};
    QTimer m_scheduledCallsRetry[2];
    base::RetryBackoff m_scheduledCallsBackoff[2];
    // Set from a page's request until its answer has been applied: the registry's announcements
    // while it applies the page may ask for more, which must wait for the page's end.
    bool m_scheduledCallsLoading[2] = {false, false};
    static constexpr qint64 NoCallId = 0x7FFFFFFFFFFFFFFFLL;
    AsyncOp m_recentOp;
    bool m_recentLoading = false;
    bool m_recentComplete = false;
    qint64 m_recentOffset = NoCallId;
};

} // namespace cvd::calls
