#include "base/calls/callscontroller.h"

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/applog.h"
#include "core/error.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::calls {

namespace {

constexpr const char* LogCategory = "calls::controller";
constexpr rpc::RpcSendOptions Options{5000, 3};
constexpr qint32 ScheduledCallsPage = 15;
constexpr qint32 RecentCallsPage = 15;

} // namespace

CallsController::CallsController(base::Context* context)
    : m_context(context)
{
    for (const base::ScheduledCallType type :
         {base::ScheduledCallType::Requests, base::ScheduledCallType::Calls}) {
        QTimer& retry = m_scheduledCallsRetry[int(type)];
        retry.setSingleShot(true);
        QObject::connect(&retry, &QTimer::timeout, &retry, [this, type] { loadScheduledCalls(type); });
    }
}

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

void CallsController::loadScheduledCalls(base::ScheduledCallType type)
{
    const int list = int(type);
    if (m_context->isTemporary() || m_scheduledCallsStates[list] != 0 || m_scheduledCallsLoading[list]) {
        return;
    }
    m_scheduledCallsLoading[list] = true;
    auto offset = QSharedPointer<tl::TL_realDateTime>::create();
    offset->timestamp = qint64(m_context->model()->scheduledCallsLatestStart(list));
    QSharedPointer<tl::core::CVLRequest> request;
    if (type == base::ScheduledCallType::Requests) {
        request = QSharedPointer<tl::calls::scheduled::TLPGetScheduledCallsRequests>::create(
            offset, ScheduledCallsPage);
    } else {
        request =
            QSharedPointer<tl::calls::scheduled::TLPGetScheduledCalls>::create(offset, ScheduledCallsPage);
    }
    m_scheduledCallsOps[list] =
        send(request,
             rpc::RpcCallbackEx<tl::calls::scheduled::TLGetScheduledCallsResponse>::create(
                 [this, type](const tl::calls::scheduled::TLGetScheduledCallsResponse& answer) {
                     onGetScheduledCalls(answer, type);
                 },
                 [this, type](const Error& error) { onGetScheduledCallsError(error, type); }),
             Options, 0);
}

void CallsController::onGetScheduledCalls(const tl::calls::scheduled::TLGetScheduledCallsResponse& answer,
                                          base::ScheduledCallType type)
{
    const int list = int(type);
    base::ContextModel* registry = m_context->model();
    const qint32 cursor = registry->scheduledCallsLatestStart(list);
    if (const tl::TL_mentionedUserEntities* entities =
            answer.mentionedUserEntities ? answer.mentionedUserEntities->asMentionedUserEntities()
                                         : nullptr) {
        registry->addPeers(*entities);
    }
    registry->mergeScheduledCalls(answer.calls, list);
    m_scheduledCallsLoading[list] = false;
    m_scheduledCallsBackoff[list].reset();
    if (answer.typeId() != tl::calls::scheduled::TL_getScheduledCallsResponseSlice::TypeId) {
        m_scheduledCallsStates[list] = 1;
        return;
    }
    if (registry->scheduledCallsLatestStart(list) == cursor) {
        AppLog::instance()->write(LogCategory, 3, true, 0, "onGetScheduledCalls(): no new calls");
        stopScheduledCalls(type);
        return;
    }
    loadScheduledCalls(type);
}

void CallsController::onGetScheduledCallsError(const Error& error, base::ScheduledCallType type)
{
    const bool retryable = error.isRetryable();
    AppLog::instance()->write(LogCategory, retryable ? 2 : 3, true, 0,
                              "onGetScheduledCallsError:", qint32(type), error.toString());
    const int list = int(type);
    m_scheduledCallsLoading[list] = false;
    if (retryable) {
        m_scheduledCallsRetry[list].start(m_scheduledCallsBackoff[list].nextDelayMs(error));
        return;
    }
    m_scheduledCallsBackoff[list].reset();
    stopScheduledCalls(type);
}

void CallsController::stopScheduledCalls(base::ScheduledCallType type)
{
    m_scheduledCallsStates[int(type)] = 2;
    if (base::ApiUi* ui = base::ApiUi::instance()) {
        ui->showErrorMessage(tr("Failed to load scheduled calls."), QString());
    }
}

void CallsController::clear()
{
    cancelAll();
    m_conferenceCallsOp.cancel();
    for (int list = 0; list < 2; ++list) {
        m_scheduledCallsOps[list].cancel();
        m_scheduledCallsLoading[list] = false;
        m_scheduledCallsStates[list] = 0;
        m_scheduledCallsRetry[list].stop();
        m_scheduledCallsBackoff[list].reset();
    }
    m_recentOp.cancel();
    m_recentLoading = false;
    m_recentComplete = false;
    m_recentOffset = NoCallId;
}

void CallsController::loadMoreRecentCalls()
{
    if (m_recentComplete || m_recentLoading) {
        return;
    }
    m_recentLoading = true;
    auto request = QSharedPointer<tl::calls::recent::TLPGetRecentCalls>::create();
    request->offsetId = m_recentOffset;
    request->limit = RecentCallsPage;
    m_recentOp =
        send(request,
             rpc::RpcCallbackEx<tl::calls::recent::TLRecentCalls>::create(
                 [this](const tl::calls::recent::TLRecentCalls& answer) { onGetRecentCalls(answer); },
                 [this](const Error& error) {
                     m_recentLoading = false;
                     base::logApiError("TLPGetRecentCalls", error);
                 }),
             Options, 0);
}

void CallsController::onGetRecentCalls(const tl::calls::recent::TLRecentCalls& answer)
{
    base::ContextModel* registry = m_context->model();
    if (const tl::TL_mentionedUserEntities* entities =
            answer.mentionedUserEntities ? answer.mentionedUserEntities->asMentionedUserEntities()
                                         : nullptr) {
        registry->addPeers(*entities);
    }
    bool any = false;
    bool found = false;
    for (const auto& call : answer.calls) {
        if (!call) {
            continue;
        }
        any = true;
        m_recentOffset = std::min(m_recentOffset, call->callId.value);
        if (!found && registry->recentCall(quint64(call->callId.value)) != nullptr) {
            continue;
        }
        found = true;
        registry->addRecentCall(*call);
    }
    // Until here the registry's announcements of the page's calls may ask for more: the page in
    // flight answers them.
    m_recentLoading = false;
    // An empty slice has nothing older to offer: asking on from the same cursor would never end.
    if (answer.typeId() != tl::calls::recent::TL_recentCallsSlice::TypeId || !any) {
        m_recentComplete = true;
        return;
    }
    if (!found) {
        AppLog::instance()->write(LogCategory, 3, true, 0, "onGetRecentCalls(): no new calls");
        m_recentComplete = true;
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(tr("Failed to load recent calls."), QString());
        }
    }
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

void CallsController::cancelScheduledCall(const base::meetings::ScheduledCall& call)
{
    const base::CVPeerData* peer = m_context->model()->peer(call.peerId());
    if (peer == nullptr) {
        return;
    }
    auto input = QSharedPointer<tl::calls::scheduled::TL_cancelScheduledCallInput>::create();
    input->scheduledCallId = call.id();
    input->peer = peer->tlPeer();
    auto request = QSharedPointer<tl::calls::scheduled::TLPCancelScheduledCall>::create();
    request->calls.append(input);
    sendScheduledCallAnswer(request, "TLPCancelScheduledCall");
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
