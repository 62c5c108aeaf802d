#pragma once

#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"

#include <QCoreApplication>

#include <functional>

namespace cvd::base {
class ConferenceCall;
class Context;
namespace meetings {
class ScheduledCall;
class ScheduledMeeting;
} // namespace meetings
} // namespace cvd::base

namespace cvd::calls {

// The calls requests of one organization context: the full info of a conference call and the
// answers to scheduled call and meeting requests. Owned by the context; answers that arrive after
// the context's clear are dropped with the cancelled requests.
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
    void acceptScheduledCall(const base::meetings::ScheduledCall& call);
    void declineScheduledCall(const base::meetings::ScheduledCall& call);
    void acceptMeeting(const base::meetings::ScheduledMeeting& meeting);
    void declineMeeting(const base::meetings::ScheduledMeeting& meeting);

    void clear() { cancelAll(); }

private:
    void sendScheduledCallAnswer(const QSharedPointer<tl::core::CVLRequest>& request, const char* label);

    base::Context* m_context;
    AsyncOp m_conferenceCallsOp;
};

} // namespace cvd::calls
