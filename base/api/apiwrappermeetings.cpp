// The scheduling operations of ApiWrapper: scheduled calls, scheduled meetings and quick calls,
// each registered as the server made it.

#include "base/api/apiwrapper.h"
#include "base/api/logcategories.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecalltype.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/realdatetime.h"
#include "base/objects/scheduledmeeting.h"
#include "core/applog.h"
#include "core/clock.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <limits>

namespace cvd::base {

namespace {

namespace meeting = tl::calls::scheduled::meeting;
namespace conference = tl::calls::conference;

// An id the wire carries in 32 bits fits there; one that does not is logged with its use.
bool fitsWireId(qint64 id, const char* use)
{
    // Both limits are inclusive: 2147483647 passes and 2147483648 does not. The comparison runs on
    // the 64-bit value, so callers must test before they cast to qint32; a cast made first would
    // already have turned the id into another one that fits.
    if (id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max()) {
        return true;
    }
    // The caller decides what becomes of a refused id: scheduleMeeting leaves such a participant
    // out of the request, but records 0 when its own user's id does not fit.
    log(logcat::Api, LogLevel::Warn, 0, use, "id out of the 32-bit range, skipped:", id);
    return false;
}

// The quick call's chat as the server made it: the user its creator and only member.
tl::Ptr<tl::TL_chatPrivate> quickCallChat(qint64 chatId, const QString& topic, const QString& token)
{
    // Only the id and the token come from the server's answer. The title is the topic that was
    // sent, and the remaining fields are fixed here, so a change to how quick calls are set up has
    // to be repeated in this function.
    auto chat = tl::Ptr<tl::TL_chatPrivate>::create();
    chat->id = qint32(chatId);
    chat->title = topic;
    chat->democracy = false;
    chat->role = tl::Ptr<tl::TL_roleCreator>::create();
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->participantsCount = 1;
    // The creation time is the clock's server time at the moment the answer is handled, not a
    // value taken from the answer.
    chat->createdAt = Clock::instance().serverNow();
    chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicySilent>::create();
    chat->callInvitationToken = token;
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    chat->historyVisibility = false;
    return chat;
}

} // namespace

// Exactly one of the two callbacks reports the outcome through done, which may be empty. The
// content of the answer is not read and nothing is added to the model here, so a caller learns
// only whether the request succeeded.
void ApiWrapper::scheduleCall(CVPeerData* peer, qint64 start, const QString& title, Done done)
{
    // The peer is dereferenced before the request is sent and is not captured by the callbacks. It
    // must therefore be non-null on entry, but need not live until the answer comes.
    sendRequest(tl::Ptr<tl::calls::scheduled::TLPScheduleCall>::create(
                    peer->inputPeer(), meetings::makeRealDateTime(start), title, false),
                rpc::RpcCallbackEx<tl::calls::scheduled::TLScheduleCallResponse>::create(
                    [done](const tl::calls::scheduled::TLScheduleCallResponse&) {
                        if (done) {
                            done(true);
                        }
                    },
                    [done](const Error& error) {
                        logApiError("TLPScheduleCall", error);
                        if (done) {
                            done(false);
                        }
                    }));
}

// Sends the invitation list and, once the server has answered, builds the meeting locally from the
// arguments plus the id and token of the answer. A request error goes to failed, while scheduled
// runs for an answer and may receive a null meeting.
void ApiWrapper::scheduleMeeting(qint64 start, const QString& title, const QSet<qint64>& participantIds,
                                 const ConferenceCallType& type, bool guestsAllowed,
                                 std::function<void(meetings::ScheduledMeeting*)> scheduled,
                                 ErrorHandler failed)
{
    tl::core::TLTypeBoxed<tl::core::TLptrVector<meeting::TLInputScheduledMeetingParticipant>> invited;
    // An id that does not fit is skipped and the request still goes out with the others: for {7,
    // 3000000000} only 7 is invited. The set rules out inviting a user twice, but gives the list
    // no defined order.
    for (const qint64 id : participantIds) {
        if (fitsWireId(id, "TLPScheduleMeeting participant")) {
            auto participant = tl::Ptr<meeting::TL_inputScheduledMeetingParticipant>::create();
            participant->userId = qint32(id);
            participant->role = tl::Ptr<tl::TL_inputRoleRegular>::create();
            invited.append(participant);
        }
    }
    sendRequest(
        tl::Ptr<meeting::TLPScheduleMeeting>::create(meetings::makeRealDateTime(start), title, invited,
                                                     type.toInputParameters(), guestsAllowed, 0),
        rpc::RpcCallbackEx<meeting::TLScheduleMeetingResponse>::create(
            [this, start, title, guestsAllowed, scheduled](const meeting::TLScheduleMeetingResponse& answer) {
                // The pointer form of dynamic_cast gives null for any other answer type instead of
                // throwing. In that case created stays null and is still handed to scheduled, so
                // the receiver has to test it.
                const auto* response = dynamic_cast<const meeting::TL_scheduleMeetingResponse*>(&answer);
                meetings::ScheduledMeeting* created = nullptr;
                if (response != nullptr) {
                    // This object lives only until the end of the block. The caller gets the
                    // pointer returned by addScheduledMeeting, never the address of this one.
                    meeting::TL_scheduledMeeting local;
                    local.id = response->scheduledMeetingId.value;
                    const qint64 self = m_context->model()->selfId();
                    local.scheduledBy = fitsWireId(self, "TLPScheduleMeeting self") ? qint32(self) : 0;
                    local.title = title;
                    // The same conversion of the same start value as in the request, so the
                    // registered meeting carries the time the server was asked for.
                    local.startAt = meetings::makeRealDateTime(start);
                    local.invitationToken = response->invitationToken;
                    local.chatId = 0;
                    local.isOwn = true;
                    local.tempUsersAllowed = guestsAllowed;
                    created = m_context->model()->addScheduledMeeting(local, false);
                }
                if (scheduled) {
                    scheduled(created);
                }
            },
            [failed](const Error& error) {
                logApiError("TLPScheduleMeeting", error);
                if (failed) {
                    failed(error);
                }
            }));
}

// The topic is captured by value because the chat is built from it only when the answer arrives,
// after the caller's string may be gone.
void ApiWrapper::createQuickCall(const QString& topic, const ConferenceCallType& type,
                                 std::function<void(CVChat*, const QString&)> created, ErrorHandler failed)
{
    auto request = tl::Ptr<conference::TLPCreateQuickCall>::create();
    request->topic = topic;
    request->parameters = type.toInputParameters();
    request->option = true;
    sendRequest(
        request,
        rpc::RpcCallbackEx<conference::TLCreateQuickCallResponse>::create(
            [this, topic, created](const conference::TLCreateQuickCallResponse& answer) {
                const auto* response = dynamic_cast<const conference::TL_createQuickCallResponse*>(&answer);
                if (response == nullptr) {
                    return;
                }
                const qint64 chatId = response->chatId.value;
                // The token is used twice: it is stored in the chat as its invitation token and
                // passed to created separately, so it reaches the caller even when there is no
                // chat.
                const QString token = response->token.toQString();
                // A chat without an id is none: nothing to call in.
                CVChat* chat =
                    chatId > 0 ? m_context->model()->addChat(quickCallChat(chatId, topic, token)) : nullptr;
                // The chat is null either because the id was zero or negative, in which case
                // addChat is not called, or because addChat itself returned null. Both cases are
                // logged with the id, and created still runs, so its receiver must check the chat
                // before using it.
                if (chat == nullptr) {
                    log(logcat::Api, LogLevel::Error, 0, "TLPCreateQuickCall chat not registered", chatId);
                }
                if (created) {
                    created(chat, token);
                }
            },
            [failed](const Error& error) {
                logApiError("TLPCreateQuickCall", error);
                if (failed) {
                    failed(error);
                }
            }));
}

} // namespace cvd::base
