/*
 * Holds the rules of a group chat: who may edit it, who may start or join a call, and how server
 * state is applied. The permission checks combine the current user's role, the democracy flag, the
 * write policy and the state of the call. Whole chat objects come in through update() behind a
 * version gate, while member lists and role changes come through the participant methods, which
 * have no such gate. The current user's role is kept apart from the member records, so the
 * participant methods set both.
 */
#include "base/objects/cvchat.h"

#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchatparticipantuser.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "tl/generated/alias.h"
#include "tl/generated/calls.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::base {

CVChat::CVChat(ContextModel* model, const PeerId& peerId)
    : CVChatPeer(model, peerId)
{
    auto input = tl::Ptr<tl::TL_inputPeerChat>::create();
    // The chat id is all this input peer holds, so unlike a channel's it is not rebuilt by
    // update().
    input->chatId = qint32(peerId.id);
    setInputPeer(input);
}

bool CVChat::hasChatRights() const
{
    // Bit 2 is set in Admin (2) and Creator (6) but not in Regular (1). Democracy gives a regular
    // member the same rights, while the last two tests still shut out outsiders and temporary
    // contexts.
    return ((role() & 2) != 0 || m_democracy) && !CVChatPeer::isOutsider() && !isTemporaryContext();
}

bool CVChat::isBroadcastCall() const
{
    const ConferenceCall* call = model()->conferenceCall(peerId());
    return call != nullptr && call->isBroadcast();
}

bool CVChat::canStartConference() const
{
    // isReadOnly() covers the write policy too: under WriteWhileCall a regular member without chat
    // rights cannot start the call that would let members write.
    return !isReadOnly() && !hasConferenceCall();
}

bool CVChat::canJoinConference() const
{
    // A running call lifts the WriteWhileCall limit, so a regular member passes isReadOnly() here.
    // Broadcasts are left to canJoinBroadcast().
    return hasConferenceCall() && !isReadOnly() && !isBroadcastCall();
}

bool CVChat::canJoinBroadcast() const
{
    // The creator is excluded from joining a broadcast, being the one role that
    // canStartBroadcast() accepts.
    return hasConferenceCall() && !isReadOnly() && isBroadcastCall() && role() != Creator;
}

bool CVChat::canStartBroadcast() const
{
    // Stricter than a conference: the feature must be on and an Admin is not enough.
    return !isReadOnly() && !hasConferenceCall() && config::hasFeature(config::Feature::Broadcasts) &&
           role() == Creator;
}

bool CVChat::isMember() const
{
    // In a temporary context the role says nothing about membership, so a running call decides
    // instead.
    return isTemporaryContext() ? hasConferenceCall() : !isOutsider();
}

PeerStatusLine CVChat::statusText() const
{
    const qint32 now = Clock::instance().serverNow();
    qint32 online = 0;
    // Zero means that no refresh is due.
    qint64 due = 0;
    for (const auto& member : members()) {
        if (!member->isOnline()) {
            continue;
        }
        ++online;
        // Only user records carry a presence to ask for a refresh time.
        if (const CVChatParticipantUser* participant = member->asUserParticipant()) {
            const qint64 refresh = participant->user()->presence().onlineRefreshMs(now);
            if (refresh != 0) {
                // Keeps the soonest refresh, and zero must not win the minimum. Refresh times of
                // 40000, 0 and 15000 take due from 0 to 40000, leave it there, then lower it to
                // 15000.
                due = due == 0 ? refresh : std::min(due, refresh);
            }
        }
    }
    PeerStatusLine line = membersLine(online);
    // membersLine() returns no refresh time, so it is filled in here.
    line.refreshMs = due;
    return line;
}

tl::Ptr<tl::TLPeer> CVChat::tlPeer() const
{
    auto peer = tl::Ptr<tl::TL_peerChat>::create();
    peer->chatId = qint32(peerId().id);
    return peer;
}

tl::Ptr<tl::alias::TLAliasType> CVChat::aliasType() const
{
    auto type = tl::Ptr<tl::alias::TL_aliasTypeChat>::create();
    type->chatId = qint32(peerId().id);
    return type;
}

bool CVChat::update(const tl::Ptr<tl::TLChat>& chat, bool storeVersion)
{
    // A deleted chat is applied whatever its version. Clearing the call token keeps the old
    // invitation from outliving the chat.
    if (chat && chat->asChatEmpty()) {
        setTitle(tr("Chat deleted"));
        setMembersCount(0);
        setRole(Outsider);
        setCallInvitationToken(QString());
        return true;
    }
    const auto* publicChat = chat ? chat->asChatPublic() : nullptr;
    const auto* privateChat = chat ? chat->asChatPrivate() : nullptr;
    if (publicChat == nullptr && privateChat == nullptr) {
        log(nullptr, LogLevel::Error, 0, "CVChatData::update() unknown chat type id");
        return false;
    }
    // Exactly one of the two pointers is set here, so the version can be read before anything is
    // changed.
    const qint32 version = publicChat ? publicChat->version.value : privateChat->version.value;
    // An equal or older version is refused, so a late answer cannot undo newer state.
    if (!isVersionBelow(version)) {
        return false;
    }
    if (publicChat != nullptr) {
        setPublic(true);
        setTitle(publicChat->title.toQString());
        setAlias(publicChat->alias.toQString());
        // The public branch reads no democracy value, so a flag left from a private state has to
        // be cleared.
        m_democracy = false;
        setCallInvitationToken(publicChat->callInvitationToken.toQString());
        setRole(roleFromTL(publicChat->role));
        setPinnedMessageId(publicChat->pinnedMsgId.value);
        setPhoto(model()->addPhoto(publicChat->photo));
        setMembersCount(publicChat->participantsCount.value);
        setCreatedAt(publicChat->createdAt.value);
        setWritePolicy(writePolicyFromTL(publicChat->regularWritePolicy));
        // A missing policy counts as not silent.
        m_callRingSilent = publicChat->callRingPolicy && publicChat->callRingPolicy->asCallRingPolicySilent();
    } else {
        setPublic(false);
        setTitle(privateChat->title.toQString());
        setInviteToken(privateChat->token.toQString());
        setCallInvitationToken(privateChat->callInvitationToken.toQString());
        m_democracy = privateChat->democracy;
        setRole(roleFromTL(privateChat->role));
        setPinnedMessageId(privateChat->pinnedMsgId.value);
        setPhoto(model()->addPhoto(privateChat->photo));
        setMembersCount(privateChat->participantsCount.value);
        setCreatedAt(privateChat->createdAt.value);
        setWritePolicy(writePolicyFromTL(privateChat->regularWritePolicy));
        m_historyVisible = privateChat->historyVisibility;
        m_callRingSilent =
            privateChat->callRingPolicy && privateChat->callRingPolicy->asCallRingPolicySilent();
    }
    // Otherwise the gate stays where it was, and an object of this same version can pass again.
    if (storeVersion) {
        setVersion(version);
    }
    return true;
}

void CVChat::setDemocracy(bool democracy, bool applyToMembers)
{
    m_democracy = democracy;
    // Without this step only the chat's flag changes and the member records keep their roles.
    if (!applyToMembers) {
        return;
    }
    for (const auto& member : members()) {
        // With democracy on, roles 0, 1, 2 and 6 become 0, 2, 2 and 6; with it off they become 0,
        // 1, 1 and 6. The current user's own role() is not touched.
        if (member->role() != Outsider && member->role() != Creator) {
            member->setRole(democracy ? Admin : Regular);
        }
    }
}

qint32 CVChat::participantRole(const tl::Ptr<tl::TLChatParticipant>& participant)
{
    if (participant && participant->asChatParticipant()) {
        return Regular;
    }
    if (participant && participant->asChatParticipantAdmin()) {
        return Admin;
    }
    if (participant && participant->asChatParticipantCreator()) {
        return Creator;
    }
    // Null and unknown participant types end up here.
    return Outsider;
}

void CVChat::addParticipants(const Participants& participants)
{
    for (const auto& participant : participants) {
        CVUser* user = addUserParticipant(participant);
        // Null is returned for a participant that names no known user. The current user's entry
        // also sets the chat's own role, on which the permission checks rest.
        if (user != nullptr && user->isSelf()) {
            setRole(participantRole(participant));
        }
    }
    // Queued once after the loop, not once per participant.
    queueUpdate(PeerChange::Members);
}

void CVChat::setParticipants(const Participants& participants)
{
    // Without clearing, members already loaded would keep their old roles and those absent from
    // the new list would stay.
    clearMembers();
    addParticipants(participants);
}

void CVChat::removeParticipants(const QList<qint64>& userIds)
{
    for (qint64 id : userIds) {
        // An id that is not loaded removes nothing, but the member count is still set to the
        // number of loaded records.
        removeMember(id, true);
        if (id == model()->selfId()) {
            // Removing the current user makes them an outsider, which takes away the chat rights
            // as well.
            setRole(Outsider);
            queueUpdate(PeerChange::OwnRole);
        }
    }
    queueUpdate(PeerChange::Members);
}

void CVChat::updateParticipantRoles(const Participants& participants)
{
    for (const auto& participant : participants) {
        if (participant.isNull()) {
            continue;
        }
        const qint64 id = participant->userId.value;
        const qint32 memberRole = participantRole(participant);
        // Does nothing for a member who is not loaded; the current user's own role below is set
        // even then.
        setMemberRole(id, memberRole);
        if (id == model()->selfId()) {
            setRole(memberRole);
            queueUpdate(PeerChange::OwnRole);
        }
    }
    queueUpdate(PeerChange::Members);
}

} // namespace cvd::base
