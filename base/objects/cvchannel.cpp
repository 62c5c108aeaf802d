/*
 * Applies schema channel objects to a channel peer and builds the schema identifiers that name it.
 * State comes in through update(), which handles a deleted channel first and then lets a full
 * channel through only if its version is newer than the stored one. The participant methods fill
 * the member map of the base class and queue one member update per list.
 */
#include "base/objects/cvchannel.h"

#include "base/context/contextmodel.h"
#include "base/objects/peerchangeflags.h"
#include "core/applog.h"
#include "tl/generated/alias.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

tl::Ptr<tl::TLInputPeer> inputPeerChannel(qint32 id, qint64 accessHash)
{
    auto input = tl::Ptr<tl::TL_inputPeerChannel>::create();
    input->channelId = id;
    input->accessHash = accessHash;
    return input;
}

} // namespace

CVChannel::CVChannel(ContextModel* model, const PeerId& peerId)
    : CVConversationPeer(model, peerId)
{
    // The access hash is not known yet; update() puts in an input peer that carries the received
    // one.
    setInputPeer(inputPeerChannel(qint32(peerId.id), 0));
}

tl::Ptr<tl::TLSenderId> CVChannel::senderId() const
{
    // With signatures on, the sender names the current user beside the channel; otherwise the
    // channel stands alone.
    if (m_signatures) {
        auto sender = tl::Ptr<tl::TL_senderIdChannelSigned>::create();
        sender->channelId = qint32(peerId().id);
        sender->userId = selfCompositeUserId();
        return sender;
    }
    auto sender = tl::Ptr<tl::TL_senderIdChannel>::create();
    sender->channelId = qint32(peerId().id);
    return sender;
}

tl::Ptr<tl::TLPeer> CVChannel::tlPeer() const
{
    auto peer = tl::Ptr<tl::TL_peerChannel>::create();
    peer->channelId = qint32(peerId().id);
    return peer;
}

tl::Ptr<tl::alias::TLAliasType> CVChannel::aliasType() const
{
    auto type = tl::Ptr<tl::alias::TL_aliasTypeChannel>::create();
    type->channelId = qint32(peerId().id);
    return type;
}

bool CVChannel::update(const tl::Ptr<tl::TLChannel>& object, bool storeVersion)
{
    // A deleted channel skips the version gate and leaves the stored version alone.
    if (object && object->asChannelEmpty()) {
        setTitle(tr("Channel deleted"));
        setMembersCount(0);
        setRole(Outsider);
        return true;
    }
    const auto* channel = object ? object->asChannel() : nullptr;
    if (channel == nullptr) {
        log(nullptr, LogLevel::Error, 0, "CVChannelData::update() unknown channel type id");
        return false;
    }
    // Only a strictly newer version passes: with 5 stored, 5 is refused and 6 applied. A new
    // channel holds -1, so version 0 passes.
    if (!isVersionBelow(channel->version.value)) {
        return false;
    }
    setInputPeer(inputPeerChannel(channel->id.value, channel->accessHash.value));
    setTitle(channel->title.toQString());
    setAlias(channel->alias.toQString());
    setRole(roleFromTL(channel->role));
    m_signatures = channel->signatures;
    m_verified = channel->verified;
    setPublic(!channel->restricted);
    setPinnedMessageId(channel->pinnedMsgId.value);
    setPhoto(model()->addPhoto(channel->photo));
    setMembersCount(channel->participantsCount.value);
    m_about = channel->about.toQString();
    m_listed = channel->isListed;
    setCreatedAt(channel->createdAt.value);
    // When the version is not stored, an object of the same version can still be applied later.
    if (storeVersion) {
        setVersion(channel->version.value);
    }
    return true;
}

void CVChannel::addParticipants(const Participants& participants)
{
    for (const auto& participant : participants) {
        addUserParticipant(participant);
    }
    queueUpdate(PeerChange::Members);
}

void CVChannel::setParticipants(const Participants& first, const Participants& second)
{
    // Cleared first because adding keeps the record, and so the old role, of a member already
    // loaded.
    clearMembers();
    addParticipants(first);
    addParticipants(second);
}

} // namespace cvd::base
