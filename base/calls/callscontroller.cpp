/*
 * Sends one organization's call and meeting requests and writes the answers into the context's
 * registry, model(). The paged loaders share a pattern: take a cursor from the registry, ask for a
 * page, merge it, then check that it brought something new. An answer that is not a slice
 * completes the list, and a slice without progress stops it. User actions go through sendAction(),
 * whose follow-ups look their objects up again by id once the answer is there. A started meeting
 * is remembered by awaitMeeting() until joinAwaitedMeeting() takes it up, and reset() cancels
 * requests and reopens the lists.
 */
#include "base/calls/callscontroller.h"

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/calls/callcontrol.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchat.h"
#include "base/objects/invitationinfo.h"
#include "base/objects/joinableconferencecall.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/applog.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcresultcallback.h"
#include "rpc/rpcresultcallbackwithparam.h"
#include "tl/core/error.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

namespace cvd::calls {

namespace {

namespace tlmeeting = tl::calls::scheduled::meeting;

constexpr const char* LogCategory = "calls::controller";
constexpr rpc::RpcSendOptions Options{5000, 3};
constexpr qint32 MeetingsPage = 15;
constexpr qint32 ScheduledCallsPage = 15;
constexpr qint32 RecentCallsPage = 10;

using MeetingsCallback =
    rpc::RpcResultCallbackWithParam<CallsController, void, tlmeeting::TLGetScheduledMeetingsResponse,
                                    base::ScheduledMeetingType>;
using RecentCallsCallback = rpc::RpcResultCallback<CallsController, void, tl::calls::recent::TLRecentCalls>;

void logError(const char* label, const Error& error)
{
    log(LogCategory, LogLevel::Error, 0, label, error.toString());
}

void showError(const QString& text)
{
    if (base::ApiUi* ui = base::ApiUi::instance()) {
        ui->showErrorMessage(text, QString());
    }
}

// Accepts a null pointer or another constructor of the type and then adds nothing, so callers pass
// the answer's field unchecked. They call it before merging the calls or meetings that refer to
// these users.
void addPeers(base::ContextModel* registry, const tl::Ptr<tl::TLMentionedUserEntities>& peers)
{
    if (const tl::TL_mentionedUserEntities* entities = peers ? peers->asMentionedUserEntities() : nullptr) {
        registry->addPeers(*entities);
    }
}

// Without a calls manager no call counts as active.
bool isCallActive()
{
    const CallsManager* manager = CallsManager::instance();
    return manager != nullptr && manager->currentCall().isActive();
}

} // namespace

CallsController::CallsController(base::Context* context)
    : base::ContextMember(context)
{
    for (const base::ScheduledCallType type :
         {base::ScheduledCallType::Requests, base::ScheduledCallType::Calls}) {
        // The enum value is the index into the two-element arrays of scheduled-call state, so both
        // types must stay within 0 and 1.
        QTimer& retry = m_scheduledCallsRetry[int(type)];
        retry.setSingleShot(true);
        // The timer is its own connection context. Being a member, it takes the connection with it
        // when the controller is destroyed, so the captured this cannot be used afterwards.
        QObject::connect(&retry, &QTimer::timeout, &retry, [this, type] { loadScheduledCalls(type); });
    }
}

CallsController::~CallsController() = default;

IOrganizationContext* CallsController::context() const
{
    return base::ContextMember::context();
}

void CallsController::loadConferenceCalls(std::function<void()> onLoaded, std::function<void()> onFailed)
{
    base::Context* owner = base::ContextMember::context();
    m_conferenceCallsOp = send(
        tl::Ptr<tl::calls::conference::TLPGetConferenceCalls>::create(),
        rpc::RpcCallbackEx<tl::calls::conference::TLGetConferenceCallsResponse>::create(
            [owner, onLoaded = std::move(onLoaded)](
                const tl::calls::conference::TLGetConferenceCallsResponse& answer) {
                // An answer of another constructor leaves the registry as it is, yet onLoaded
                // still runs: it tells that the request succeeded, not that the list changed.
                if (const auto* response =
                        dynamic_cast<const tl::calls::conference::TL_getConferenceCallsResponse*>(&answer)) {
                    owner->model()->syncConferenceCalls(*response);
                }
                if (onLoaded) {
                    onLoaded();
                }
            },
            [onFailed = std::move(onFailed)](const Error& error) {
                logError("TLPGetConferenceCalls", error);
                if (onFailed) {
                    onFailed();
                }
            }),
        Options, 0);
}

void CallsController::loadMeetings(base::ScheduledMeetingType type)
{
    const int list = int(type);
    // An unfinished request blocks a second one, which would start from the same cursor and fetch
    // the same page twice. A list that is Complete or Stopped stays so until reset().
    if (base::ContextMember::context()->isTemporary() || m_meetingsStates[list] != CallListLoadState::Open ||
        !m_meetingsOps[list].isFinished()) {
        return;
    }
    const base::ContextModel* registry = model();
    auto offset = tl::Ptr<tl::TL_realDateTime>::create();
    // Previous meetings are paged backwards and the other two lists forwards. With starts 100, 200
    // and 300 in the registry, the next page is asked from 100 for Previous and from 300 for
    // Requests or Upcoming.
    offset->timestamp = type == base::ScheduledMeetingType::Previous ? registry->meetingsEarliestStart(list)
                                                                     : registry->meetingsLatestStart(list);
    tl::Ptr<tl::core::CVLRequest> request;
    switch (type) {
    case base::ScheduledMeetingType::Requests:
        request = tl::Ptr<tlmeeting::TLPGetScheduledMeetingsRequests>::create(offset, MeetingsPage);
        break;
    case base::ScheduledMeetingType::Upcoming:
        request = tl::Ptr<tlmeeting::TLPGetUpcomingScheduledMeetings>::create(offset, MeetingsPage);
        break;
    case base::ScheduledMeetingType::Previous:
        request = tl::Ptr<tlmeeting::TLPGetPreviousScheduledMeetings>::create(offset, MeetingsPage);
        break;
    }
    m_meetingsOps[list] =
        send(request,
             QSharedPointer<MeetingsCallback>::create(this, &CallsController::onGetMeetings,
                                                      &CallsController::onGetMeetingsError, type),
             Options, 0);
}

void CallsController::onGetMeetings(const tlmeeting::TLGetScheduledMeetingsResponse& answer,
                                    const base::ScheduledMeetingType& type)
{
    const int list = int(type);
    base::ContextModel* registry = model();
    // Both ends are noted before the merge moves them; afterwards they are the only way to tell
    // whether the page widened the list.
    const qint64 earliest = registry->meetingsEarliestStart(list);
    const qint64 latest = registry->meetingsLatestStart(list);
    addPeers(registry, answer.mentionedUserEntities);
    registry->mergeScheduledMeetings(answer.meetings, list);
    // Only a slice announces further pages. Any other answer ends the list, even when it brought
    // no meetings.
    if (answer.typeId() != tlmeeting::TL_getScheduledMeetingsResponseSlice::TypeId) {
        m_meetingsStates[list] = CallListLoadState::Complete;
        return;
    }
    // One check serves both paging directions, since a page may move either end. With 100 and 300
    // before, a page that reaches 400 leaves the list Open, while 100 and 300 again mean that the
    // same cursor would be sent forever, so the list stops. The next page is not asked here but by
    // the next loadMeetings().
    if (registry->meetingsEarliestStart(list) == earliest && registry->meetingsLatestStart(list) == latest) {
        log(LogCategory, LogLevel::Error, 0, "onGetMeetings(): no new meetings");
        showError(tr("Failed to load meetings."));
        m_meetingsStates[list] = CallListLoadState::Stopped;
    }
}

void CallsController::onGetMeetingsError(const Error& error, const base::ScheduledMeetingType& type)
{
    const bool retryable = error.isRetryable();
    log(LogCategory, retryable ? LogLevel::Warn : LogLevel::Error, 0, "onGetMeetingsError:", qint32(type),
        error.toString());
    // A retryable failure is only logged and leaves the list Open: no timer is started, and the
    // next loadMeetings() repeats the page from the unchanged cursor.
    if (!retryable) {
        showError(tr("Failed to load meetings."));
        m_meetingsStates[int(type)] = CallListLoadState::Stopped;
    }
}

void CallsController::loadScheduledCalls(base::ScheduledCallType type)
{
    const int list = int(type);
    // The loading flag guards here instead of the operation, because it also covers the time in
    // which an arrived answer is being merged.
    if (base::ContextMember::context()->isTemporary() ||
        m_scheduledCallsStates[list] != CallListLoadState::Open || m_scheduledCallsLoading[list]) {
        return;
    }
    // Set before sending. It must be cleared on each way out, which the answer, the error and
    // reset() do; left set, it would block the list for good.
    m_scheduledCallsLoading[list] = true;
    auto offset = tl::Ptr<tl::TL_realDateTime>::create();
    // Both lists page forwards, so the latest start known to the registry is the offset for either
    // type.
    offset->timestamp = qint64(model()->scheduledCallsLatestStart(list));
    tl::Ptr<tl::core::CVLRequest> request;
    if (type == base::ScheduledCallType::Requests) {
        request =
            tl::Ptr<tl::calls::scheduled::TLPGetScheduledCallsRequests>::create(offset, ScheduledCallsPage);
    } else {
        request = tl::Ptr<tl::calls::scheduled::TLPGetScheduledCalls>::create(offset, ScheduledCallsPage);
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
    base::ContextModel* registry = model();
    // Taken before the merge, which may raise it, for the progress check below.
    const qint32 cursor = registry->scheduledCallsLatestStart(list);
    addPeers(registry, answer.mentionedUserEntities);
    registry->mergeScheduledCalls(answer.calls, list);
    // Cleared after the merge, so that loads triggered by the registry's announcements are turned
    // away, but before the call at the end of this method, which would otherwise return at once.
    m_scheduledCallsLoading[list] = false;
    // A page that arrived ends the run of failures, so a later failure starts its back-off from
    // the beginning.
    m_scheduledCallsBackoff[list].reset();
    if (answer.typeId() != tl::calls::scheduled::TL_getScheduledCallsResponseSlice::TypeId) {
        m_scheduledCallsStates[list] = CallListLoadState::Complete;
        return;
    }
    // With the cursor at 500 before the merge, a slice that raises it to 900 leads to the next
    // request from 900. If it is still 500, the same slice would come back endlessly, so the list
    // stops with an error message.
    if (registry->scheduledCallsLatestStart(list) == cursor) {
        log(LogCategory, LogLevel::Error, 0, "onGetScheduledCalls(): no new calls");
        stopScheduledCalls(type);
        return;
    }
    // The chain goes on by itself: one outside call fetches page after page until an answer is not
    // a slice, makes no progress or fails for good.
    loadScheduledCalls(type);
}

void CallsController::onGetScheduledCallsError(const Error& error, base::ScheduledCallType type)
{
    const bool retryable = error.isRetryable();
    log(LogCategory, retryable ? LogLevel::Warn : LogLevel::Error, 0,
        "onGetScheduledCallsError:", qint32(type), error.toString());
    const int list = int(type);
    m_scheduledCallsLoading[list] = false;
    if (retryable) {
        // The list stays Open and its loading flag is already clear, so the timer's
        // loadScheduledCalls() passes its guard and asks again from the same cursor. A load from
        // elsewhere during the wait passes it as well.
        m_scheduledCallsRetry[list].start(m_scheduledCallsBackoff[list].nextDelayMs(error));
        return;
    }
    m_scheduledCallsBackoff[list].reset();
    stopScheduledCalls(type);
}

void CallsController::stopScheduledCalls(base::ScheduledCallType type)
{
    m_scheduledCallsStates[int(type)] = CallListLoadState::Stopped;
    showError(tr("Failed to load scheduled calls."));
}

void CallsController::loadRecentCalls()
{
    // A page in flight does not block here, unlike in the other two loaders; only a page that is
    // being applied does.
    if (base::ContextMember::context()->isTemporary() || m_recentCallsState != CallListLoadState::Open ||
        m_recentCallsApplying) {
        return;
    }
    auto request = tl::Ptr<tl::calls::recent::TLPGetRecentCalls>::create();
    request->offsetId = qint64(model()->lowestRecentCallId());
    request->limit = RecentCallsPage;
    m_recentCallsOp =
        send(request,
             QSharedPointer<RecentCallsCallback>::create(this, &CallsController::onGetRecentCalls,
                                                         &CallsController::onGetRecentCallsError),
             Options, 0);
}

void CallsController::onGetRecentCalls(const tl::calls::recent::TLRecentCalls& answer)
{
    base::ContextModel* registry = model();
    addPeers(registry, answer.mentionedUserEntities);
    // Set for the whole loop, because addRecentCall() announces calls and a listener may ask for
    // the next page at once. It is cleared before the list's state is decided.
    m_recentCallsApplying = true;
    bool any = false;
    bool found = false;
    for (const auto& call : answer.calls) {
        // Null entries do not count as content, so a slice made up of nothing else is treated like
        // an empty one.
        if (!call) {
            continue;
        }
        any = true;
        // Calls already known are skipped only at the head of the page, where it may overlap the
        // registry. For a page 9, 8, 7 with 9 known, 9 is skipped and 8 and 7 are added. After the
        // first unknown call the lookup ends, and the rest is handed to the registry even if it
        // holds some of it.
        if (!found && registry->recentCall(quint64(call->callId.value)) != nullptr) {
            continue;
        }
        found = true;
        registry->addRecentCall(*call);
    }
    m_recentCallsApplying = false;
    // An empty slice has nothing older to offer: asking on from the same cursor would never end.
    if (answer.typeId() != tl::calls::recent::TL_recentCallsSlice::TypeId || !any) {
        m_recentCallsState = CallListLoadState::Complete;
        return;
    }
    // The slice had calls, but the registry knew them all, so asking again would bring no
    // progress.
    if (!found) {
        log(LogCategory, LogLevel::Error, 0, "onGetRecentCalls(): no new calls");
        showError(tr("Failed to load recent calls."));
        m_recentCallsState = CallListLoadState::Stopped;
    }
}

void CallsController::onGetRecentCallsError(const Error& error)
{
    const bool retryable = error.isRetryable();
    log(LogCategory, retryable ? LogLevel::Warn : LogLevel::Error, 0,
        "onGetRecentCallsError:", error.toString());
    // As with meetings, a retryable failure keeps the list Open and waits for the next
    // loadRecentCalls().
    if (!retryable) {
        showError(tr("Failed to load recent calls."));
        m_recentCallsState = CallListLoadState::Stopped;
    }
}

void CallsController::loadConferenceCallFullInfo(const base::ConferenceCall& call)
{
    const tl::Ptr<tl::calls::conference::TLInputConferencePeer> peer = base::inputConferencePeer(call.peer());
    // A call whose peer has no input form cannot be asked about; nothing is sent and nobody is
    // told.
    if (!peer) {
        return;
    }
    auto request = tl::Ptr<tl::calls::conference::TLPGetConferenceCallFullInfo>::create();
    request->peer = peer;
    request->callId = call.callId();
    // Id and version are copied into the request now, so the handlers hold no reference to the
    // call, which may be gone when the answer comes.
    request->version = call.version();
    send(request,
         rpc::RpcCallbackEx<tl::calls::conference::TLConferenceCallFullInfo>::create(
             [this](const tl::calls::conference::TLConferenceCallFullInfo& answer) {
                 const auto* info =
                     dynamic_cast<const tl::calls::conference::TL_conferenceCallFullInfo*>(&answer);
                 if (info == nullptr) {
                     return;
                 }
                 // The participants' users come first, so none is shown as unknown.
                 addPeers(model(), info->mentionedUserEntities);
                 model()->applyConferenceCallFullInfo(*info);
             },
             [](const Error& error) { logError("TLPGetConferenceCallFullInfo", error); }),
         Options, 0);
}

void CallsController::loadParticipants(qint64 meetingId, std::function<void()> onLoaded)
{
    // In a temporary context nothing is sent and onLoaded does not run, so callers must not count
    // on it. The same holds for a failed request or a meeting that has left the registry.
    if (base::ContextMember::context()->isTemporary()) {
        return;
    }
    send(tl::Ptr<tlmeeting::TLPGetScheduledMeetingParticipants>::create(meetingId),
         rpc::RpcCallbackEx<tlmeeting::TLScheduledMeetingParticipants>::create(
             [this, meetingId,
              onLoaded = std::move(onLoaded)](const tlmeeting::TLScheduledMeetingParticipants& answer) {
                 // Looked up by id when the answer arrives, since the meeting may have been
                 // removed in the meantime. The participants are built with this fresh pointer.
                 base::meetings::ScheduledMeeting* found = model()->scheduledMeeting(quint64(meetingId));
                 if (found == nullptr) {
                     log(LogCategory, LogLevel::Error, 0,
                         "CallsController::loadParticipants() meeting not found");
                     return;
                 }
                 QList<base::meetings::ScheduledMeetingParticipant> participants;
                 for (const auto& participant : answer.participants) {
                     if (participant) {
                         participants.append(
                             base::meetings::ScheduledMeetingParticipant(found, *participant));
                     }
                 }
                 found->setParticipants(participants);
                 if (onLoaded) {
                     onLoaded();
                 }
             },
             [](const Error& error) {
                 logError("TLPGetScheduledMeetingParticipants", error);
                 showError(tr("Failed to load meeting participants."));
             }),
         Options, 0);
}

// Sends a request whose answer carries no data. The label is kept as a bare pointer until the
// answer arrives, so it must outlive the request; the callers pass string literals. Either handler
// may be empty.
void CallsController::sendAction(const tl::Ptr<tl::core::CVLRequest>& request, const char* label,
                                 std::function<void()> onDone, std::function<void()> onFailed)
{
    send(request,
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [label, onDone = std::move(onDone)](const tl::CVLVoid&) {
                 log(LogCategory, LogLevel::Info, 0,
                     QStringLiteral("%1 successful!").arg(QLatin1String(label)));
                 if (onDone) {
                     onDone();
                 }
             },
             [label, onFailed = std::move(onFailed)](const Error& error) {
                 logError(label, error);
                 // The caller's own failure step runs before the message is shown, so its state is
                 // already put right by then.
                 if (onFailed) {
                     onFailed();
                 }
                 showError(tr("An error occured. Please try again."));
             }),
         Options, 0);
}

void CallsController::sendScheduledCallAction(base::meetings::ScheduledCall* call, const char* label,
                                              const std::function<tl::Ptr<tl::core::CVLRequest>()>& request,
                                              std::function<void()> onDone)
{
    // The checks come before request() is invoked because the callers' lambdas dereference both
    // the call and its peer. That is why a factory is passed instead of a finished request.
    if (call == nullptr || call->peer() == nullptr) {
        showError(tr("An error occured."));
        return;
    }
    // The factory runs here, before this method returns, so the raw call pointer it captured is
    // not kept for the answer.
    sendAction(request(), label, std::move(onDone));
}

void CallsController::acceptScheduledCallRequest(base::meetings::ScheduledCall* call)
{
    // The follow-up's captures are evaluated before sendScheduledCallAction() can reject a null
    // call, hence their own null tests. They keep the peer and id rather than the pointer, which
    // may be stale when the answer arrives.
    sendScheduledCallAction(
        call, "acceptScheduledCallRequest",
        [call] {
            return tl::Ptr<tl::calls::scheduled::TLPAcceptScheduledCallRequest>::create(
                call->id(), call->peer()->tlPeer());
        },
        [this, peer = call != nullptr ? call->peerId() : base::PeerId(),
         id = call != nullptr ? call->id() : 0] {
            // The call may have left the registry by now; then there is no flag to clear.
            if (base::meetings::ScheduledCall* found =
                    model()->scheduledCall({peer.kind, peer.id, quint64(id)})) {
                found->setRequest(false);
            }
        });
}

void CallsController::declineScheduledCallRequest(base::meetings::ScheduledCall* call)
{
    // There is no follow-up: success is logged, and the call's entry in the registry is not
    // touched here.
    sendScheduledCallAction(call, "declineScheduledCallRequest", [call] {
        return tl::Ptr<tl::calls::scheduled::TLPDeclineScheduledCallRequest>::create(call->id(),
                                                                                     call->peer()->tlPeer());
    });
}

void CallsController::cancelScheduledCall(base::meetings::ScheduledCall* call)
{
    sendScheduledCallAction(call, "cancelScheduledCall", [call] {
        auto input = tl::Ptr<tl::calls::scheduled::TL_cancelScheduledCallInput>::create();
        input->scheduledCallId = call->id();
        input->peer = call->peer()->tlPeer();
        auto request = tl::Ptr<tl::calls::scheduled::TLPCancelScheduledCall>::create();
        // The request takes a list of calls; this one cancels a single call, named by its id
        // together with its peer.
        request->calls.append(input);
        return request;
    });
}

void CallsController::acceptMeeting(base::meetings::ScheduledMeeting* meeting)
{
    // The meeting is used only up to the sending; the follow-up keeps its id. The pointer must not
    // be null, as it is dereferenced unchecked.
    const quint64 id = quint64(meeting->id());
    sendAction(tl::Ptr<tlmeeting::TLPAcceptScheduledMeetingRequest>::create(meeting->id()), "accept meeting",
               [this, id] {
                   base::meetings::ScheduledMeeting* found = model()->scheduledMeeting(id);
                   if (found == nullptr) {
                       return;
                   }
                   // openMeeting() invokes the lambda before it returns, if at all, so the pointer
                   // just looked up is still valid inside it.
                   openMeeting(found->chat(), [this, found] {
                       if (base::AppManagerHost* host = base::appManagerHost()) {
                           host->showWaitingRoom(base::ContextMember::context(), found);
                       }
                   });
               });
}

void CallsController::declineMeeting(base::meetings::ScheduledMeeting* meeting)
{
    sendAction(tl::Ptr<tlmeeting::TLPDeclineScheduledMeetingRequest>::create(meeting->id()),
               "decline meeting");
}

void CallsController::cancelMeeting(base::meetings::ScheduledMeeting* meeting)
{
    auto request = tl::Ptr<tlmeeting::TLPCancelScheduledMeeting>::create();
    request->scheduledMeetingIds.append(meeting->id());
    sendAction(request, "cancel meeting");
}

void CallsController::startMeeting(base::meetings::ScheduledMeeting* meeting)
{
    const qint64 id = meeting->id();
    // Its conference may run before the answer comes.
    awaitMeeting(id, true);
    // Success needs no follow-up, as the meeting stays awaited until joinAwaitedMeeting() takes
    // it. A failure ends the wait only if it is still for this meeting: if 7 was started and 9 is
    // awaited since, the failure of 7 leaves 9 in place.
    sendAction(tl::Ptr<tlmeeting::TLPStartScheduledMeeting>::create(id), "start meeting", {}, [this, id] {
        if (m_awaitedMeetingId == id) {
            awaitMeeting(0, false);
        }
    });
}

void CallsController::awaitMeeting(qint64 meetingId, bool microphoneOn)
{
    m_awaitedMeetingId = meetingId;
    m_awaitedWithMicrophone = microphoneOn;
}

bool CallsController::joinAwaitedMeeting(const base::PeerId& chat)
{
    CallControl* control = CallControl::instance();
    const CallsManager* manager = CallsManager::instance();
    const base::meetings::ScheduledMeeting* meeting =
        m_awaitedMeetingId != 0 ? model()->scheduledMeeting(quint64(m_awaitedMeetingId)) : nullptr;
    base::ConferenceCall* conference = model()->conferenceCall(chat);
    // As long as one of these conditions fails the wait is kept, so a later call can succeed, for
    // example once the registry holds the chat's conference.
    if (meeting == nullptr || conference == nullptr || control == nullptr || manager == nullptr ||
        chat.kind != base::PeerId::Chat || !meeting->hasChat() || meeting->chatId() != chat.id) {
        return false;
    }
    // Copied first, because ending the wait on the next line also resets the microphone wish.
    const bool microphoneOn = m_awaitedWithMicrophone;
    awaitMeeting(0, false);
    // A call that runs stays; the meeting is no longer awaited.
    if (manager->currentCall().state() != CallStates::INACTIVE) {
        return false;
    }
    if (base::AppManagerHost* host = base::appManagerHost()) {
        host->closeConferenceInvitation();
    }
    control->prepareConferenceJoin(conference);
    // The muted flag and the wish for an open microphone contradict each other when equal: muted
    // and wanted on, or open and wanted off. Only then is the microphone switched; in the other
    // two cases it is already right. The flag is read after prepareConferenceJoin(), so it
    // reflects the prepared call.
    if (manager->currentCall().hasFlag(CallEntity::MicrophoneMuted) == microphoneOn) {
        control->switchMicrophone();
    }
    control->joinConferenceCall(base::JoinableConferenceCall{conference, base::InvitationInfo()}, true);
    return true;
}

void CallsController::joinMeeting(const base::InvitationInfo& invitation)
{
    auto request = tl::Ptr<tlmeeting::TLPJoinScheduledMeeting>::create();
    request->token = invitation.token();
    // The invitation is captured by value in both lambdas, as the caller's reference need not last
    // until the answer.
    sendAction(request, "join meeting", [this, invitation] {
        // The chat may be unknown to the registry; openMeeting() then takes the null pointer as a
        // reason to show the waiting room.
        openMeeting(model()->chat(invitation.peer().id), [this, invitation] {
            if (base::AppManagerHost* host = base::appManagerHost()) {
                host->showWaitingRoom(base::ContextMember::context(), invitation);
            }
        });
    });
}

void CallsController::updateInvitationToken(base::meetings::ScheduledMeeting* meeting)
{
    const quint64 id = quint64(meeting->id());
    send(tl::Ptr<tlmeeting::TLPUpdateScheduledMeetingInvitationToken>::create(meeting->id()),
         rpc::RpcCallbackEx<tlmeeting::TLInvitationTokenResponse>::create(
             [this, id](const tlmeeting::TLInvitationTokenResponse& answer) {
                 const auto* response = dynamic_cast<const tlmeeting::TL_invitationTokenResponse*>(&answer);
                 base::meetings::ScheduledMeeting* found = model()->scheduledMeeting(id);
                 // The token is stored only if the answer has the expected form and the meeting is
                 // still in the registry; otherwise the answer is dropped silently.
                 if (response != nullptr && found != nullptr) {
                     found->setInvitationToken(response->token.toQString());
                 }
             },
             [](const Error& error) {
                 logError("TLPUpdateScheduledMeetingInvitationToken", error);
                 showError(tr("Error happened"));
             }),
         Options, 0);
}

// Chooses where the user lands, and the first matching case wins. The waiting room is reached
// without a chat, or with a joined chat that has no conference while no call is active.
void CallsController::openMeeting(base::CVChat* chat, const std::function<void()>& showWaitingRoom)
{
    base::Context* owner = base::ContextMember::context();
    base::AppManagerHost* host = base::appManagerHost();
    // Without a chat the active-call check is skipped too, and the waiting room is shown directly.
    if (chat != nullptr) {
        if (isCallActive()) {
            if (base::ApiUi* ui = base::ApiUi::instance()) {
                ui->showMessage(tr("Please drop the active call to continue"), QString());
            }
            return;
        }
        // A chat that can still be joined ends here: neither its call nor the waiting room is
        // opened.
        if (chat->canJoin()) {
            return;
        }
        if (chat->hasConferenceCall()) {
            if (host != nullptr) {
                host->showPeerHistory(owner, chat->peerId());
                host->showMainPage();
                // The chat may report a conference that the registry does not hold yet. The user
                // then stays on the chat's history, and no call screen is opened.
                if (model()->conferenceCall(chat->peerId()) != nullptr) {
                    host->showCallScreen(owner, chat->peerId());
                }
            }
            return;
        }
    }
    showWaitingRoom();
}

void CallsController::reset()
{
    cancelAll();
    awaitMeeting(0, false);
    m_conferenceCallsOp.cancel();
    for (int list = 0; list < 2; ++list) {
        m_scheduledCallsOps[list].cancel();
        // The cancelled request's answer no longer comes to clear the flag, so it is cleared here;
        // otherwise the reopened list could not load.
        m_scheduledCallsLoading[list] = false;
        m_scheduledCallsStates[list] = CallListLoadState::Open;
        // A retry still waiting from before the reset would otherwise fire and start a load on its
        // own.
        m_scheduledCallsRetry[list].stop();
        m_scheduledCallsBackoff[list].reset();
    }
    m_recentCallsOp.cancel();
    m_recentCallsState = CallListLoadState::Open;
    m_recentCallsApplying = false;
    // Three meeting lists against two of scheduled calls: the bounds must match the array sizes in
    // the class. The registry's cursors are not touched, so loading resumes from whatever it
    // holds.
    for (int list = 0; list < 3; ++list) {
        m_meetingsOps[list].cancel();
        m_meetingsStates[list] = CallListLoadState::Open;
    }
}

} // namespace cvd::calls
