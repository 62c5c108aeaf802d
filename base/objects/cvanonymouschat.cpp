/*
 * Applies TL updates to an anonymous chat and answers what can be done in it. update takes the
 * chat's own data and picks one of the forms in private, private group, public group or deleted;
 * the participant methods maintain the member list. The user's own identity, m_selfParticipantId,
 * is learned in addParticipants and later used by senderId and changeParticipantRoles. The call
 * permissions combine the suspended and in-private flags with whether a conference is running.
 */
#include "base/objects/cvanonymouschat.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/peerchangeflags.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "tl/generated/alias.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/tl.h"

namespace cvd::base::anonymous {

namespace {

// A template because the three chat forms are separate TL types that each carry a state. A missing
// state counts as not suspended.
template <typename Chat> bool isSuspendedState(const Chat& chat)
{
    return chat.state && chat.state->asAnonymousChatStateSuspended();
}

// Reads the id and tells through self whether it is the user's own. The flag is written on every
// path, so self must not be null; a null or unknown id gives 0 and false.
qint64 anonUserIdOf(const tl::Ptr<tl::TLAnonymousParticipantId>& id, bool* self)
{
    if (const auto* s = id ? id->asAnonymousParticipantIdSelf() : nullptr) {
        *self = true;
        return s->anonUserId.value;
    }
    *self = false;
    if (const auto* other = id ? id->asAnonymousParticipantId() : nullptr) {
        return other->anonUserId.value;
    }
    return 0;
}

} // namespace

CVAnonymousChat::Metadata
CVAnonymousChat::metadataFromTL(const tl::core::TLmap<tl::core::TLstring, tl::core::TLstring>& map)
{
    Metadata result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        result.insert(it.key().toQString(), it.value().toQString());
    }
    return result;
}

CVAnonymousChat::CVAnonymousChat(ContextModel* model, const PeerId& peerId)
    : CVChatPeer(model, peerId)
{
    auto input = tl::Ptr<tl::TL_inputPeerAnonymousChat>::create();
    input->anonChatId = peerId.id;
    setInputPeer(input);
}

bool CVAnonymousChat::canStartConference() const
{
    // A chat in private is excluded here and uses canCall instead, which requires m_inPrivate.
    return !m_suspended && !m_inPrivate && !hasConferenceCall();
}

bool CVAnonymousChat::canJoinConference() const
{
    // Calls the base version because suspension, which the override adds, is already tested here.
    if (m_suspended || CVChatPeer::isReadOnly()) {
        return false;
    }
    return hasConferenceCall();
}

bool CVAnonymousChat::canStartBroadcast() const
{
    // Same conditions as canStartConference, plus the feature switch from the configuration.
    return !m_inPrivate && !m_suspended && !hasConferenceCall() &&
           config::hasFeature(config::Feature::Broadcasts);
}

bool CVAnonymousChat::isReadOnly() const
{
    return m_suspended || CVChatPeer::isReadOnly();
}

bool CVAnonymousChat::isMember() const
{
    // In a temporary context a running call stands for membership, and the role isn't looked at.
    return isTemporaryContext() ? hasConferenceCall() : !isOutsider();
}

tl::Ptr<tl::TLSenderId> CVAnonymousChat::senderId() const
{
    auto sender = tl::Ptr<tl::TL_senderIdAnonymousUser>::create();
    // The id stays 0 until addParticipants has met the user's own entry.
    sender->anonUserId = m_selfParticipantId;
    return sender;
}

tl::Ptr<tl::TLPeer> CVAnonymousChat::tlPeer() const
{
    auto peer = tl::Ptr<tl::TL_peerAnonymousChat>::create();
    peer->anonChatId = peerId().id;
    return peer;
}

tl::Ptr<tl::alias::TLAliasType> CVAnonymousChat::aliasType() const
{
    auto type = tl::Ptr<tl::alias::TL_aliasTypeAnonymousChat>::create();
    type->anonChatId = peerId().id;
    return type;
}

bool CVAnonymousChat::update(const tl::Ptr<tl::anonymous::TLAnonymousChat>& chat, bool storeVersion)
{
    // Handled before the version check, so a deletion applies whatever version the chat holds, and
    // no version is stored for it.
    if (chat && chat->asAnonymousChatEmpty()) {
        setTitle(tr("Chat deleted"));
        clearMembers();
        setRole(Outsider);
        setCallInvitationToken(QString());
        setAlias(QString());
        setPhoto(nullptr);
        m_metadata.clear();
        return true;
    }
    const auto* inPrivate = chat ? chat->asAnonymousChatInPrivate() : nullptr;
    const auto* groupPrivate = chat ? chat->asAnonymousChatGroupPrivate() : nullptr;
    const auto* groupPublic = chat ? chat->asAnonymousChatGroupPublic() : nullptr;
    qint32 version = 0;
    if (inPrivate != nullptr) {
        version = inPrivate->version.value;
    } else if (groupPrivate != nullptr) {
        version = groupPrivate->version.value;
    } else if (groupPublic != nullptr) {
        version = groupPublic->version.value;
    } else {
        // A null chat ends here as well; nothing has been changed by then.
        log(nullptr, LogLevel::Error, 0, "CVAnonymousChat::update() unknown anon chat type id");
        return false;
    }
    // The check comes before any setter, so a version that isn't newer leaves the chat untouched
    // and the caller gets false.
    if (!isVersionBelow(version)) {
        return false;
    }
    // A generic lambda, since the three TL types share these field names and not necessarily a
    // common base that has them.
    const auto common = [this](const auto& c) {
        setTitle(c.title.toQString());
        m_suspended = isSuspendedState(c);
        setRole(roleFromTL(c.role));
        setPhoto(model()->addPhoto(c.photo));
        setMembersCount(c.participantsCount.value);
    };
    if (inPrivate != nullptr) {
        common(*inPrivate);
        // Has to follow the form received, as canCall, canStartConference and hasOwnerRights all
        // depend on it.
        m_inPrivate = true;
    } else if (groupPrivate != nullptr) {
        common(*groupPrivate);
        setInviteToken(groupPrivate->token.toQString());
        setCallInvitationToken(groupPrivate->callInvitationToken.toQString());
        setWritePolicy(writePolicyFromTL(groupPrivate->regularWritePolicy));
        m_metadata = metadataFromTL(groupPrivate->metaData);
        m_inPrivate = false;
        m_invitationTokenEnabled = groupPrivate->invitationTokenEnabled;
    } else {
        common(*groupPublic);
        setAlias(groupPublic->alias.toQString());
        setPublic(true);
        setCallInvitationToken(groupPublic->callInvitationToken.toQString());
        setWritePolicy(writePolicyFromTL(groupPublic->regularWritePolicy));
        m_metadata = metadataFromTL(groupPublic->metaData);
        m_inPrivate = false;
    }
    // With storeVersion false the data is applied but the stored version stays, so a later update
    // with this same version can still pass the check.
    if (storeVersion) {
        setVersion(version);
    }
    return true;
}

void CVAnonymousChat::addParticipants(const Participants& participants)
{
    for (const auto& participant : participants) {
        if (participant.isNull()) {
            continue;
        }
        bool self = false;
        const qint64 id = anonUserIdOf(participant->participantId, &self);
        // The users must be in the model before their participants are added: an unknown one is
        // logged and skipped, and the rest still go in.
        CVAnonymousUser* user = model()->anonymousUser(id);
        if (user == nullptr) {
            log(nullptr, LogLevel::Error, 0, "addParticipants() anonymous user not found");
            continue;
        }
        addAnonymousMember(user, roleFromTL(participant->role), true);
        // Remembered only after the user was found, so an own entry that was skipped doesn't
        // change the own id.
        if (self) {
            m_selfParticipantId = id;
        }
    }
    queueUpdate(PeerChange::Members);
}

void CVAnonymousChat::setParticipants(const Participants& participants)
{
    // The list is a full replacement, so members missing from it are dropped. The own id isn't
    // reset and survives a list without an own entry.
    clearMembers();
    addParticipants(participants);
    queueUpdate(PeerChange::Members);
}

void CVAnonymousChat::removeParticipants(const ParticipantIds& ids)
{
    for (const auto& participantId : ids) {
        bool self = false;
        const qint64 id = anonUserIdOf(participantId, &self);
        removeMember(id, true);
        // Removing the own identity also ends the user's membership, as isMember is based on the
        // Outsider role outside temporary contexts.
        if (self) {
            setRole(Outsider);
        }
    }
    queueUpdate(PeerChange::Members);
}

void CVAnonymousChat::changeParticipantRoles(const Participants& participants)
{
    for (const auto& participant : participants) {
        if (participant.isNull()) {
            continue;
        }
        bool self = false;
        const qint64 id = anonUserIdOf(participant->participantId, &self);
        const qint32 memberRole = roleFromTL(participant->role);
        setMemberRole(id, memberRole);
        // Compares with the stored id instead of the self flag, so the own role changes only if
        // addParticipants has recorded that id. For other members just the member entry is
        // updated.
        if (id == m_selfParticipantId) {
            setRole(memberRole);
            queueUpdate(PeerChange::OwnRole);
        }
    }
    queueUpdate(PeerChange::Members);
}

} // namespace cvd::base::anonymous
