/*
 * Declares the channel peer, which is a conversation and a sender at once. Title, role, version
 * and members live in the conversation base, and the fields here add the channel's own details.
 * Senders and peers are reached through the as...() overrides, which hand back this same object.
 */
#pragma once

#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvsender.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLChannel;
class TLChatParticipant;
} // namespace tl

namespace cvd::base {

// A channel: admins post, members read.
class CVChannel final : public CVConversationPeer, public CVSender
{
    Q_DECLARE_TR_FUNCTIONS(CVChannel)

public:
    using Participants = QList<tl::Ptr<tl::TLChatParticipant>>;

    CVChannel(ContextModel* model, const PeerId& peerId);

    quint8 kind() const override { return PeerId::Channel; }
    const CVChannel* asChannel() const override { return this; }
    CVChannel* asChannel() override { return this; }
    CVSender* asSender() override { return this; }
    // Regular members count as readers here, so of the four roles only Admin and Creator may
    // write.
    bool isReadOnly() const override { return role() == Outsider || role() == Regular; }
    tl::Ptr<tl::TLSenderId> senderId() const override;
    tl::Ptr<tl::TLPeer> tlPeer() const override;
    tl::Ptr<tl::alias::TLAliasType> aliasType() const override;

    // CVSender
    CVPeerData* asPeer() override { return this; }
    AvatarProvider* avatarProvider() override { return this; }
    qint64 id() const override { return peerId().id; }
    QString displayName() const override { return title(); }

    // True when the object was applied, false for an unknown type or a version that is not newer.
    // With storeVersion false the stored version stays as it was.
    bool update(const tl::Ptr<tl::TLChannel>& channel, bool storeVersion);

    const QString& about() const { return m_about; }
    // Changes the text only: no update is queued, and the next full channel that update() applies
    // overwrites it.
    void setAbout(const QString& about) { m_about = about; }
    bool signatures() const { return m_signatures; }
    void setSignatures(bool on) { m_signatures = on; }
    bool isVerified() const { return m_verified; }
    bool isListed() const { return m_listed; }
    void setListed(bool on) { m_listed = on; }

    void addParticipants(const Participants& participants);
    void setParticipants(const Participants& first, const Participants& second);

private:
    QString m_about;
    bool m_verified = false;
    // Chooses the form that senderId() returns.
    bool m_signatures = false;
    bool m_listed = false;
};

} // namespace cvd::base
