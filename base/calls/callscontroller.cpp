#include "base/calls/callscontroller.h"

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/error.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

namespace cvd::calls {

namespace {

constexpr rpc::RpcSendOptions Options{5000, 3};

} // namespace

CallsController::CallsController(base::Context* context)
    : m_context(context)
{}

IOrganizationContext* CallsController::context() const
{
    return m_context;
}

void CallsController::loadConferenceCalls(std::function<void()> onLoaded, std::function<void()> onFailed)
{
    m_conferenceCallsOp = send(
        QSharedPointer<tl::calls::conference::TLPGetConferenceCalls>::create(),
        rpc::RpcCallbackEx<tl::calls::conference::TLGetConferenceCallsResponse>::create(
            [this, onLoaded = std::move(onLoaded)](
                const tl::calls::conference::TLGetConferenceCallsResponse& answer) {
                if (const auto* response =
                        dynamic_cast<const tl::calls::conference::TL_getConferenceCallsResponse*>(&answer)) {
                    m_context->model()->syncConferenceCalls(*response);
                }
                if (onLoaded) {
                    onLoaded();
                }
            },
            [onFailed = std::move(onFailed)](const Error& error) {
                base::logApiError("TLPGetConferenceCalls", error);
                if (onFailed) {
                    onFailed();
                }
            }),
        Options, 0);
}

void CallsController::loadConferenceCallFullInfo(const base::ConferenceCall& call)
{
    const QSharedPointer<tl::calls::conference::TLInputConferencePeer> peer =
        base::inputConferencePeer(call.peer());
    if (!peer) {
        return;
    }
    auto request = QSharedPointer<tl::calls::conference::TLPGetConferenceCallFullInfo>::create();
    request->peer = peer;
    request->callId = call.callId();
    request->version = call.version();
    const base::PeerId peerId = call.peerId();
    const qint64 callId = call.callId();
    send(request,
         rpc::RpcCallbackEx<tl::calls::conference::TLConferenceCallFullInfo>::create(
             [this, peerId, callId](const tl::calls::conference::TLConferenceCallFullInfo& answer) {
                 const auto* info =
                     dynamic_cast<const tl::calls::conference::TL_conferenceCallFullInfo*>(&answer);
                 base::ConferenceCall* current = m_context->model()->conferenceCall(peerId);
                 if (info != nullptr && current != nullptr && current->callId() == callId) {
                     current->applyFullInfo(*info, info->version);
                 }
             },
             [](const Error& error) { base::logApiError("TLPGetConferenceCallFullInfo", error); }),
         Options, 0);
}

void CallsController::sendScheduledCallAnswer(const QSharedPointer<tl::core::CVLRequest>& request,
                                              const char* label)
{
    send(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create([label](const Error& error) {
             base::logApiError(label, error);
             if (base::ApiUi* ui = base::ApiUi::instance()) {
                 ui->showErrorMessage(tr("An error occured."), QString());
             }
         }),
         Options, 0);
}

void CallsController::acceptScheduledCall(const base::meetings::ScheduledCall& call)
{
    const base::CVPeerData* peer = m_context->model()->peer(call.peerId());
    if (peer == nullptr) {
        return;
    }
    auto request = QSharedPointer<tl::calls::scheduled::TLPAcceptScheduledCallRequest>::create();
    request->scheduledCallId = call.id();
    request->peer = peer->tlPeer();
    sendScheduledCallAnswer(request, "TLPAcceptScheduledCallRequest");
}

void CallsController::declineScheduledCall(const base::meetings::ScheduledCall& call)
{
    const base::CVPeerData* peer = m_context->model()->peer(call.peerId());
    if (peer == nullptr) {
        return;
    }
    auto request = QSharedPointer<tl::calls::scheduled::TLPDeclineScheduledCallRequest>::create();
    request->scheduledCallId = call.id();
    request->peer = peer->tlPeer();
    sendScheduledCallAnswer(request, "TLPDeclineScheduledCallRequest");
}

void CallsController::acceptMeeting(const base::meetings::ScheduledMeeting& meeting)
{
    auto request = QSharedPointer<tl::calls::scheduled::meeting::TLPAcceptScheduledMeetingRequest>::create();
    request->scheduledMeetingId = qint64(meeting.id());
    send(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create([](const Error& error) {
             base::logApiError("TLPAcceptScheduledMeetingRequest", error);
         }),
         Options, 0);
}

void CallsController::declineMeeting(const base::meetings::ScheduledMeeting& meeting)
{
    auto request = QSharedPointer<tl::calls::scheduled::meeting::TLPDeclineScheduledMeetingRequest>::create();
    request->scheduledMeetingId = qint64(meeting.id());
    send(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create([](const Error& error) {
             base::logApiError("TLPDeclineScheduledMeetingRequest", error);
         }),
         Options, 0);
}

} // namespace cvd::calls
