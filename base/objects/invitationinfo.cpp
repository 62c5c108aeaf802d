#include "base/objects/invitationinfo.h"

#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"

namespace cvd::base {

InvitationInfo
InvitationInfo::fromTokenInfo(const QString& token,
                              const tl::conversation::TL_conferenceCallInvitationTokenInfo& info)
{
    InvitationInfo result;
    result.m_token = token;
    result.m_kind = ConferenceCall;
    result.m_title = info.chatTitle.toQString();
    if (const auto* anonymousChat = info.peer ? info.peer->asConferencePeerAnonymousChat() : nullptr) {
        result.m_peer = PeerId(PeerId::AnonymousChat, anonymousChat->anonChatId.value);
    } else if (const auto* chat = info.peer ? info.peer->asConferencePeerChat() : nullptr) {
        result.m_peer = PeerId(PeerId::Chat, chat->chatId.value);
    }
    if (const auto* call = info.callInfo ? info.callInfo->asConferenceCallInfo() : nullptr) {
        result.m_callId = call->callId.value;
        result.m_callType = ConferenceCallType::fromTL(call->type);
    }
    return result;
}

InvitationInfo InvitationInfo::fromMeetingInfo(const QString& token,
                                               const tl::calls::scheduled::meeting::TL_invitationInfo& info)
{
    InvitationInfo result;
    result.m_token = token;
    result.m_kind = Meeting;
    result.m_isJoined = info.isJoined;
    result.m_title = info.title.toQString();
    result.m_meetingId = info.meetingId.value;
    result.m_peer = PeerId(PeerId::Chat, info.chatId.value);
    if (const auto* start = info.startAt ? info.startAt->asRealDateTime() : nullptr) {
        result.m_startAt = start->timestamp.value;
    }
    if (const auto* call = info.callInfo ? info.callInfo->asConferenceCallInfo() : nullptr) {
        result.m_callId = call->callId.value;
        result.m_callType = ConferenceCallType::fromTL(call->type);
    }
    return result;
}

} // namespace cvd::base
