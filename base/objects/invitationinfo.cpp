/*
 * Converts the two kinds of invitation reply into one InvitationInfo and builds placeholder chat
 * records from it. Both factories start from a default object and fill in what their reply
 * carries, so an absent call, start time or peer keeps its default. The two local builders then
 * combine the stored peer id, title and token with fixed neutral values. They don't check the
 * peer's kind, so callers choose between them by isAnonymousChat().
 */
#include "base/objects/invitationinfo.h"

#include "tl/generated/anonymous.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::base {

InvitationInfo
InvitationInfo::fromTokenInfo(const QString& token,
                              const tl::conversation::TL_conferenceCallInvitationTokenInfo& info)
{
    InvitationInfo result;
    result.m_token = token;
    result.m_kind = ConferenceCall;
    result.m_title = info.chatTitle.toQString();
    // The peer is optional and has several constructors. When it is null or neither of these two,
    // m_peer stays the none key {255, 0}.
    if (const auto* anonymousChat = info.peer ? info.peer->asConferencePeerAnonymousChat() : nullptr) {
        result.m_peer = PeerId(PeerId::AnonymousChat, anonymousChat->anonChatId.value);
    } else if (const auto* chat = info.peer ? info.peer->asConferencePeerChat() : nullptr) {
        result.m_peer = PeerId(PeerId::Chat, chat->chatId.value);
    }
    // A call id of 0 is what hasCall() reads as no call, so a null or differently constructed
    // callInfo needs no extra flag.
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
    // A meeting's reply carries a plain chat id, so the peer is a Chat key and isAnonymousChat()
    // is false for meetings.
    result.m_peer = PeerId(PeerId::Chat, info.chatId.value);
    // Only a concrete date and time gives a start; any other constructor leaves m_startAt at 0.
    if (const auto* start = info.startAt ? info.startAt->asRealDateTime() : nullptr) {
        result.m_startAt = start->timestamp.value;
    }
    if (const auto* call = info.callInfo ? info.callInfo->asConferenceCallInfo() : nullptr) {
        result.m_callId = call->callId.value;
        result.m_callType = ConferenceCallType::fromTL(call->type);
    }
    return result;
}

tl::Ptr<tl::TL_chatPublic> InvitationInfo::localChat() const
{
    auto chat = tl::Ptr<tl::TL_chatPublic>::create();
    // PeerId holds 64-bit ids while this record takes 32 bits, hence the narrowing; the anonymous
    // chat below keeps the full width.
    chat->id = qint32(m_peer.id);
    chat->title = m_title;
    chat->role = tl::Ptr<tl::TL_roleOutsider>::create();
    chat->pinnedMsgId = 0;
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->participantsCount = 0;
    chat->version = 0;
    chat->createdAt = 0;
    chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
    // The link's token goes into the record so that code holding just the chat still has the
    // invitation to its call.
    chat->callInvitationToken = m_token;
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAllowedWhileCall>::create();
    return chat;
}

tl::Ptr<tl::anonymous::TL_anonymousChatGroupPublic> InvitationInfo::localAnonymousChat() const
{
    auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPublic>::create();
    chat->id = m_peer.id;
    chat->title = m_title;
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->role = tl::Ptr<tl::TL_roleOutsider>::create();
    chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    chat->participantsCount = 0;
    chat->version = 0;
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAllowedWhileCall>::create();
    chat->callInvitationToken = m_token;
    return chat;
}

} // namespace cvd::base
